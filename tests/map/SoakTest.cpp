/*
 * Plays the real map, player and weapon code for hundreds of thousands of frames with no window,
 * steered by a script, to find actors that leave the game area or get non-finite positions. For
 * each frame the script reads the room and sets the player's movement and shots, then the world
 * advances in fixed steps with a position check after each one, and the frame is drawn. A floor
 * ends by staircase, death or time limit, and the next is generated on the same map object. The
 * tallies go into one struct, which two tests, with steady and with uneven frame times, compare
 * against minimums.
 */
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components/AudioManager.h"
#include "Components/ShootingComponent.h"
#include "Engine/FixedStep.h"
#include "SceneObjects/Enemies/AxePsycho.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Item.h"
#include "SceneObjects/Player.h"
#include "SceneObjects/Projectile.h"
#include "WorldTestSupport.h"
#include "map/Map.h"
#include "support/GameDataTest.h"
#include "support/RouteToExit.h"

using namespace kivotest;

namespace {
// Seeds std::rand, which the script's sidestep also draws from, so one added or removed std::rand
// call shifts the draws that follow it.
constexpr unsigned SOAK_SEED = 20261215u;
constexpr int MIN_FRAMES = 200000;
constexpr int MIN_FLOORS = 200;
// A floor the script has not finished after this long is abandoned, as a
// player would start a new run; counted separately.
constexpr int FRAMES_PER_FLOOR_LIMIT = 60 * 120;

// The comparisons are strict, so a value on the edge of the dead zone gives 0: sign(4, 4) is 0 and
// sign(4.1, 4) is 1. With a dead zone of 0, only an exact zero gives 0 among ordinary numbers.
float sign(float value, float dead_zone) {
  if (value > dead_zone)
    return 1.0f;
  if (value < -dead_zone)
    return -1.0f;
  return 0.0f;
}

// A scripted player: fights until the room is clear, then walks through
// the doors on the shortest way to the exit and onto the staircase.
class ScriptedPlayer {
public:
  ScriptedPlayer(Map& map, Player& player, KIVO::Renderer* renderer)
      : map(map), player(player), renderer(renderer) {}

  // Must run once per frame, before the fixed steps: the distance since the last call is then what
  // the previous frame's steps achieved, which the stuck test relies on.
  void step() {
    KIVO::Sprite* me = spriteOf(&player);
    const float cx = me->xPos() + me->width() / 2;
    const float cy = me->yPos() + me->height() / 2;
    float move_x = 0.0f;
    float move_y = 0.0f;

    std::vector<GameObject*> enemies = map.getEnemies(false);
    if (!enemies.empty()) {
      fight(enemies, cx, cy, move_x, move_y);
    } else {
      walk(cx, cy, move_x, move_y);
    }

    // Blocked (usually by a crate): shoot ahead and sidestep for a while.
    const float moved = std::fabs(me->xPos() - last_x) + std::fabs(me->yPos() - last_y);
    // Counts frames in a row that want to move but covered less than half a pixel. The wish is
    // this frame's and the distance the last one's, which evens out over the eleven frames needed
    // to trigger a sidestep.
    stuck_frames = (move_x != 0.0f || move_y != 0.0f) && moved < 0.5f ? stuck_frames + 1 : 0;
    last_x = me->xPos();
    last_y = me->yPos();
    if (stuck_frames > 10) {
      shootNearestCrate(cx, cy);
      sidestep = 30;
      // The sidestep is across the wanted direction: walking right only (1, 0) leaves sidestep_x
      // at 0 and draws sidestep_y as 1 or -1, so the player slides diagonally past the obstacle.
      // If both axes were wanted, both get a random direction.
      sidestep_x = move_y != 0.0f ? (std::rand() % 2 ? 1.0f : -1.0f) : 0.0f;
      sidestep_y = move_x != 0.0f ? (std::rand() % 2 ? 1.0f : -1.0f) : 0.0f;
      stuck_frames = 0;
    }
    if (sidestep > 0) {
      --sidestep;
      // A zero sidestep axis means no override, so the wanted movement on that axis continues.
      move_x = sidestep_x != 0.0f ? sidestep_x : move_x;
      move_y = sidestep_y != 0.0f ? sidestep_y : move_y;
    }
    player.moveHorizontal(move_x);
    player.moveVertical(move_y);
  }

private:
  // Leaves move_x and move_y as they came in, both 0, when no enemy has a sprite.
  void fight(const std::vector<GameObject*>& enemies, float cx, float cy, float& move_x,
             float& move_y) {
    GameObject* target = nullptr;
    float best = 1e9f;
    float tx = 0.0f;
    float ty = 0.0f;
    for (GameObject* enemy : enemies) {
      KIVO::Sprite* sprite = spriteOf(enemy);
      if (sprite == nullptr) {
        continue;
      }
      const float ex = sprite->xPos() + sprite->width() / 2;
      const float ey = sprite->yPos() + sprite->height() / 2;
      const float distance = std::hypot(ex - cx, ey - cy);
      if (distance < best) {
        best = distance;
        target = enemy;
        tx = ex;
        ty = ey;
      }
    }
    if (target == nullptr) {
      return;
    }
    // Line up horizontally with the target, keeping a shooting distance.
    const float dx = tx - cx;
    const float dy = ty - cy;
    move_y = sign(dy, 4.0f);
    // Keeps 140 to 260 pixels away horizontally. With dx = 100 the player backs off (-1), with 200
    // it holds its column, with 300 it closes in (1). Exactly above or below the target there is
    // no side to back away to, so it goes right.
    if (std::fabs(dx) < 140.0f) {
      move_x = -sign(dx, 0.0f);
      if (move_x == 0.0f)
        move_x = 1.0f;
    } else if (std::fabs(dx) > 260.0f) {
      move_x = sign(dx, 0.0f);
    }
    // The horizontal shot wins when both offsets are under 24. If dx is then exactly 0 the
    // direction is (0, 0) and shoot() does nothing; the move to the right chosen above ends that
    // case.
    if (std::fabs(dy) < 24.0f) {
      shoot(cx, cy, sign(dx, 0.0f), 0.0f);
    } else if (std::fabs(dx) < 24.0f) {
      shoot(cx, cy, 0.0f, sign(dy, 0.0f));
    }
  }

  void walk(float cx, float cy, float& move_x, float& move_y) {
    const int next = nextRoom();
    if (next < 0) {
      // In the exit room: onto the staircase.
      for (Item* item : map.getCurrentRoom()->getItems()) {
        KIVO::Sprite* stairs = spriteOf(item);
        if (item->itemType() == Item::STAIRCASE && stairs) {
          move_x = sign(stairs->xPos() + stairs->width() / 2 - cx, 3.0f);
          move_y = sign(stairs->yPos() + stairs->height() / 2 - cy, 3.0f);
        }
      }
      return;
    }
    const int here = map.currentRoomId();
    // Line up with the door gap's centre, then walk through it.
    if (next == here - 5 || next == here + 5) {
      move_x = sign(528.0f - cx, 3.0f);
      if (move_x == 0.0f)
        move_y = next < here ? -1.0f : 1.0f;
    } else {
      move_y = sign(336.0f - cy, 3.0f);
      if (move_y == 0.0f)
        move_x = next < here ? -1.0f : 1.0f;
    }
  }

  // A crate in the way may sit off the line of a straight shot, so aim at
  // its centre, diagonally if need be.
  void shootNearestCrate(float cx, float cy) {
    float best = 1e9f;
    float dir_x = 0.0f;
    float dir_y = 0.0f;
    for (InteractableObjects* crate : map.getCurrentRoom()->getObjectsInRoom()) {
      KIVO::Sprite* sprite = spriteOf(crate);
      if (sprite == nullptr) {
        continue;
      }
      const float dx = sprite->xPos() + sprite->width() / 2 - cx;
      const float dy = sprite->yPos() + sprite->height() / 2 - cy;
      if (std::hypot(dx, dy) < best) {
        best = std::hypot(dx, dy);
        // Offsets within 16 pixels count as straight: a crate at (40, 10) is shot at with (1, 0),
        // one at (40, 30) with (1, 1). With no crate the direction stays (0, 0) and no shot is
        // fired.
        dir_x = sign(dx, 16.0f);
        dir_y = sign(dy, 16.0f);
      }
    }
    shoot(cx, cy, dir_x, dir_y);
  }

  void shoot(float cx, float cy, float dir_x, float dir_y) {
    ShootingComponent* weapon = player.weaponComponent();
    // A shot asked for while hasShot() is still true is dropped, not queued, and is not counted in
    // shots.
    if (weapon == nullptr || weapon->hasShot() || (dir_x == 0.0f && dir_y == 0.0f)) {
      return;
    }
    weapon->hasShot(true);
    weapon->Fire(renderer, cx, cy, dir_x, dir_y);
    ++shots;
  }

  int nextRoom() { return kivotest::nextRoomToExit(map); }

  // Map, player and renderer are borrowed and must outlive the script.
  Map& map;
  Player& player;
  KIVO::Renderer* renderer;
  float last_x = 0.0f;
  float last_y = 0.0f;
  int stuck_frames = 0;
  int sidestep = 0;
  float sidestep_x = 0.0f;
  float sidestep_y = 0.0f;

public:
  int shots = 0;
};

bool finite(KIVO::Sprite* sprite) {
  return std::isfinite(sprite->xPos()) && std::isfinite(sprite->yPos());
}

// NaN fails these comparisons too. The separate finite() check is what covers projectiles, which
// are not held to the area.
bool inside(KIVO::Sprite* sprite) {
  return sprite->xPos() >= 0.0f && sprite->yPos() >= 0.0f &&
         sprite->xPos() + sprite->width() <= GAME_WIDTH &&
         sprite->yPos() + sprite->height() <= GAME_HEIGHT;
}
} // namespace

class SoakTest : public kivotest::GameDataTest {};

namespace {
struct SoakCounts {
  int frames = 0;
  // Starts at 1 because the first floor is generated before the loop. From then on floors equals 1
  // + staircases + deaths + abandoned.
  int floors = 1;
  int staircases = 0;
  int deaths = 0;
  int abandoned = 0;
  int room_changes = 0;
  int axe_visits = 0;
  int bad_frames = 0;
  int shots = 0;
  int hitches = 0;
};

// Plays floors with the scripted player until both minimums are reached.
// With hitches, about one frame in HITCH_ODDS lasts up to two seconds (drawn
// from a generator of its own with a fixed seed), and every frame is
// simulated in the game's fixed steps; every actor is checked after each.
constexpr int HITCH_ODDS = 300;
constexpr unsigned HITCH_SEED = 6021u;

// Returns void because ASSERT_TRUE needs it, hence the counts by reference. A failed assertion
// leaves early with the counts at their defaults, and the calling test still runs its own
// expectations.
void soak(bool hitches, SoakCounts& counts) {
  // Declared first so that it is destroyed last, after the map and player that were given it.
  CachingRenderer fast;
  AudioManager audio;
  auto map = std::make_unique<Map>();
  map->setupRoomCollision(GAME_WIDTH, GAME_HEIGHT);
  Player player;
  ASSERT_TRUE(player.init(&fast, "/data/Characters/Orrin.png",
                          GAME_WIDTH * 0.5f - Player::HALF_WIDTH,
                          GAME_HEIGHT * 0.5f - Player::HALF_HEIGHT));
  // Bought in the shop between runs.
  player.addCoins(100);
  ASSERT_TRUE(player.addDamagePowerup());
  ASSERT_TRUE(player.addHealthPowerup());
  ASSERT_TRUE(player.addMoveSpeedPowerup());
  ASSERT_TRUE(player.addShotSpeedPowerup());

  std::srand(SOAK_SEED);
  std::mt19937 hitch_source(HITCH_SEED);
  std::uniform_int_distribution<int> hitch_draw(1, HITCH_ODDS);
  std::uniform_real_distribution<double> hitch_length(FRAME, 2.0);
  map->generateRooms(&fast, GAME_WIDTH, GAME_HEIGHT);
  player.reset(GAME_WIDTH, GAME_HEIGHT);
  ScriptedPlayer script(*map, player, &fast);

  int& frames = counts.frames;
  int& floors = counts.floors;
  int floor_frames = 0;
  int last_room = map->currentRoomId();
  bool axe_was_in = false;
  KIVO::FixedStep fixed_step;

  // Resets last_room so that the jump to the new floor's first room is not counted as a room
  // change. The player is not reset here; only the death and abandon paths do that.
  auto newFloor = [&]() {
    map->generateRooms(&fast, GAME_WIDTH, GAME_HEIGHT);
    ++floors;
    floor_frames = 0;
    last_room = map->currentRoomId();
  };

  // Every actor stays finite and inside the game area.
  auto allInside = [&]() {
    bool bad = !finite(spriteOf(&player)) || !inside(spriteOf(&player));
    for (GameObject* actor : map->getEnemies(true)) {
      KIVO::Sprite* sprite = spriteOf(actor);
      bad = bad || (sprite && (!finite(sprite) || !inside(sprite)));
    }
    for (Item* item : map->getCurrentRoom()->getItems()) {
      KIVO::Sprite* sprite = spriteOf(item);
      bad = bad || (sprite && (!finite(sprite) || !inside(sprite)));
    }
    for (Projectile* shot : player.weaponComponent()->getProjectiles()) {
      KIVO::Sprite* sprite = spriteOf(shot);
      bad = bad || (sprite && !finite(sprite));
    }
    return !bad;
  };

  // Both minimums must be met, but 4,000,000 frames is the hard stop. A script that stops
  // finishing floors then fails the floor count instead of running forever.
  while ((frames < MIN_FRAMES || floors < MIN_FLOORS) && frames < 20 * MIN_FRAMES) {
    double seconds = FRAME;
    if (hitches && hitch_draw(hitch_source) == 1) {
      seconds = hitch_length(hitch_source);
      ++counts.hitches;
    }
    fixed_step.beginFrame(hitches ? seconds : FRAME);
    // The script decides once per frame, so during a long hitch the same movement is held through
    // all of that frame's steps.
    script.step();
    bool dead = false;
    bool descend = false;
    bool bad = false;
    while (fixed_step.nextStep()) {
      const double delta = hitches ? fixed_step.step() : FRAME;
      // dead and descend are overwritten by each step, so the code after the loop sees the last
      // step's values, while bad accumulates over the frame.
      dead = player.update(&audio, delta, map->getEnemies(true));
      AxePsycho* axe = map->axePsycho();
      if (axe->inRoom()) {
        axe->update(delta, spriteOf(&player)->xPos(), spriteOf(&player)->yPos());
      }
      map->handlePlayerCollision(&player);
      map->handleObjectCollision(map->getEnemies(true));
      descend = map->updateCurrentRoom(&fast, &audio, delta, &player, GAME_WIDTH, GAME_HEIGHT);
      // Checked after the collision handling and room update, so a position that is corrected
      // within the same step does not count as bad.
      bad = bad || !allInside();
      if (dead || descend) {
        // As the game does when the screen changes.
        fixed_step.stopFrame();
      }
    }

    fast.preRender();
    map->renderCurrentRoom(&fast);
    map->miniMapPlan().render(&fast);
    player.weaponComponent()->render(&fast);
    fast.renderSprite(*spriteOf(&player));

    // The increment runs only for bad frames, so all of them are counted but only the first five
    // are reported in detail.
    if (bad && counts.bad_frames++ < 5) {
      ADD_FAILURE() << "frame " << frames << " (" << seconds << " s) floor " << floors << " room "
                    << map->currentRoomId() << ": player at " << spriteOf(&player)->xPos() << ", "
                    << spriteOf(&player)->yPos();
    }

    AxePsycho* axe = map->axePsycho();
    counts.room_changes += map->currentRoomId() != last_room ? 1 : 0;
    last_room = map->currentRoomId();
    // Counts entries, not frames: a stay of 600 frames adds one visit.
    counts.axe_visits += axe->inRoom() && !axe_was_in ? 1 : 0;
    axe_was_in = axe->inRoom();

    ++frames;
    ++floor_frames;
    // Descending is tested first, so a step that both kills and descends counts as a staircase and
    // the player is not reset. Exactly one tally grows per finished floor.
    if (descend) {
      ++counts.staircases;
      newFloor();
    } else if (dead) {
      ++counts.deaths;
      newFloor();
      player.reset(GAME_WIDTH, GAME_HEIGHT);
    } else if (floor_frames > FRAMES_PER_FLOOR_LIMIT) {
      ++counts.abandoned;
      newFloor();
      player.reset(GAME_WIDTH, GAME_HEIGHT);
    }
  }
  counts.shots = script.shots;
  std::printf("soak%s: %d frames (%d hitches), %d floors (%d by staircase, %d after death, %d "
              "abandoned), %d room changes, %d shots, %d axe psycho visits\n",
              hitches ? " with hitches" : "", frames, counts.hitches, floors, counts.staircases,
              counts.deaths, counts.abandoned, counts.room_changes, counts.shots,
              counts.axe_visits);
}
} // namespace

TEST_F(SoakTest, ScriptedPlayerWalksShootsAndDescendsTwoHundredFloors) {
  SoakCounts counts;
  soak(false, counts);
  RecordProperty("frames", counts.frames);
  RecordProperty("floors", counts.floors);
  EXPECT_GE(counts.frames, MIN_FRAMES);
  EXPECT_GE(counts.floors, MIN_FLOORS);
  // Most floors are finished the way a player finishes them.
  EXPECT_GE(counts.staircases, counts.floors * 3 / 4);
  EXPECT_GT(counts.room_changes, counts.floors * 3);
  EXPECT_GT(counts.axe_visits, 0);
  EXPECT_EQ(counts.bad_frames, 0);
}

TEST_F(SoakTest, FrameHitchesOfUpToTwoSecondsLeaveEveryActorInsideTheArea) {
  SoakCounts counts;
  soak(true, counts);
  RecordProperty("hitches", counts.hitches);
  EXPECT_GE(counts.frames, MIN_FRAMES);
  EXPECT_GE(counts.floors, MIN_FLOORS);
  // One frame in 300 gives about 667 hitches in 200000 frames; the bound is half that, 333, to
  // leave room for chance.
  EXPECT_GE(counts.hitches, MIN_FRAMES / HITCH_ODDS / 2);
  EXPECT_GT(counts.room_changes, counts.floors * 3);
  EXPECT_GT(counts.axe_visits, 0);
  EXPECT_EQ(counts.bad_frames, 0);
}
