#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ParamName.h"

#include "Components/CollisionComponent.h"
#include "Components/FlashComponent.h"
#include "Components/ShootingComponent.h"
#include "Components/SpriteComponent.h"
#include "Engine/FixedStep.h"
#include "Engine/Keys.h"
#include "SceneObjects/Enemies/AxePsycho.h"
#include "SceneObjects/Enemies/Demon.h"
#include "SceneObjects/Enemies/Ghost.h"
#include "SceneObjects/InteractableObjects.h"
#include "map/Map.h"
#include "map/Room.h"

#include "TestGame.h"

// A frame that lasts long (the machine stalls, the window is dragged, the
// process is stopped for a moment) must not carry anything through a wall,
// a door gap or a crate, and must not change how long the timers run.
namespace {

using KIVO::KEYS::KEY_DOWN;
using KIVO::KEYS::KEY_LEFT;
using KIVO::KEYS::KEY_RIGHT;
using KIVO::KEYS::KEY_UP;

constexpr float AREA_WIDTH = 1056.0f;
constexpr float AREA_HEIGHT = 672.0f;
constexpr double HITCHES[] = {0.05, 0.1, 0.3, 0.6, 1.0, 2.0}; // seconds
// How far an actor may reach into a box it is pressed against at the end of
// a frame: push-outs leave it on the edge, but demons and carried crates move
// after them, by up to one step (a carried crate: 180 px/s / 60).
constexpr float TOLERANCE = 3.5f; // pixels
// Where an actor starts, short of the face it is driven against.
constexpr float GAP = 10.0f; // pixels
// Top-left corner of the crate used as an obstacle, clear of every wall.
constexpr float CRATE_X = 600.0f;
constexpr float CRATE_Y = 300.0f;

void placeAt(GameObject* object, float x, float y) {
  KIVO::Sprite* sprite = spriteOf(object);
  sprite->xPos(x);
  sprite->yPos(y);
  object->updateCollisionComponent();
}

struct Box {
  float x, y, w, h;
};

Box boxOf(KIVO::Sprite* sprite) {
  return {sprite->xPos(), sprite->yPos(), sprite->width(), sprite->height()};
}

Box boxOf(CollisionComponent* component) {
  float box[4];
  component->getBoundingBox(box);
  return {box[0], box[1], box[2], box[3]};
}

// How deep two boxes reach into each other: the smaller of the two overlaps,
// 0 when they only touch or are apart.
float depth(const Box& a, const Box& b) {
  const float across = std::fmin(a.x + a.w, b.x + b.w) - std::fmax(a.x, b.x);
  const float down = std::fmin(a.y + a.h, b.y + b.h) - std::fmax(a.y, b.y);
  return across > 0.0f && down > 0.0f ? std::fmin(across, down) : 0.0f;
}

enum class Kind { WALL, CLOSED_DOOR, OPEN_DOOR, CRATE };
enum Side { NORTH = 0, EAST = 1, SOUTH = 2, WEST = 3 };

// An obstacle by the middle of the face an actor runs into and that face's
// normal, pointing back into the room.
struct Obstacle {
  const char* name;
  Kind kind;
  Side side; // the door a ghost makes for
  float x, y;
  float normal_x, normal_y;
};

const Obstacle OBSTACLES[] = {
    {"WestWallUpper", Kind::WALL, WEST, 96, 192, 1, 0},
    {"NorthWallLeft", Kind::WALL, NORTH, 288, 96, 0, 1},
    {"NorthWallRight", Kind::WALL, NORTH, 768, 96, 0, 1},
    {"EastWallUpper", Kind::WALL, EAST, 960, 192, -1, 0},
    {"WestWallLower", Kind::WALL, WEST, 96, 480, 1, 0},
    {"SouthWallLeft", Kind::WALL, SOUTH, 288, 576, 0, -1},
    {"SouthWallRight", Kind::WALL, SOUTH, 768, 576, 0, -1},
    {"EastWallLower", Kind::WALL, EAST, 960, 480, -1, 0},
    {"NorthDoorClosed", Kind::CLOSED_DOOR, NORTH, 528, 96, 0, 1},
    {"EastDoorClosed", Kind::CLOSED_DOOR, EAST, 960, 336, -1, 0},
    {"SouthDoorClosed", Kind::CLOSED_DOOR, SOUTH, 528, 576, 0, -1},
    {"WestDoorClosed", Kind::CLOSED_DOOR, WEST, 96, 336, 1, 0},
    {"NorthDoorOpen", Kind::OPEN_DOOR, NORTH, 528, 96, 0, 1},
    {"EastDoorOpen", Kind::OPEN_DOOR, EAST, 960, 336, -1, 0},
    {"SouthDoorOpen", Kind::OPEN_DOOR, SOUTH, 528, 576, 0, -1},
    {"WestDoorOpen", Kind::OPEN_DOOR, WEST, 96, 336, 1, 0},
    // The crate's left face; set up with the crate's real height.
    {"Crate", Kind::CRATE, EAST, CRATE_X, CRATE_Y, -1, 0},
};

enum class Actor { PLAYER, DEMON, GHOST_WITH_CRATE, AXE_PSYCHO };

struct HitchCase {
  Actor actor;
  Obstacle obstacle;
};

const char* actorName(Actor actor) {
  const char* names[] = {"Player", "Demon", "GhostWithCrate", "AxePsycho"};
  return names[static_cast<int>(actor)];
}

std::string testName(const ::testing::TestParamInfo<Actor>& info) {
  return actorName(info.param);
}

void PrintTo(Actor actor, std::ostream* out) {
  *out << actorName(actor);
}

// Top-left corner of a w by h actor whose side facing the obstacle is GAP
// pixels short of the face's middle.
void facing(const Obstacle& o, float w, float h, float& x, float& y) {
  if (o.normal_y > 0) {
    x = o.x - w / 2;
    y = o.y + GAP;
  } else if (o.normal_y < 0) {
    x = o.x - w / 2;
    y = o.y - GAP - h;
  } else if (o.normal_x > 0) {
    x = o.x + GAP;
    y = o.y - h / 2;
  } else {
    x = o.x - GAP - w;
    y = o.y - h / 2;
  }
}

// Seeds rand() so that the next room set-up draws exactly `count` crates
// (its first draw is the count, 1 to 3).
void seedForCrates(int count) {
  for (unsigned seed = 1;; ++seed) {
    std::srand(seed);
    if (std::rand() % 3 + 1 == count) {
      std::srand(seed);
      return;
    }
  }
}

class HitchTest : public ::testing::TestWithParam<Actor> {
protected:
  static void SetUpTestSuite() {
    game = new TestGame();
    testing::internal::CaptureStdout();
    const bool ready = game->init();
    const std::string log = testing::internal::GetCapturedStdout();
    if (!ready) {
      std::cerr << log;
    }
  }
  static void TearDownTestSuite() {
    delete game;
    game = nullptr;
  }

  void SetUp() override { ASSERT_NE(spriteOf(&game->getPlayer()), nullptr); }

  // A fresh run whose first room has the given doors, open or not, and
  // exactly `crates` crates; nothing else is in it.
  Room& freshRoom(const bool (&doors)[4], bool open, int crates) {
    for (int key : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}) {
      game->input->release(key);
    }
    game->resetGame();
    game->sceneManager().screenOpen(SceneManager::GAME);
    Map& map = game->getMap();
    Room& room = *map.getCurrentRoom();
    room = Room(map.currentRoomId(), Room::NORMAL, doors[NORTH], doors[EAST], doors[SOUTH],
                doors[WEST]);
    if (crates > 0) {
      seedForCrates(crates);
      std::string picture = "data/Rooms/NESW.png";
      room.setup(game->screen, &picture);
    }
    room.canMove(open);
    room.found(true);
    return room;
  }

  // Sets the scene up for one hitch: the actor GAP pixels short of the
  // obstacle, driven into it. Returns the actor that must stay out of it.
  GameObject* setUpCase(const HitchCase& c) {
    const Obstacle& o = c.obstacle;
    const bool crate_obstacle = o.kind == Kind::CRATE;
    const bool open = o.kind != Kind::CLOSED_DOOR;
    bool doors[4] = {true, true, true, true};
    if (c.actor == Actor::GHOST_WITH_CRATE) {
      // A ghost makes for the one door its room has.
      for (int side = 0; side < 4; ++side) {
        doors[side] = side == o.side;
      }
    }
    const int crates = (crate_obstacle ? 1 : 0) + (c.actor == Actor::GHOST_WITH_CRATE ? 1 : 0);
    Room& room = freshRoom(doors, open, crates);
    obstacle_crate = nullptr;
    Obstacle face = o;
    if (crate_obstacle) {
      obstacle_crate = room.getObjectsInRoom().back();
      placeAt(obstacle_crate, CRATE_X, CRATE_Y);
      face.y = CRATE_Y + spriteOf(obstacle_crate)->height() / 2;
    }

    Player& player = game->getPlayer();
    KIVO::Sprite* body = spriteOf(&player);
    float x = 0;
    float y = 0;
    switch (c.actor) {
    case Actor::PLAYER: {
      if (o.kind == Kind::CLOSED_DOOR) {
        // An enemy in the room keeps its doors shut; a ghost without crates
        // stays where it is.
        room.addGhostToRoom(game->screen, 700, 450);
      }
      facing(face, body->width(), body->height(), x, y);
      placeAt(&player, x, y);
      game->input->press(o.normal_y > 0   ? KEY_UP
                         : o.normal_y < 0 ? KEY_DOWN
                         : o.normal_x > 0 ? KEY_LEFT
                                          : KEY_RIGHT);
      return &player;
    }
    case Actor::DEMON: {
      room.addDemonToRoom(game->screen, 0, 0);
      Demon* demon = room.getDemons().back();
      KIVO::Sprite* sprite = spriteOf(demon);
      facing(face, sprite->width(), sprite->height(), x, y);
      placeAt(demon, x, y);
      // Too close to the player: it backs away, into the obstacle.
      placeAt(&player, x + face.normal_x * 50, y + face.normal_y * 50);
      return demon;
    }
    case Actor::GHOST_WITH_CRATE:
      return setUpGhost(room, face);
    case Actor::AXE_PSYCHO: {
      AxePsycho* axe = game->getMap().axePsycho();
      axe->inRoom(true);
      axe->isPaused(false);
      KIVO::Sprite* sprite = spriteOf(axe);
      facing(face, sprite->width(), sprite->height(), x, y);
      placeAt(axe, x, y);
      if (crate_obstacle) {
        // Chasing the player, who waits behind the crate.
        placeAt(&player, CRATE_X + spriteOf(obstacle_crate)->width() + GAP, y);
      } else {
        // Beaten, it walks back to its door; here the door lies beyond the
        // obstacle. The player stands well away.
        axe->takeDamage(nullptr, axe->health());
        axe->setSpawnedLocation(x - face.normal_x * 300, y - face.normal_y * 300);
        placeAt(&player, AREA_WIDTH / 2 - Player::HALF_WIDTH,
                AREA_HEIGHT / 2 - Player::HALF_HEIGHT);
      }
      return axe;
    }
    }
    return nullptr;
  }

  // The ghost's crate starts 60 pixels before the drop point in front of the
  // door and is driven on through it towards the obstacle; against a crate,
  // the obstacle stands between the carried crate and the drop point.
  GameObject* setUpGhost(Room& room, const Obstacle& face) {
    std::vector<InteractableObjects*> crates = room.getObjectsInRoom();
    InteractableObjects* carried = crates.front();
    KIVO::Sprite* sprite = spriteOf(carried);
    const float w = sprite->width();
    const float h = sprite->height();
    float drop[2];
    const bool doors[4] = {face.side == NORTH, face.side == EAST, face.side == SOUTH,
                           face.side == WEST};
    Ghost::getMoveToDoor(doors, drop, AREA_WIDTH, AREA_HEIGHT);
    if (obstacle_crate != nullptr) {
      placeAt(carried, CRATE_X - GAP - w, drop[1]);
      placeAt(obstacle_crate, CRATE_X, drop[1]);
      room.addGhostToRoom(game->screen, CRATE_X - GAP - w - 150, drop[1]);
      return carried;
    }
    float dx = face.x - (drop[0] + w / 2);
    float dy = face.y - (drop[1] + h / 2);
    const float length = std::hypot(dx, dy);
    dx /= length;
    dy /= length;
    placeAt(carried, drop[0] - dx * 60, drop[1] - dy * 60);
    room.addGhostToRoom(game->screen, AREA_WIDTH / 2 - 46, AREA_HEIGHT / 2 - 46);
    return carried;
  }

  // Inside the game area, finite, in no wall, and in no door gap unless it
  // is the player (who stops at a closed door inside its gap).
  void expectInside(GameObject* actor, bool is_player, const std::string& when) {
    SCOPED_TRACE(when);
    KIVO::Sprite* sprite = spriteOf(actor);
    ASSERT_NE(sprite, nullptr);
    const Box box = boxOf(sprite);
    ASSERT_TRUE(std::isfinite(box.x) && std::isfinite(box.y));
    EXPECT_GE(box.x, 0.0f);
    EXPECT_GE(box.y, 0.0f);
    EXPECT_LE(box.x + box.w, AREA_WIDTH);
    EXPECT_LE(box.y + box.h, AREA_HEIGHT);
    Map& map = game->getMap();
    for (int i = 0; i < Map::WALL_COUNT; ++i) {
      EXPECT_LE(depth(box, boxOf(map.wallBox(i))), TOLERANCE) << "in wall " << i;
    }
    if (!is_player) {
      for (int i = 0; i < Map::DOOR_COUNT; ++i) {
        EXPECT_LE(depth(box, boxOf(map.doorBox(i))), TOLERANCE) << "in door gap " << i;
      }
    }
  }

  // Still on the side of the obstacle crate it came from.
  void expectBeforeCrate(GameObject* actor, const std::string& when) {
    SCOPED_TRACE(when);
    if (obstacle_crate == nullptr) {
      return;
    }
    const Box mover = boxOf(spriteOf(actor));
    const Box crate = boxOf(spriteOf(obstacle_crate));
    EXPECT_LE(mover.x + mover.w, crate.x + TOLERANCE)
        << "mover at " << mover.x << ", crate at " << crate.x;
  }

  static TestGame* game;
  InteractableObjects* obstacle_crate = nullptr;
};

TestGame* HitchTest::game = nullptr;

// Every obstacle, every hitch length; the actor is set up afresh for each.
TEST_P(HitchTest, NothingPassesThroughOrLeavesTheArea) {
  for (const Obstacle& obstacle : OBSTACLES) {
    for (double hitch : HITCHES) {
      const HitchCase c{GetParam(), obstacle};
      const std::string label =
          std::string("against ") + obstacle.name + ", hitch of " + std::to_string(hitch) + " s";
      GameObject* actor = setUpCase(c);
      ASSERT_NE(actor, nullptr) << label;
      const bool is_player = actor == &game->getPlayer();
      game->frame(); // the ghost takes hold of its crate
      game->frame(hitch);
      expectInside(actor, is_player, label);
      expectBeforeCrate(actor, label);
      if (!is_player) {
        expectInside(&game->getPlayer(), true, label + ", the player");
      }
      game->play(0.25);
      expectInside(actor, is_player, label + ", then a quarter second");
      expectBeforeCrate(actor, label + ", then a quarter second");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Actors, HitchTest,
                         ::testing::Values(Actor::PLAYER, Actor::DEMON, Actor::GHOST_WITH_CRATE,
                                           Actor::AXE_PSYCHO),
                         testName);

class HitchFlowTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    const bool ready = game.init();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ready) << log;
    game.resetGame();
    game.sceneManager().screenOpen(SceneManager::GAME);
  }

  KIVO::Sprite& body() { return *spriteOf(&game.getPlayer()); }

  TestGame game;
};

TEST_F(HitchFlowTest, PlayerHoldingDownRightAgainstTheSouthWallStaysInTheRoom) {
  // The starting room with its crates out of the way.
  for (InteractableObjects* crate : game.getMap().getCurrentRoom()->getObjectsInRoom()) {
    placeAt(crate, 120, 120);
  }
  placeAt(&game.getPlayer(), 300, 576 - body().height());
  game.input->press(KEY_DOWN);
  game.input->press(KEY_RIGHT);
  game.frame();
  game.frame(0.6);
  EXPECT_FLOAT_EQ(body().yPos() + body().height(), 576.0f);
  EXPECT_NEAR(body().xPos(), 300 + 250 * (KIVO::FixedStep::MAX_FRAME + TestGame::FRAME_SECONDS),
              1.0);
}

TEST_F(HitchFlowTest, ALongFrameSimulatesAtMostAQuarterSecond) {
  for (InteractableObjects* crate : game.getMap().getCurrentRoom()->getObjectsInRoom()) {
    placeAt(crate, 120, 500);
  }
  const struct {
    double frame;
    double simulated;
  } table[] = {{0.0, 0.0}, {0.01, 0.01}, {0.1, 0.1}, {0.25, 0.25}, {0.6, 0.25}, {5.0, 0.25}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.frame);
    placeAt(&game.getPlayer(), 200, 300);
    game.input->press(KEY_RIGHT);
    game.frame(row.frame);
    game.input->release(KEY_RIGHT);
    EXPECT_NEAR(body().xPos(), 200 + 250 * row.simulated, 0.01);
  }
}

// The same seconds of play in frames of different lengths run every timer to
// the same totals: the start countdown, the shot delay, the demon's fire and
// the warning flash.
class TimerTotalsTest : public HitchFlowTest, public ::testing::WithParamInterface<double> {
protected:
  // Plays `seconds` in frames of the tested length.
  void playFor(double seconds) {
    for (long i = std::lround(seconds / GetParam()); i > 0; --i) {
      game.frame(GetParam());
    }
  }
};

TEST_P(TimerTotalsTest, TimersRunTheSameWhateverTheFrameLength) {
  const double frame = GetParam();
  for (InteractableObjects* crate : game.getMap().getCurrentRoom()->getObjectsInRoom()) {
    placeAt(crate, 800, 120);
  }

  // Shots from the pad's right stick, held to the right for three seconds:
  // one at once, then one every shot delay (0.3 s, counted in whole steps).
  // Slowed down, none reaches its range and disappears meanwhile.
  ShootingComponent* weapon = game.getPlayer().weaponComponent();
  weapon->setSpeed(1.0f);
  game.input->connectPad({0.0f, 0.0f, 1.0f, 0.0f}, {0});
  playFor(3.0);
  game.input->connectPad({0.0f, 0.0f, 0.0f, 0.0f}, {0});
  EXPECT_EQ(weapon->getProjectiles().size(), 10u) << "in frames of " << frame << " s";
  weapon->reset();

  // The demon fires every two seconds. It starts in a far corner from the
  // player, and its slowed shots never reach anything.
  Room& room = *game.getMap().getCurrentRoom();
  room.addDemonToRoom(game.screen, 110, 110);
  Demon* demon = room.getDemons().back();
  demon->weaponComponent()->setSpeed(1.0f);
  placeAt(&game.getPlayer(), 900, 500);
  playFor(6.5);
  EXPECT_EQ(demon->weaponComponent()->getProjectiles().size(), 3u);

  // The warning flash: ten toggles 0.2 s apart, then the axe psycho is in.
  FlashComponent* flash = game.getMap().axePsycho()->flashComponent();
  ASSERT_NE(flash, nullptr);
  flash->isFlashing(true);
  double until_in = 0;
  while (!game.getMap().axePsycho()->inRoom() && until_in < 10) {
    game.frame(frame);
    until_in += frame;
  }
  EXPECT_NEAR(until_in, 10 * (0.2 + 1.0 / 60), frame + 1.0 / 60);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, TimerTotalsTest,
                         ::testing::Values(1.0 / 60, 0.05, 0.1, 0.25), kivotest::PrintedName());

TEST(HitchCountdownTest, TheStartCountdownLastsEightSecondsInLongFrames) {
  for (double frame : {1.0 / 60, 0.1, 0.25}) {
    SCOPED_TRACE(frame);
    TestGame game;
    testing::internal::CaptureStdout();
    const bool ready = game.init();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ready);
    game.input->clickAt(528, 284);
    game.frame(0.0);
    double played = 0;
    while (game.sceneManager().inMenu() && played < 20) {
      game.frame(frame);
      played += frame;
    }
    EXPECT_GE(played, 8.0 - 1e-6);
    EXPECT_LE(played, 8.0 + frame + 1e-6);
  }
}

} // namespace
