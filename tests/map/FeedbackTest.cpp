#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Components/AudioManager.h"
#include "Components/FlashComponent.h"
#include "Components/HitFlash.h"
#include "Components/PuffComponent.h"
#include "Engine/Colours.h"
#include "RecordingAudio.h"
#include "SceneObjects/Enemies/AxePsycho.h"
#include "SceneObjects/Enemies/Demon.h"
#include "SceneObjects/Enemies/Enemy.h"
#include "SceneObjects/Enemies/Ghost.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Player.h"
#include "WorldTestSupport.h"
#include "map/Map.h"
#include "map/Room.h"
#include "support/GameDataTest.h"

// What the world shows of its rules: actors flash when hit, closed doors
// show gates, fallen enemies leave dust. None of it changes a rule.
using namespace kivotest;

namespace {
const char* const GATE = "data/Objects/gate.png";
const char* const GATE_SIDE = "data/Objects/gate_side.png";
const char* const PUFF = "data/Objects/puff.png";

class FeedbackTest : public kivotest::GameDataTest {
protected:
  void SetUp() override {
    kivotest::GameDataTest::SetUp();
    map->setupRoomCollision(GAME_WIDTH, GAME_HEIGHT);
    map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
    ASSERT_TRUE(player.init(&renderer, "/data/Characters/Orrin.png", 0.0f, 0.0f));
    player.reset(GAME_WIDTH, GAME_HEIGHT);
    placeAt(&player, 700.0f, 520.0f);
  }

  // The starting room replaced by one set up with exactly these doors,
  // closed, and `demons` demons away from the player.
  Room* useRoom(bool n, bool e, bool s, bool w, int demons = 0) {
    Room* room = map->getRoom(12);
    *room = Room(12, Room::NORMAL, n, e, s, w);
    std::string picture = "data/Rooms/NESW.png";
    room->setup(&renderer, &picture);
    for (int i = 0; i < demons; ++i) {
      room->addDemonToRoom(&renderer, 200.0f + 200.0f * i, 150.0f);
    }
    return room;
  }

  // One step in the order the game runs it (the player stands still).
  void step(double seconds = FRAME) {
    player.update(&audio, seconds, map->getEnemies(true));
    map->handlePlayerCollision(&player);
    map->handleObjectCollision(map->getEnemies(true));
    map->updateCurrentRoom(&renderer, &audio, seconds, &player, GAME_WIDTH, GAME_HEIGHT);
  }

  // The frame's drawing as the game makes it: room, then player.
  void draw() {
    renderer.clearFrame();
    map->renderCurrentRoom(&renderer);
    player.render(&renderer);
  }

  // An actor that walks is drawn from its walk sheet, the picture of the same
  // name under Sheets/: either is the actor.
  static bool isActor(const std::string& drawn_texture, const std::string& texture) {
    const size_t slash = texture.rfind('/');
    const std::string sheet = slash == std::string::npos
                                  ? "Sheets/" + texture
                                  : texture.substr(0, slash + 1) + "Sheets" + texture.substr(slash);
    return drawn_texture == texture || drawn_texture == sheet;
  }

  const kivotest::DrawnSprite* drawn(const std::string& texture) {
    for (const kivotest::DrawnSprite& sprite : renderer.sprites()) {
      if (isActor(sprite.texture, texture)) {
        return &sprite;
      }
    }
    return nullptr;
  }

  std::vector<const kivotest::DrawnSprite*> all(const std::string& texture) {
    std::vector<const kivotest::DrawnSprite*> found;
    for (const kivotest::DrawnSprite& sprite : renderer.sprites()) {
      if (isActor(sprite.texture, texture)) {
        found.push_back(&sprite);
      }
    }
    return found;
  }

  std::unique_ptr<Map> map = std::make_unique<Map>();
  Player player;
  AudioManager audio;
};

// One actor of each kind, hit in the world.
enum class Kind { DEMON, GHOST, CRATE, GRABBED_CRATE, AXE_PSYCHO, PLAYER };

struct FlashCase {
  const char* name;
  Kind kind;
  const char* texture;
  KIVO::Colour own;   // its colour outside the flash
  KIVO::Colour flash; // its colour during the flash
};

const FlashCase FLASH_CASES[] = {
    {"demon", Kind::DEMON, "data/Characters/Demon.png", KIVO::Colour(1, 1, 1),
     KIVO::Colour(HitFlash::HIT_DARK)},
    {"ghost", Kind::GHOST, "data/Characters/Ghost.png", KIVO::Colour(1, 1, 1),
     KIVO::Colour(HitFlash::HIT_RED)},
    {"crate", Kind::CRATE, "data/Objects/crate2.png", KIVO::Colour(1, 1, 1),
     KIVO::Colour(HitFlash::HIT_RED)},
    {"grabbed crate", Kind::GRABBED_CRATE, "data/Objects/crate2.png",
     KIVO::Colour(KIVO::COLOURS::GREENYELLOW), KIVO::Colour(HitFlash::HIT_RED)},
    {"axe psycho", Kind::AXE_PSYCHO, "data/Characters/axe-man.png", KIVO::Colour(1, 1, 1),
     KIVO::Colour(HitFlash::HIT_RED)},
    {"player", Kind::PLAYER, "/data/Characters/Orrin.png", KIVO::Colour(1, 1, 1),
     KIVO::Colour(HitFlash::HIT_RED)},
};

class HitFlashInTheWorld : public FeedbackTest, public ::testing::WithParamInterface<FlashCase> {
protected:
  // Puts the actor of the case into the room, away from the player.
  void prepare(Kind kind) {
    Room* room = useRoom(true, true, true, true);
    room->canMove(true);
    switch (kind) {
    case Kind::DEMON:
      room->addDemonToRoom(&renderer, 200.0f, 150.0f);
      target = room->getDemons()[0];
      break;
    case Kind::GHOST:
      room->addGhostToRoom(&renderer, 200.0f, 150.0f);
      target = room->getGhosts()[0];
      break;
    case Kind::CRATE:
    case Kind::GRABBED_CRATE: {
      *room = Room(12, Room::NORMAL, true, true, true, true);
      std::string picture = "data/Rooms/NESW.png";
      std::srand(3);
      room->setup(&renderer, &picture);
      room->canMove(true);
      target = room->getObjectsInRoom()[0];
      placeAt(target, 200.0f, 150.0f);
      if (kind == Kind::GRABBED_CRATE) {
        // What a ghost does when it seizes a crate.
        room->getObjectsInRoom()[0]->setIsGrabbed(true);
        spriteOf(target)->colour(KIVO::Colour(KIVO::COLOURS::GREENYELLOW));
      }
      break;
    }
    case Kind::AXE_PSYCHO:
      map->axePsycho()->inRoom(true);
      map->axePsycho()->isPaused(true); // standing still, out of the player's way
      placeAt(map->axePsycho(), 200.0f, 150.0f);
      target = map->axePsycho();
      break;
    case Kind::PLAYER:
      target = nullptr;
      break;
    }
  }

  void hit(Kind kind) {
    if (kind == Kind::PLAYER) {
      player.takeDamage(10);
    } else {
      static_cast<Enemy*>(target)->takeDamage(nullptr, 10);
    }
  }

  GameObject* target = nullptr;
};

TEST_P(HitFlashInTheWorld, FlashesForATenthOfASecondThenShowsItsOwnColourAgain) {
  const FlashCase& c = GetParam();
  prepare(c.kind);
  draw();
  ASSERT_NE(drawn(c.texture), nullptr) << c.name;
  EXPECT_TRUE(sameColour(drawn(c.texture)->colour, c.own)) << c.name;

  // The hit lands during a step; from the frame after it, the actor shows the
  // flash for 0.1 s of steps (6 at 60 per second), then its own colour.
  hit(c.kind);
  step();
  int flashed = 0;
  for (int frame = 0; frame < 20; ++frame) {
    draw();
    const kivotest::DrawnSprite* actor = drawn(c.texture);
    ASSERT_NE(actor, nullptr) << c.name << " frame " << frame;
    if (sameColour(actor->colour, c.flash)) {
      EXPECT_EQ(flashed, frame) << c.name << ": the flash is one stretch from the hit on";
      ++flashed;
    } else {
      EXPECT_TRUE(sameColour(actor->colour, c.own)) << c.name << " frame " << frame;
    }
    step();
  }
  EXPECT_EQ(flashed, 6) << c.name;
  // The sprite's own colour was never touched.
  KIVO::Sprite* sprite = c.kind == Kind::PLAYER ? spriteOf(&player) : spriteOf(target);
  EXPECT_TRUE(sameColour(sprite->colour(), c.own)) << c.name;
}

TEST_P(HitFlashInTheWorld, AHitDuringAHitchStillShowsInTheFrameAfterIt) {
  const FlashCase& c = GetParam();
  prepare(c.kind);
  // A frame of 0.25 s, run as the game runs it: in 15 equal steps, with the
  // hit in the fifth; the flash's 0.1 s are over within the frame.
  constexpr int HITCH_STEPS = 15;
  constexpr double HITCH_STEP = 0.25 / HITCH_STEPS; // seconds
  for (int i = 0; i < HITCH_STEPS; ++i) {
    if (i == 4) {
      hit(c.kind);
    }
    step(HITCH_STEP);
  }
  draw();
  ASSERT_NE(drawn(c.texture), nullptr) << c.name;
  EXPECT_TRUE(sameColour(drawn(c.texture)->colour, c.flash)) << c.name;
  // Shown once; the next frame has its own colour again.
  step();
  draw();
  EXPECT_TRUE(sameColour(drawn(c.texture)->colour, c.own)) << c.name;

  // A hit in the last step of a long frame still runs its 0.1 s after it.
  for (int i = 0; i < HITCH_STEPS; ++i) {
    if (i == HITCH_STEPS - 1) {
      hit(c.kind);
    }
    step(HITCH_STEP);
  }
  int flashed = 0;
  for (int frame = 0; frame < 12; ++frame) {
    draw();
    flashed += sameColour(drawn(c.texture)->colour, c.flash) ? 1 : 0;
    step();
  }
  EXPECT_EQ(flashed, 6) << c.name;
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndThePlayer, HitFlashInTheWorld,
                         ::testing::ValuesIn(FLASH_CASES), [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             ch = ch == ' ' ? '_' : ch;
                           }
                           return name;
                         });

TEST_F(FeedbackTest, AGrabbedCrateLetGoDuringItsFlashShowsTheNewColourAfterIt) {
  Room* room = useRoom(true, true, true, true);
  room->canMove(true);
  InteractableObjects* crate = room->getObjectsInRoom()[0];
  placeAt(crate, 200.0f, 150.0f);
  spriteOf(crate)->colour(KIVO::Colour(KIVO::COLOURS::GREENYELLOW));
  crate->takeDamage(nullptr, 20);
  step();
  // The ghost lets go while the crate flashes.
  spriteOf(crate)->colour(KIVO::Colour(KIVO::COLOURS::BROWN));
  draw();
  EXPECT_TRUE(
      sameColour(drawn("data/Objects/crate2.png")->colour, KIVO::Colour(HitFlash::HIT_RED)));
  for (int i = 0; i < 6; ++i) {
    step();
  }
  draw();
  EXPECT_TRUE(
      sameColour(drawn("data/Objects/crate2.png")->colour, KIVO::Colour(KIVO::COLOURS::BROWN)));
}

// Gates per door state: which sides, where, and when.
struct GateCase {
  bool n, e, s, w;
};

TEST_F(FeedbackTest, ClosedDoorsShowAGateInEachDoorGapOpenOnesNone) {
  const GateCase cases[] = {{true, true, true, true},
                            {true, false, true, false},
                            {false, true, false, false},
                            {false, false, false, true},
                            {true, true, false, true}};
  for (const GateCase& c : cases) {
    Room* room = useRoom(c.n, c.e, c.s, c.w);
    room->canMove(false);
    draw();
    // North and south share the picture across the gap, east and west the
    // side one; the gates come right after the background.
    const auto across = all(GATE);
    const auto side = all(GATE_SIDE);
    EXPECT_EQ(across.size(), size_t(c.n) + size_t(c.s));
    EXPECT_EQ(side.size(), size_t(c.e) + size_t(c.w));
    const size_t gates = across.size() + side.size();
    ASSERT_GE(renderer.sprites().size(), 1 + gates);
    EXPECT_EQ(renderer.sprites()[0].texture, "data/Rooms/NESW.png");
    for (size_t i = 1; i <= gates; ++i) {
      const std::string& texture = renderer.sprites()[i].texture;
      EXPECT_TRUE(texture == GATE || texture == GATE_SIDE) << texture;
    }
    for (const kivotest::DrawnSprite* gate : across) {
      EXPECT_EQ(gate->x, 480.0f);
      EXPECT_EQ(gate->width, 96.0f);
      EXPECT_EQ(gate->height, 32.0f);
      EXPECT_TRUE(gate->y == 0.0f || (gate->y == 640.0f && gate->flipped_y)) << gate->y;
    }
    for (const kivotest::DrawnSprite* gate : side) {
      EXPECT_EQ(gate->y, 288.0f);
      EXPECT_EQ(gate->width, 32.0f);
      EXPECT_EQ(gate->height, 96.0f);
      EXPECT_TRUE(gate->x == 0.0f || (gate->x == 1024.0f && gate->flipped_x)) << gate->x;
    }

    room->canMove(true);
    draw();
    EXPECT_EQ(all(GATE).size() + all(GATE_SIDE).size(), 0u);
  }
}

TEST_F(FeedbackTest, GatesGoTheMomentTheDoorsOpenAndComeBackWhenTheAxePsychoLocksThem) {
  Room* room = useRoom(true, true, false, true, 1);
  step();
  draw();
  EXPECT_EQ(all(GATE).size() + all(GATE_SIDE).size(), 3u); // a demon keeps them shut

  room->getDemons()[0]->takeDamage(nullptr, 100);
  step(); // the demon is removed and the doors open in the same step
  EXPECT_TRUE(room->canMove());
  draw();
  EXPECT_EQ(all(GATE).size() + all(GATE_SIDE).size(), 0u);

  // The warning locks the doors again, and the gates are back at once.
  map->axePsycho()->flashComponent()->isFlashing(true);
  step();
  EXPECT_FALSE(room->canMove());
  draw();
  EXPECT_EQ(all(GATE).size() + all(GATE_SIDE).size(), 3u);

  // The axe psycho leaves: the doors open, the gates go.
  map->axePsycho()->flashComponent()->isFlashing(false);
  map->axePsycho()->inRoom(false);
  step();
  draw();
  EXPECT_TRUE(room->canMove());
  EXPECT_EQ(all(GATE).size() + all(GATE_SIDE).size(), 0u);
}

TEST_F(FeedbackTest, AFallenEnemyLeavesDustForUnderHalfASecondThatIsNoEnemy) {
  static_assert(!std::is_base_of<GameObject, PuffComponent>::value,
                "dust is a picture, not an object of the world");
  Room* room = useRoom(true, false, false, false, 2);
  KIVO::Sprite* fallen = spriteOf(room->getDemons()[0]);
  const float centre_x = fallen->xPos() + fallen->width() / 2;
  const float centre_y = fallen->yPos() + fallen->height() / 2;
  room->getDemons()[0]->takeDamage(nullptr, 100);
  step();

  ASSERT_EQ(room->getDemons().size(), 1u);
  EXPECT_EQ(room->puffs().running(), 1);
  // Only the living demon is an enemy: nothing stands where the dust is.
  const std::vector<GameObject*> enemies = map->getEnemies(false);
  EXPECT_EQ(enemies.size(), 1u);
  EXPECT_EQ(enemies[0], room->getDemons()[0]);

  // Drawn centred where the demon stood, after the demons, fading out.
  int frames = 0;
  float last_opacity = 2.0f;
  for (int frame = 0; frame < 40; ++frame) {
    draw();
    const kivotest::DrawnSprite* dust = drawn(PUFF);
    if (dust == nullptr) {
      break;
    }
    ++frames;
    // The demon still walked in the step it fell: at 80 px/s, 1.3 pixels.
    EXPECT_NEAR(dust->x + dust->width / 2, centre_x, 1.5f);
    EXPECT_NEAR(dust->y + dust->height / 2, centre_y, 1.5f);
    EXPECT_LT(dust->opacity, last_opacity);
    last_opacity = dust->opacity;
    size_t dust_at = 0;
    size_t demon_at = 0;
    for (size_t i = 0; i < renderer.sprites().size(); ++i) {
      dust_at = renderer.sprites()[i].texture == PUFF ? i : dust_at;
      demon_at = isActor(renderer.sprites()[i].texture, "data/Characters/Demon.png") ? i : demon_at;
    }
    EXPECT_GT(dust_at, demon_at);
    step();
  }
  // 0.4 s at 60 steps per second.
  EXPECT_EQ(frames, 24);
  EXPECT_LT(PuffComponent::LIFETIME, 0.5);
  EXPECT_EQ(room->puffs().running(), 0);
}

TEST_F(FeedbackTest, TheLastEnemyFallingOpensTheDoorsWhileItsDustStillShows) {
  Room* room = useRoom(false, false, true, false, 1);
  step();
  EXPECT_FALSE(room->canMove());
  room->getDemons()[0]->takeDamage(nullptr, 100);
  step();
  EXPECT_TRUE(room->canMove());
  EXPECT_TRUE(map->getEnemies(false).empty());
  draw();
  EXPECT_NE(drawn(PUFF), nullptr);
  EXPECT_EQ(all(GATE).size(), 0u);
}

TEST_F(FeedbackTest, BrokenCratesAndGhostsLeaveDustTooAndBusyPuffsGiveWay) {
  Room* room = map->getRoom(12);
  *room = Room(12, Room::NORMAL, true, true, true, true);
  std::string picture = "data/Rooms/NESW.png";
  room->setup(&renderer, &picture);
  room->canMove(true);
  room->addGhostToRoom(&renderer, 800.0f, 150.0f);
  room->getGhosts()[0]->takeDamage(nullptr, 50);
  step();
  EXPECT_TRUE(room->getGhosts().empty());
  EXPECT_EQ(room->puffs().running(), 1);

  const size_t crates = room->getObjectsInRoom().size();
  for (InteractableObjects* crate : room->getObjectsInRoom()) {
    crate->takeDamage(nullptr, 100);
  }
  step();
  EXPECT_TRUE(room->getObjectsInRoom().empty());
  EXPECT_EQ(room->puffs().running(), static_cast<int>(std::min<size_t>(1 + crates, 4)));

  // More falls than puffs: the oldest gives way, none is lost for the newest.
  for (int i = 0; i < PuffComponent::CAPACITY + 1; ++i) {
    room->addDemonToRoom(&renderer, 150.0f + 100.0f * i, 450.0f);
  }
  ASSERT_EQ(room->getDemons().size(), size_t(PuffComponent::CAPACITY + 1));
  for (Demon* demon : room->getDemons()) {
    demon->takeDamage(nullptr, 100);
  }
  step();
  EXPECT_TRUE(room->getDemons().empty());
  EXPECT_EQ(room->puffs().running(), PuffComponent::CAPACITY);
  for (int i = 0; i < PuffComponent::CAPACITY; ++i) {
    EXPECT_DOUBLE_EQ(room->puffs().timeLeft(i), PuffComponent::LIFETIME);
  }
}
} // namespace
