/*
 * Checks how the map keeps the player, enemies and crates out of walls and doors, moves the player
 * between rooms, and times the axe psycho's visits. Most tests put a sprite a few pixels inside a
 * box, run one collision pass and read the sprite's position back; the timed ones repeat updates
 * and count frames, 60 to a second. The fixture shares one map and one player among its helpers,
 * and play starts in room 12. The wall and door boxes are set up before the rooms are generated,
 * and random choices are seeded where a test depends on them.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components/AudioManager.h"
#include "Components/CollisionComponent.h"
#include "Components/FlashComponent.h"
#include "Components/ShootingComponent.h"
#include "SceneObjects/Enemies/AxePsycho.h"
#include "SceneObjects/Enemies/Demon.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Player.h"
#include "WorldTestSupport.h"
#include "map/Map.h"
#include "support/GameDataTest.h"

using namespace kivotest;

class MapCollisionTest : public kivotest::GameDataTest {
protected:
  // The base class comes first, since it prepares the game data and renderer used here. The
  // player's size is read last, after reset(), so that the expected positions follow the sprite as
  // it is in play.
  void SetUp() override {
    kivotest::GameDataTest::SetUp();
    map->setupRoomCollision(GAME_WIDTH, GAME_HEIGHT);
    map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
    ASSERT_TRUE(player.init(&renderer, "/data/Characters/Orrin.png", 0.0f, 0.0f));
    player.reset(GAME_WIDTH, GAME_HEIGHT);
    KIVO::Sprite* sprite = spriteOf(&player);
    ASSERT_NE(sprite, nullptr);
    w = sprite->width();
    h = sprite->height();
  }

  float x() { return spriteOf(&player)->xPos(); }
  float y() { return spriteOf(&player)->yPos(); }

  // Replaces the start with a room that has exactly the given doors, open and
  // without crates.
  void useStartRoom(bool n, bool e, bool s, bool wst) {
    *map->getRoom(12) = Room(12, Room::NORMAL, n, e, s, wst);
    // With canMove false the doors count as closed and a move is refused, so a test that wants
    // closed doors has to switch it off again.
    map->getRoom(12)->canMove(true);
    map->getRoom(12)->found(true);
  }

  // One frame in the order the game runs it.
  bool frame() {
    // The player moves first, so that the axe psycho chases the position of this frame and not of
    // the one before.
    player.update(&audio, FRAME, map->getEnemies(true));
    AxePsycho* axe = map->axePsycho();
    if (axe->inRoom()) {
      axe->update(FRAME, x(), y());
    }
    // Everything has moved by now, so these passes push out whatever has walked into something
    // before the room update runs.
    map->handlePlayerCollision(&player);
    map->handleObjectCollision(map->getEnemies(true));
    return map->updateCurrentRoom(&renderer, &audio, FRAME, &player, GAME_WIDTH, GAME_HEIGHT);
  }

  // Held by pointer so that a test can swap in a fresh map, state kept across floors included.
  std::unique_ptr<Map> map = std::make_unique<Map>();
  Player player;
  AudioManager audio;
  // The player's sprite size, needed wherever its right or bottom edge is what touches a box.
  float w = 0.0f;
  float h = 0.0f;
};

TEST_F(MapCollisionTest, WallAndDoorBoxesFollowTheRoomLayout) {
  // Each box is x, y, width, height. The walls are 96 thick, and a 96-pixel gap splits every side
  // in two: along the top 0 to 480, the gap to 576, then 576 + 480 = 1056; down the left 0 to 288,
  // the gap to 384, then 384 + 288 = 672.
  const float walls[8][4] = {{0, 0, 96, 288},     {0, 0, 480, 96},    {576, 0, 480, 96},
                             {960, 0, 96, 288},   {0, 384, 96, 288},  {0, 576, 480, 96},
                             {576, 576, 480, 96}, {960, 384, 96, 288}};
  // In the order north, east, south, west, each filling the gap between two walls.
  const float doors[4][4] = {
      {480, 0, 96, 96}, {960, 288, 96, 96}, {480, 576, 96, 96}, {0, 288, 96, 96}};
  for (int i = 0; i < 8; ++i) {
    float box[4];
    map->wallBox(i)->getBoundingBox(box);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(box[k], walls[i][k]) << "wall " << i;
    }
  }
  for (int i = 0; i < 4; ++i) {
    float box[4];
    map->doorBox(i)->getBoundingBox(box);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(box[k], doors[i][k]) << "door " << i;
    }
  }
}

// One door of room 12: where the player is put in its gap, and where it must end up with the door
// closed and with it open.
struct DoorCase {
  const char* side;
  float x;
  float y;
  bool moves_x;        // which coordinate the door sets
  float stop;          // where a closed door stops the player (w/h added below)
  float stop_per_size; // multiple of w or h subtracted from `stop`
  float arrive;        // where the player arrives in the next room
  // Ids run along rows of five: from 12, north is 12 - 5 = 7, south 12 + 5 = 17, and east and west
  // are 13 and 11.
  int next_room;
};

// Positions inside each door gap, just past the point where the door acts.
std::vector<DoorCase> doorCases(float w, float h) {
  // Each start lies 5 pixels past the stop. For a player 60 wide the east case starts at 1041 - 60
  // + 5 = 986, so its right edge is at 1046, and a closed door puts it back to 981. North and west
  // compare the top or left edge, so no size is subtracted. The order north, east, south, west
  // must stay, as one test matches it by index with a table of checks.
  return {
      {"north", 500.0f, 5.0f, false, 10.0f, 0.0f, 576.0f, 7},
      {"east", 1041.0f - w + 5.0f, 310.0f, true, 1041.0f, 1.0f, 15.0f, 13},
      {"south", 500.0f, 657.0f - h + 5.0f, false, 657.0f, 1.0f, 15.0f, 17},
      {"west", 5.0f, 310.0f, true, 10.0f, 0.0f, 960.0f, 11},
  };
}

TEST_F(MapCollisionTest, ClosedDoorsStopThePlayerAtTheirEdge) {
  map->getRoom(12)->canMove(false);
  for (const DoorCase& c : doorCases(w, h)) {
    SCOPED_TRACE(c.side);
    placeAt(&player, c.x, c.y);
    map->handlePlayerCollision(&player);
    EXPECT_EQ(map->currentRoomId(), 12);
    // North and west stop at 10 whatever the player's size; east and south take the height or
    // width off, so that the far edge meets the stop.
    const float expected = c.stop - c.stop_per_size * (c.moves_x ? w : h);
    EXPECT_EQ(c.moves_x ? x() : y(), expected);
    // The coordinate along the wall must not change, or the player would slide sideways in the
    // gap.
    EXPECT_EQ(c.moves_x ? y() : x(), c.moves_x ? c.y : c.x);
  }
}

TEST_F(MapCollisionTest, OpenDoorsTakeThePlayerToTheMatchingGapOfTheNextRoom) {
  for (const DoorCase& c : doorCases(w, h)) {
    SCOPED_TRACE(c.side);
    // The side before left the map in another room. Generating again starts over from room 12, and
    // the same seed gives the same floor each time.
    std::srand(kivotest::FIXED_SEED);
    map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
    placeAt(&player, c.x, c.y);
    map->handlePlayerCollision(&player);
    EXPECT_EQ(map->currentRoomId(), c.next_room);
    EXPECT_TRUE(map->getCurrentRoom()->found());
    EXPECT_TRUE(map->roomChanged());
    // The player comes in at the opposite side: going north it arrives at y 576, which is 672 -
    // 96, and going east at x 15.
    EXPECT_EQ(c.moves_x ? x() : y(), c.arrive);
    EXPECT_EQ(c.moves_x ? y() : x(), c.moves_x ? c.y : c.x);
  }
}

TEST_F(MapCollisionTest, EveryOpenDoorClearsThePlayersShotsOnTheWayThrough) {
  ShootingComponent* weapon = player.weaponComponent();
  ASSERT_NE(weapon, nullptr);
  for (const DoorCase& c : doorCases(w, h)) {
    SCOPED_TRACE(c.side);
    std::srand(kivotest::FIXED_SEED);
    map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
    for (int i = 0; i < 3; ++i) {
      weapon->Fire(&renderer, 500.0f, 300.0f, 1.0f, 0.0f);
    }
    // Exactly three also shows that nothing was left over from the side before.
    ASSERT_EQ(weapon->getProjectiles().size(), 3u);
    placeAt(&player, c.x, c.y);
    map->handlePlayerCollision(&player);
    ASSERT_EQ(map->currentRoomId(), c.next_room);
    EXPECT_TRUE(weapon->getProjectiles().empty());
  }
}

TEST_F(MapCollisionTest, EachSidesDoorCheckActsOnlyOnItsOwnGap) {
  // Same order as doorCases(), since `side` indexes both.
  void (Map::*const checks[4])(Player*) = {
      &Map::checkNorthDoorCollision, &Map::checkEastDoorCollision, &Map::checkSouthDoorCollision,
      &Map::checkWestDoorCollision};
  const std::vector<DoorCase> cases = doorCases(w, h);
  for (int side = 0; side < 4; ++side) {
    const DoorCase& c = cases[side];
    SCOPED_TRACE(c.side);
    // Closed: the other sides' checks leave the player be, its own stops it.
    std::srand(kivotest::FIXED_SEED);
    // A fresh floor for each side, because the open half of the turn before ended in another room.
    map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
    map->getRoom(12)->canMove(false);
    placeAt(&player, c.x, c.y);
    for (int other = 0; other < 4; ++other) {
      if (other != side) {
        (map.get()->*checks[other])(&player);
      }
    }
    EXPECT_EQ(x(), c.x);
    EXPECT_EQ(y(), c.y);
    (map.get()->*checks[side])(&player);
    EXPECT_EQ(map->currentRoomId(), 12);
    EXPECT_EQ(c.moves_x ? x() : y(), c.stop - c.stop_per_size * (c.moves_x ? w : h));
    // Open: its own check hands the player to the next room.
    map->getRoom(12)->canMove(true);
    // The closed door has just pushed the player back, so it has to be put into the gap again.
    placeAt(&player, c.x, c.y);
    (map.get()->*checks[side])(&player);
    EXPECT_EQ(map->currentRoomId(), c.next_room);
    EXPECT_EQ(c.moves_x ? x() : y(), c.arrive);
    EXPECT_EQ(c.moves_x ? y() : x(), c.moves_x ? c.y : c.x);
  }
}

TEST_F(MapCollisionTest, BoundingBoxSetupAndPushOutThroughTheMap) {
  CollisionComponent box;
  map->setupBoundingBox(&box, 200.0f, 150.0f, 60.0f, 40.0f);
  float rect[4];
  box.getBoundingBox(rect);
  EXPECT_EQ(rect[0], 200.0f);
  EXPECT_EQ(rect[1], 150.0f);
  EXPECT_EQ(rect[2], 60.0f);
  EXPECT_EQ(rect[3], 40.0f);

  // x, y of the player's sprite after being pushed out of that box.
  const struct {
    CollisionComponent::CollisionSide side;
    float x, y;
  } cases[] = {
      {CollisionComponent::SIDE_LEFT, 200.0f - w, 160.0f},
      {CollisionComponent::SIDE_RIGHT, 260.0f, 160.0f},
      {CollisionComponent::SIDE_TOP, 210.0f, 150.0f - h},
      {CollisionComponent::SIDE_BOTTOM, 210.0f, 190.0f},
      {CollisionComponent::SIDE_NONE, 210.0f, 160.0f},
  };
  // The box spans x 200 to 260 and y 150 to 190, and the player starts inside it at 210, 160. The
  // side names where the player is put: left sets its right edge at 200, right its left edge at
  // 260, bottom its top edge at 190. Only one coordinate changes, and none at all for SIDE_NONE.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.side));
    placeAt(&player, 210.0f, 160.0f);
    Map::fixCollision(&player, &box, c.side);
    EXPECT_EQ(x(), c.x);
    EXPECT_EQ(y(), c.y);
  }
}

TEST_F(MapCollisionTest, SidesWithoutADoorBlockLikeWalls) {
  struct Case {
    const char* side;
    float x;
    float y;
    bool moves_x;
    float blocked; // the door box's edge
  };
  // Each start reaches 6 pixels into a door box: the north box ends at y 96 and the player stands
  // at 90. That is still well short of the point where an open door changes the room, such as y 10
  // in the north.
  const Case cases[] = {
      {"north", 520.0f, 90.0f, false, 96.0f},
      {"east", 960.0f - w + 6.0f, 310.0f, true, 960.0f - w},
      {"south", 520.0f, 576.0f - h + 6.0f, false, 576.0f - h},
      {"west", 90.0f, 310.0f, true, 96.0f},
  };
  // The same positions are tried with no doors and with all four, so that only the door itself can
  // make the difference.
  for (bool has_doors : {false, true}) {
    useStartRoom(has_doors, has_doors, has_doors, has_doors);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.side) + (has_doors ? " with a door" : " without a door"));
      placeAt(&player, c.x, c.y);
      map->handlePlayerCollision(&player);
      EXPECT_EQ(map->currentRoomId(), 12);
      // Through an existing door the player walks on; otherwise it stops.
      const float start = c.moves_x ? c.x : c.y;
      EXPECT_EQ(c.moves_x ? x() : y(), has_doors ? start : c.blocked);
      EXPECT_EQ(c.moves_x ? y() : x(), c.moves_x ? c.y : c.x);
    }
  }
}

TEST_F(MapCollisionTest, WallsPushThePlayerOut) {
  useStartRoom(true, true, true, true);
  struct Case {
    float x, y;
    float ex, ey;
  };
  // All of these lie outside the gaps (x 480 to 576, y 288 to 384), so the push comes from a wall.
  // Only the coordinate facing the wall may change.
  const Case cases[] = {
      {200.0f, 90.0f, 200.0f, 96.0f},                  // north wall, left
      {700.0f, 90.0f, 700.0f, 96.0f},                  // north wall, right
      {90.0f, 150.0f, 96.0f, 150.0f},                  // west wall, upper
      {960.0f - w + 4.0f, 450.0f, 960.0f - w, 450.0f}, // east wall, lower
      {300.0f, 576.0f - h + 3.0f, 300.0f, 576.0f - h}, // south wall, left
  };
  for (const Case& c : cases) {
    placeAt(&player, c.x, c.y);
    map->handlePlayerCollision(&player);
    EXPECT_EQ(x(), c.ex) << c.x << ", " << c.y;
    EXPECT_EQ(y(), c.ey) << c.x << ", " << c.y;
  }
}

TEST_F(MapCollisionTest, EnemiesAndCratesStopAtDoorGapsEvenWhenTheDoorIsOpen) {
  useStartRoom(true, true, true, true);
  Room* room = map->getCurrentRoom();
  room->addDemonToRoom(&renderer, 0.0f, 0.0f);
  Demon* demon = room->getDemons()[0];
  const float dw = spriteOf(demon)->width();
  const float dh = spriteOf(demon)->height();
  // The gap is 96 pixels wide; the positions below need the demon to fit.
  ASSERT_LE(dw, 94.0f);
  // The cases start 1 pixel inside the gap, at x 481 or y 289. A demon of 94 then ends at 575 or
  // 383, just short of the next wall, so that the door box alone stops it.
  ASSERT_LE(dh, 94.0f);
  struct Case {
    const char* side;
    float x, y;
    bool moves_x;
    float blocked;
  };
  // The player would walk on through these open doors, but anything else has to stop at the inner
  // edge of the gap, or it could leave the room.
  const Case cases[] = {
      {"north", 481.0f, 90.0f, false, 96.0f},
      {"east", 960.0f - dw + 6.0f, 289.0f, true, 960.0f - dw},
      {"south", 481.0f, 576.0f - dh + 6.0f, false, 576.0f - dh},
      {"west", 90.0f, 289.0f, true, 96.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    placeAt(demon, c.x, c.y);
    map->handleObjectCollision(map->getEnemies(true));
    EXPECT_EQ(c.moves_x ? spriteOf(demon)->xPos() : spriteOf(demon)->yPos(), c.blocked);
    EXPECT_EQ(c.moves_x ? spriteOf(demon)->yPos() : spriteOf(demon)->xPos(), c.moves_x ? c.y : c.x);
  }

  // A crate pushed (or carried) into a gap is stopped the same way.
  std::string picture = "data/Rooms/NESW.png";
  // useStartRoom() left the room without crates; setup() puts them in.
  room->setup(&renderer, &picture);
  const std::vector<InteractableObjects*> crates = room->getObjectsInRoom();
  ASSERT_FALSE(crates.empty());
  InteractableObjects* crate = crates[0];
  // Out of the gap, so that the demon has no part in where the crate ends up.
  placeAt(demon, 300.0f, 300.0f);
  placeAt(crate, 500.0f, 576.0f - spriteOf(crate)->height() + 5.0f);
  map->handleObjectCollision(map->getEnemies(true));
  EXPECT_EQ(spriteOf(crate)->yPos(), 576.0f - spriteOf(crate)->height());
  EXPECT_EQ(spriteOf(crate)->xPos(), 500.0f);
}

TEST_F(MapCollisionTest, CratesAreSolidAndACarriedCrateHurtsOnceEveryTwoSeconds) {
  std::srand(kivotest::FIXED_SEED);
  useStartRoom(true, true, true, true);
  std::string picture = "data/Rooms/NESW.png";
  map->getRoom(12)->setup(&renderer, &picture);
  const std::vector<InteractableObjects*> crates = map->getCurrentRoom()->getObjectsInRoom();
  ASSERT_FALSE(crates.empty());
  InteractableObjects* crate = crates[0];
  const float cx = spriteOf(crate)->xPos();
  const float cy = spriteOf(crate)->yPos();
  const float cw = spriteOf(crate)->width();

  // A free crate only pushes.
  placeAt(&player, cx - w + 4.0f, cy + 2.0f);
  // The player overlaps the crate's left side by 4 pixels, so the shortest way out is to the left.
  map->handlePlayerCollision(&player);
  EXPECT_EQ(x(), cx - w);
  EXPECT_EQ(player.getHealth(), 100);

  crate->setIsGrabbed(true);
  std::vector<int> hurt_frames;
  int health = player.getHealth();
  // 300 frames are five seconds: hits are due at about 0, 120 and 240, and a fourth only at 360.
  // Three hits of 25 leave the player 25 of its 100 health, so it lives through the loop.
  for (int i = 0; i < 300; ++i) {
    // The push moves the player clear of the crate, so it is put back into contact every frame.
    placeAt(&player, cx + cw - 4.0f, cy + 2.0f);
    map->handlePlayerCollision(&player);
    EXPECT_EQ(x(), cx + cw);
    // The room update passes the time after which the crate can hurt again; collision passes alone
    // would give a single hit.
    map->updateCurrentRoom(&renderer, &audio, FRAME, &player, GAME_WIDTH, GAME_HEIGHT);
    if (player.getHealth() != health) {
      EXPECT_EQ(health - player.getHealth(), 25);
      health = player.getHealth();
      hurt_frames.push_back(i);
    }
  }
  ASSERT_EQ(hurt_frames.size(), 3u);
  EXPECT_EQ(hurt_frames[0], 0);
  // Re-armed after two seconds of updates.
  EXPECT_NEAR(hurt_frames[1] - hurt_frames[0], 120, 2);
  EXPECT_NEAR(hurt_frames[2] - hurt_frames[1], 120, 2);
}

TEST_F(MapCollisionTest, AxePsychoHitsOnceThenPausesBeforeTheNextHit) {
  useStartRoom(true, true, true, true);
  AxePsycho* axe = map->axePsycho();
  axe->inRoom(true);
  ASSERT_TRUE(axe->inRoom());
  placeAt(&player, 500.0f, 300.0f);
  // Close enough to touch the player in the very first frame.
  placeAt(axe, 500.0f - 60.0f, 300.0f);

  std::vector<int> hits;
  int health = player.getHealth();
  for (int i = 0; i < 200; ++i) {
    // Held in place, so that neither the push nor a walk decides when the next contact comes.
    placeAt(&player, 500.0f, 300.0f);
    axe->update(FRAME, x(), y());
    map->handlePlayerCollision(&player);
    if (player.getHealth() != health) {
      EXPECT_EQ(health - player.getHealth(), 25) << "frame " << i;
      health = player.getHealth();
      hits.push_back(i);
      EXPECT_TRUE(axe->isPaused());
    }
  }
  ASSERT_GE(hits.size(), 2u);
  EXPECT_EQ(hits[0], 0);
  // Each hit is followed by a 1.5-second pause without contact damage.
  for (size_t i = 1; i < hits.size(); ++i) {
    // 1.5 seconds are 90 frames; the range leaves room for rounding and for the frame in which
    // contact is made again.
    EXPECT_GE(hits[i] - hits[i - 1], 89);
    EXPECT_LE(hits[i] - hits[i - 1], 92);
  }
}

TEST_F(MapCollisionTest, WarningClosesTheDoorsUntilTheAxePsychoLeaves) {
  useStartRoom(true, true, true, true);
  AxePsycho* axe = map->axePsycho();
  FlashComponent* flash = axe->flashComponent();
  ASSERT_NE(flash, nullptr);
  EXPECT_TRUE(map->getEnemies(false).empty());
  flash->isFlashing(true);
  // The axe psycho counts as an enemy as soon as its warning starts, and by the time the list is
  // taken the doors are shut, without waiting for a room update.
  const std::vector<GameObject*> listed = map->getEnemies(false);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], static_cast<GameObject*>(axe));
  EXPECT_FALSE(map->getCurrentRoom()->canMove());

  // The room is empty, but the doors stay shut through the warning: walking
  // into the north gap stops at y = 10.
  int frames = 0;
  // The limit turns a warning that never ends into a failure instead of a hang.
  while (flash->isFlashing() && frames < 600) {
    // Put back into the gap each frame, so that a single frame with open doors would let the
    // player through to room 7.
    placeAt(&player, 500.0f, 5.0f);
    frame();
    EXPECT_EQ(map->currentRoomId(), 12);
    EXPECT_FALSE(map->getCurrentRoom()->canMove());
    ++frames;
  }
  EXPECT_FALSE(flash->isFlashing());
  EXPECT_TRUE(axe->inRoom());
  // The warning has to last more than 2 and less than 2.5 seconds.
  EXPECT_GT(frames, 120);
  EXPECT_LT(frames, 150);

  // Driven off: it retreats, and the doors open again once it is gone.
  placeAt(&player, 500.0f, 400.0f);
  // Enough to beat it in one blow.
  axe->takeDamage(nullptr, 500);
  int more = 0;
  while (axe->inRoom() && more < 600) {
    // Beaten is not gone: the doors have to stay shut all the way through its retreat.
    EXPECT_FALSE(map->getCurrentRoom()->canMove());
    frame();
    ++more;
  }
  EXPECT_FALSE(axe->inRoom());
  // One more frame, so that a room update runs with the axe psycho gone.
  frame();
  EXPECT_TRUE(map->getCurrentRoom()->canMove());
}

TEST_F(MapCollisionTest, EnteringARoomClearsThePlayersProjectiles) {
  ShootingComponent* weapon = player.weaponComponent();
  ASSERT_NE(weapon, nullptr);

  // Through a door.
  placeAt(&player, 1041.0f - w + 5.0f, 310.0f);
  for (int i = 0; i < 3; ++i) {
    weapon->Fire(&renderer, 500.0f, 300.0f, -1.0f, 0.0f);
  }
  ASSERT_EQ(weapon->getProjectiles().size(), 3u);
  map->handlePlayerCollision(&player);
  EXPECT_EQ(map->currentRoomId(), 13);
  EXPECT_TRUE(weapon->getProjectiles().empty());

  // And again right after, before the spawn timer has fired.
  for (int i = 0; i < 5; ++i) {
    // Five frames are far fewer than the 90 or so the spawn timer takes.
    frame();
  }
  weapon->Fire(&renderer, 500.0f, 300.0f, 1.0f, 0.0f);
  // Room 13 may keep its doors shut, so they are opened by hand; its west gap leads back to 12.
  map->getCurrentRoom()->canMove(true);
  placeAt(&player, 5.0f, 310.0f);
  map->handlePlayerCollision(&player);
  EXPECT_EQ(map->currentRoomId(), 12);
  EXPECT_TRUE(weapon->getProjectiles().empty());

  // A room change made without the player (the game never does this) is
  // caught by the room update.
  std::srand(kivotest::FIXED_SEED);
  map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
  // Lets the spawn timer of the start room run out first, so that the move below is a room change
  // of its own.
  for (int i = 0; i < 200 && map->roomChanged(); ++i) {
    frame();
  }
  // Set to false here, so that finding it true at the end shows that the room update did the
  // reset.
  weapon->hasReset(false);
  weapon->Fire(&renderer, 500.0f, 300.0f, 1.0f, 0.0f);
  // This changes the room without touching the player, so the shot is still there when the update
  // runs.
  ASSERT_TRUE(map->doorPassage().move(DoorSide::SOUTH));
  map->updateCurrentRoom(&renderer, &audio, FRAME, &player, GAME_WIDTH, GAME_HEIGHT);
  EXPECT_TRUE(weapon->getProjectiles().empty());
  EXPECT_TRUE(weapon->hasReset());
}

TEST_F(MapCollisionTest, SpawnTimerDecidesAfterOneAndAHalfSecondsInANewRoom) {
  ASSERT_TRUE(map->doorPassage().move(DoorSide::WEST));
  EXPECT_TRUE(map->roomChanged());
  int frames = 0;
  while (map->roomChanged() && frames < 200) {
    // Held in the middle and healed each frame, so that enemies in the room can't end the wait by
    // killing the player.
    placeAt(&player, 500.0f, 300.0f);
    player.addHealth(100);
    frame();
    ++frames;
  }
  EXPECT_FALSE(map->roomChanged());
  EXPECT_EQ(map->lastRoomId(), 11);
  // 1.5 seconds at 60 frames a second, give or take one frame.
  EXPECT_NEAR(frames, 90, 1);
  // Whether it comes or not, a coming axe psycho always shuts the doors.
  FlashComponent* flash = map->axePsycho()->flashComponent();
  if (flash->isFlashing()) {
    EXPECT_FALSE(map->getCurrentRoom()->canMove());
  }
}

TEST_F(MapCollisionTest, AxePsychoComesToAboutOneRoomInFive) {
  int comes = 0;
  const int trials = 300;
  for (int t = 0; t < trials; ++t) {
    // A fresh map each time: the last room is kept across floors.
    map = std::make_unique<Map>();
    // A new map has not had its boxes set up, so it goes through the same two steps as in SetUp().
    map->setupRoomCollision(GAME_WIDTH, GAME_HEIGHT);
    // A seed of its own for every trial, yet the whole run gives the same count each time.
    std::srand(1000 + t);
    map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
    ASSERT_TRUE(map->doorPassage().move(DoorSide::EAST));
    // The timer decides after about 90 frames, so 95 are enough to see the outcome.
    for (int i = 0; i < 95 && map->roomChanged(); ++i) {
      placeAt(&player, 500.0f, 300.0f);
      player.addHealth(100);
      frame();
    }
    comes += map->axePsycho()->flashComponent()->isFlashing() ? 1 : 0;
  }
  // Passes for 39 to 81 visits in 300. At a true chance of one in five the share strays by about
  // 0.023, so 0.07 is three times that.
  EXPECT_NEAR(comes / static_cast<double>(trials), 0.2, 0.07);
}

TEST_F(MapCollisionTest, MovesNeedADoorOpenDoorsAndARoomBehind) {
  useStartRoom(true, false, true, false);
  EXPECT_FALSE(map->doorPassage().move(DoorSide::EAST));
  EXPECT_FALSE(map->doorPassage().move(DoorSide::WEST));
  // A closed room refuses the move even though it has a north door.
  map->getCurrentRoom()->canMove(false);
  EXPECT_FALSE(map->doorPassage().move(DoorSide::NORTH));
  map->getCurrentRoom()->canMove(true);
  EXPECT_TRUE(map->doorPassage().move(DoorSide::NORTH));
  EXPECT_EQ(map->currentRoomId(), 7);

  // A hand-made room whose door leads off the grid stays where it is.
  *map->getRoom(7) = Room(7, Room::NORMAL, true, false, true, false);
  map->getRoom(7)->canMove(true);
  *map->getRoom(2) = Room();
  // Room 2, that is 7 - 5, is now a default-built Room. Room 7 has an open north door, but with no
  // real room behind it the move is refused and the current room stays.
  EXPECT_FALSE(map->doorPassage().move(DoorSide::NORTH));
  EXPECT_EQ(map->currentRoomId(), 7);
}

TEST_F(MapCollisionTest, MovesNeedADoorOpenDoorsAndARoomBehindThroughTheMap) {
  useStartRoom(true, false, true, false);
  // The same rules as in the test before, asked through the map's own move functions, so that the
  // two ways can't drift apart.
  EXPECT_FALSE(map->moveEast());
  EXPECT_FALSE(map->moveWest());
  map->getCurrentRoom()->canMove(false);
  EXPECT_FALSE(map->moveNorth());
  map->getCurrentRoom()->canMove(true);
  EXPECT_TRUE(map->moveNorth());
  EXPECT_EQ(map->currentRoomId(), 7);

  // A hand-made room whose door leads off the grid stays where it is.
  *map->getRoom(7) = Room(7, Room::NORMAL, true, false, true, false);
  map->getRoom(7)->canMove(true);
  *map->getRoom(2) = Room();
  EXPECT_FALSE(map->moveNorth());
  EXPECT_EQ(map->currentRoomId(), 7);
}

TEST_F(MapCollisionTest, RoomIsDrawnBackgroundFirstThenContentsThenFlashOrAxePsycho) {
  AxePsycho* axe = map->axePsycho();
  Room* room = map->getCurrentRoom();
  renderer.clearFrame();
  map->renderCurrentRoom(&renderer);
  // One sprite for the background and one for each crate; the axe psycho is not in the room yet
  // and adds none.
  ASSERT_EQ(renderer.sprites().size(), 1 + room->getObjectsInRoom().size());
  EXPECT_EQ(renderer.sprites().front().texture, "data/Rooms/NESW.png");
  EXPECT_EQ(renderer.countSprites("data/Objects/crate2.png"), room->getObjectsInRoom().size());

  axe->inRoom(true);
  renderer.clearFrame();
  map->renderCurrentRoom(&renderer);
  // Last in the list means drawn on top of the crates.
  EXPECT_EQ(renderer.sprites().back().texture, "data/Characters/axe-man.png");

  // Switches the warning to its visible half directly, without running its timer. The axe psycho
  // is still marked as in the room, so its absence below is due to the warning.
  axe->flashComponent()->reverseIsVisible();
  renderer.clearFrame();
  map->renderCurrentRoom(&renderer);
  // The warning covers the game area; the axe psycho is not drawn under it.
  ASSERT_EQ(renderer.shapes().size(), 1u);
  EXPECT_EQ(renderer.shapes().back().kind, kivotest::DrawnShape::RECTANGLE);
  EXPECT_EQ(renderer.shapes().back().width, static_cast<float>(GAME_WIDTH));
  EXPECT_EQ(renderer.shapes().back().height, static_cast<float>(GAME_HEIGHT));
  EXPECT_EQ(renderer.countSprites("data/Characters/axe-man.png"), 0u);
}

TEST_F(MapCollisionTest, BeatenAxePsychoWalksPastCratesBackToItsDoor) {
  // A crate stands between the axe psycho and its west entry point. While
  // it chases, the crate stops it; once beaten it must still get out,
  // otherwise the doors would stay locked for good.
  useStartRoom(true, true, true, true);
  std::string picture = "data/Rooms/NESW.png";
  std::srand(3);
  map->getRoom(12)->setup(&renderer, &picture);
  const std::vector<InteractableObjects*> crates = map->getCurrentRoom()->getObjectsInRoom();
  ASSERT_FALSE(crates.empty());
  InteractableObjects* crate = crates[0];
  AxePsycho* axe = map->axePsycho();
  // The place it walks back to once beaten.
  axe->setSpawnedLocation(150.0f, 336.0f);
  axe->inRoom(true);
  // The crate at x 260 lies between the axe psycho at 330 and its entry point at 150, at nearly
  // the same height, so the straight way back runs into it. The player waits far off at x 800.
  placeAt(crate, 260.0f, 330.0f);
  placeAt(axe, 330.0f, 336.0f);
  placeAt(&player, 800.0f, 300.0f);

  // Pushed against the crate it cannot pass while chasing towards it.
  axe->update(FRAME, 100.0f, 336.0f);
  map->handleObjectCollision(map->getEnemies(true));
  // Its left edge may touch the crate's right edge but not go past it.
  EXPECT_GE(spriteOf(axe)->xPos(), 260.0f + spriteOf(crate)->width());

  axe->takeDamage(nullptr, 500);
  int frames = 0;
  while (axe->inRoom() && frames < 600) {
    axe->update(FRAME, x(), y());
    map->handlePlayerCollision(&player);
    // The same pass that held it at the crate a moment ago; now that it is beaten, it has to let
    // it through.
    map->handleObjectCollision(map->getEnemies(true));
    map->updateCurrentRoom(&renderer, &audio, FRAME, &player, GAME_WIDTH, GAME_HEIGHT);
    ++frames;
  }
  EXPECT_FALSE(axe->inRoom());
  // It leaves with full health, so the next visit does not begin with it already beaten.
  EXPECT_EQ(axe->health(), 500);
  EXPECT_TRUE(map->getCurrentRoom()->canMove());
}
