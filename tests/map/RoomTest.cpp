/*
 * Checks how a room fills itself and changes from frame to frame: crates placed at setup, item
 * pickups, loot from broken crates, removal of dead enemies, the axe psycho's arrival and a ghost
 * carrying a crate. Random behaviour is tested by seeding std::rand, reading the coming draws,
 * then seeding again with the same number and letting the game code make those draws itself, so
 * the number and order of its draws matter. Damage only marks a crate or enemy; the next
 * updateObjectsInRoom() takes it out of the room. Sound counts are shared by the whole program and
 * are reset before use.
 */
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components/AudioManager.h"
#include "RecordingAudio.h"
#include "SceneObjects/CrateLoot.h"
#include "SceneObjects/Enemies/AxePsycho.h"
#include "SceneObjects/Enemies/Demon.h"
#include "SceneObjects/Enemies/Ghost.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Item.h"
#include "SceneObjects/Player.h"
#include "WorldTestSupport.h"
#include "map/Room.h"
#include "support/GameDataTest.h"

using namespace kivotest;

class RoomTest : public kivotest::GameDataTest {
protected:
  void SetUp() override {
    kivotest::GameDataTest::SetUp();
    // A failed load ends SetUp() here, before the player is used.
    ASSERT_TRUE(player.init(&renderer, "/data/Characters/Orrin.png", 700.0f, 500.0f));
    player.reset(GAME_WIDTH, GAME_HEIGHT);
    // Set after reset(), so that tests start from this position whatever reset() does to it.
    placeAt(&player, 700.0f, 500.0f);
    soundCounts() = SoundCounts();
  }

  // One frame of the room with the player standing still.
  bool frame(Room& room) {
    // Passes on the room's own result, which is true in the frame where a staircase is taken.
    return room.updateObjectsInRoom(&renderer, &audio, FRAME, &player, GAME_WIDTH, GAME_HEIGHT);
  }

  // A room of the floor set up with the real picture and crates.
  Room makeRoom(Room::RoomType type) {
    // The door flags are north, east, south, west and have to agree with the picture's name: N_SW
    // has no east door.
    Room room(13, type, true, false, true, true);
    std::string picture = "data/Rooms/N_SW.png";
    room.setup(&renderer, &picture);
    return room;
  }

  // A broken crate's drop at (120, 140) over 2000 seeds, rolled by `drop`
  // into the room: nothing 7 times in 10, a coin twice, a heart once, in the
  // order of the roll.
  void expectDropsFollowTheTable(const std::function<void(Room&, KIVO::Sprite*)>& drop) {
    int hearts = 0, coins = 0, nothing = 0;
    for (unsigned seed = 1; seed <= 2000; ++seed) {
      std::srand(seed);
      // Reads the roll in advance. Seeding again below makes the drop code draw the same number,
      // so each outcome can be checked against its roll and not only by frequency.
      const int roll = std::rand() % 10;
      Room room(1, Room::NORMAL, true, false, false, false);
      KIVO::Sprite* sprite = renderer.createRawSprite();
      sprite->xPos(120.0f);
      sprite->yPos(140.0f);
      std::srand(seed);
      drop(room, sprite);
      // The test owns this sprite. The item's position is checked after it is gone, so the item
      // has to hold its own copy of the corner.
      delete sprite;
      if (room.getItems().empty()) {
        // Rolls 0 and 2 to 7 give nothing, 1 gives a heart, and 8 and 9 give a coin.
        EXPECT_TRUE(roll == 0 || (roll >= 2 && roll <= 7));
        ++nothing;
        continue;
      }
      ASSERT_EQ(room.getItems().size(), 1u);
      Item* item = room.getItems()[0];
      EXPECT_EQ(item->itemType(), roll == 1 ? Item::HEART : Item::COIN);
      EXPECT_TRUE(roll == 1 || roll >= 8);
      EXPECT_EQ(spriteOf(item)->xPos(), 120.0f);
      EXPECT_EQ(spriteOf(item)->yPos(), 140.0f);
      (item->itemType() == Item::HEART ? hearts : coins)++;
    }
    // The seeds are fixed, so the tolerance only allows for the generator's spread: 140 to 260
    // hearts in 2000 rolls, 320 to 480 coins and 1320 to 1480 empty drops.
    EXPECT_NEAR(hearts / 2000.0, 0.1, 0.03);
    EXPECT_NEAR(coins / 2000.0, 0.2, 0.04);
    EXPECT_NEAR(nothing / 2000.0, 0.7, 0.04);
  }

  // The axe psycho's arrival, rolled by `arrive`, over 1000 seeds per door
  // layout: one time in five, and only through a door the room has.
  void expectArrivalThroughExistingDoors(const std::function<bool(Room&, AxePsycho&)>& arrive) {
    AxePsycho axe;
    ASSERT_TRUE(axe.setup(&renderer, 0, 0, 92, 92, GAME_WIDTH, GAME_HEIGHT));
    struct Case {
      bool n, e, s, w;
      std::vector<std::pair<float, float>> allowed;
    };
    // Each layout lists the arrival points of its own doors. The east and south points lie 150
    // pixels in from the far edge: 1056 - 150 = 906 and 672 - 150 = 522. The last layout leaves
    // out east, to show that a missing door is not chosen among several.
    const Case cases[] = {
        {true, false, false, false, {{436, 150}}},
        {false, true, false, false, {{906, 336}}},
        {false, false, true, false, {{436, 522}}},
        {false, false, false, true, {{150, 336}}},
        {true, false, true, true, {{436, 150}, {436, 522}, {150, 336}}},
    };
    for (const Case& c : cases) {
      Room room(12, Room::NORMAL, c.n, c.e, c.s, c.w);
      int came = 0;
      for (unsigned seed = 1; seed <= 1000; ++seed) {
        std::srand(seed);
        // The first draw decides whether he comes. The generator is then seeded again so that
        // arrive() sees the same draw.
        const bool comes = std::rand() % 5 == 0;
        std::srand(seed);
        ASSERT_EQ(arrive(room, axe), comes);
        // The same axe psycho serves for all seeds, so without an arrival his sprite may still
        // hold an earlier position and is not checked.
        if (!comes) {
          continue;
        }
        ++came;
        const std::pair<float, float> at = {spriteOf(&axe)->xPos(), spriteOf(&axe)->yPos()};
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), at), c.allowed.end())
            << at.first << ", " << at.second;
      }
      // Accepts 160 to 240 arrivals in 1000 seeds.
      EXPECT_NEAR(came / 1000.0, 0.2, 0.04);
    }
  }

  AudioManager audio;
  Player player;
};

TEST_F(RoomTest, ConstructionSetsIdTypeDoorsAndFlags) {
  // A default room stands for an empty slot: id -1, no doors, and nothing that blocks movement.
  Room empty;
  EXPECT_EQ(empty.getId(), -1);
  EXPECT_EQ(empty.getType(), Room::NORMAL);
  EXPECT_FALSE(empty.getNorth() || empty.getEast() || empty.getSouth() || empty.getWest());
  EXPECT_TRUE(empty.canMove());
  EXPECT_FALSE(empty.found());

  Room room(8, Room::ITEM, true, false, true, false);
  EXPECT_EQ(room.getId(), 8);
  EXPECT_EQ(room.getType(), Room::ITEM);
  EXPECT_TRUE(room.getNorth());
  EXPECT_FALSE(room.getEast());
  EXPECT_TRUE(room.getSouth());
  EXPECT_FALSE(room.getWest());
  // Unlike the empty slot, a real room starts closed and has to be opened with canMove(true).
  EXPECT_FALSE(room.canMove());
  EXPECT_FALSE(room.found());
  room.setType(Room::EXIT);
  room.canMove(true);
  room.found(true);
  EXPECT_EQ(room.getType(), Room::EXIT);
  EXPECT_TRUE(room.canMove());
  EXPECT_TRUE(room.found());
  // Pins the numeric values, so reordering the enum makes this test fail.
  EXPECT_EQ(Room::NORMAL, 0);
  EXPECT_EQ(Room::ITEM, 1);
  EXPECT_EQ(Room::EXIT, 2);
}

TEST_F(RoomTest, SetupPlacesOneToThreeCratesFromItsRandomDraws) {
  for (unsigned seed : {1u, 2u, 3u, 99u, 1234u}) {
    std::srand(seed);
    Room room = makeRoom(Room::NORMAL);
    EXPECT_EQ(picturePath(&room), "data/Rooms/N_SW.png");

    // Repeats the draws setup() made: first the count, 1 to 3, then x and y for each crate.
    // Reading x and y in separate statements fixes their order; x falls in 100 to 549 and y in 100
    // to 349.
    std::srand(seed);
    const int count = std::rand() % 3 + 1;
    const auto crates = room.getObjectsInRoom();
    ASSERT_EQ(static_cast<int>(crates.size()), count);
    for (InteractableObjects* crate : crates) {
      const float x = static_cast<float>(std::rand() % 450 + 100);
      const float y = static_cast<float>(std::rand() % 250 + 100);
      EXPECT_EQ(spriteOf(crate)->xPos(), x);
      EXPECT_EQ(spriteOf(crate)->yPos(), y);
    }
  }
}

TEST_F(RoomTest, PickedUpItemsApplyOnceWithTheirSound) {
  struct Case {
    Item::GameItems kind;
    const char* picture;
    int start_health;
    int coins_after;
    int health_after;
    bool descends;
  };
  // A coin adds 2. A heart heals 20 but stops at 100, so 50 becomes 70 and 95 becomes 100; at full
  // health the heart is still used up and heard.
  const Case cases[] = {
      {Item::COIN, "data/Items/coin.png", 100, 2, 100, false},
      {Item::HEART, "data/Items/heart.png", 50, 0, 70, false},
      {Item::HEART, "data/Items/heart.png", 95, 0, 100, false},
      {Item::HEART, "data/Items/heart.png", 100, 0, 100, false},
      {Item::STAIRCASE, "data/Items/staircase.png", 100, 0, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    soundCounts() = SoundCounts();
    Player walker;
    ASSERT_TRUE(walker.init(&renderer, "/data/Characters/Orrin.png", 0, 0));
    walker.reset(GAME_WIDTH, GAME_HEIGHT);
    // Damage is the way to reach the starting health: for 95 the walker takes 5.
    walker.takeDamage(100 - c.start_health);
    placeAt(&walker, 600.0f, 400.0f);

    Room room(3, Room::ITEM, false, false, true, false);
    room.addItemToRoom(&renderer, c.picture, c.kind, 600.0f, 400.0f);

    int reported = 0;
    // The walker stands on the item for 30 frames, so an effect, sound or floor change that
    // repeated would show in the totals.
    for (int i = 0; i < 30; ++i) {
      reported +=
          room.updateObjectsInRoom(&renderer, &audio, FRAME, &walker, GAME_WIDTH, GAME_HEIGHT) ? 1
                                                                                               : 0;
    }
    EXPECT_EQ(reported, c.descends ? 1 : 0);
    EXPECT_EQ(walker.getCoins(), c.coins_after);
    EXPECT_EQ(walker.getHealth(), c.health_after);
    EXPECT_EQ(soundCounts().coin, c.kind == Item::COIN ? 1 : 0);
    EXPECT_EQ(soundCounts().heart, c.kind == Item::HEART ? 1 : 0);
    EXPECT_EQ(soundCounts().down_a_floor, c.descends ? 1 : 0);
    // The item stays in the room, invisible.
    ASSERT_EQ(room.getItems().size(), 1u);
    EXPECT_FALSE(room.getItems()[0]->isVisible());
    renderer.clearFrame();
    room.renderObjectsInRoom(&renderer);
    EXPECT_EQ(renderer.countSprites(c.picture), 0u);
  }
}

TEST_F(RoomTest, ItemsOutOfReachStayUntouched) {
  Room room(3, Room::ITEM, false, false, true, false);
  room.addItemToRoom(&renderer, "data/Items/coin.png", Item::COIN, 200.0f, 200.0f);
  for (int i = 0; i < 10; ++i) {
    // The player stands at 700, 500 from SetUp(), far from the coin at 200, 200.
    EXPECT_FALSE(frame(room));
  }
  EXPECT_EQ(player.getCoins(), 0);
  EXPECT_TRUE(room.getItems()[0]->isVisible());
  EXPECT_EQ(soundCounts().coin, 0);
}

TEST_F(RoomTest, CratesBreakingTogetherBothRollTheirDropAtTheirCorner) {
  // Find seeds where the room has at least two crates and each of the first
  // two drops something, so the positions of both drops are checked.
  int checked = 0;
  // Stops after three suitable rooms; the final check on the count fails the test if the seeds run
  // out first, so it cannot pass without testing anything.
  for (unsigned seed = 1; seed < 400 && checked < 3; ++seed) {
    std::srand(seed);
    Room room = makeRoom(Room::NORMAL);
    auto crates = room.getObjectsInRoom();
    if (crates.size() < 2) {
      continue;
    }
    // Derives a second seed, so the drop rolls are not a replay of the draws that placed the
    // crates. Unsigned arithmetic wraps without trouble.
    const unsigned drop_seed = seed * 7919u;
    std::srand(drop_seed);
    std::vector<int> rolls;
    for (size_t i = 0; i < crates.size(); ++i) {
      // One roll per crate, in room order. This holds only while the frame rolls its drops in that
      // order with no other draw before or between them.
      rolls.push_back(std::rand() % 10);
    }
    auto drops = [](int roll) { return roll == 1 || roll > 7; };
    if (!drops(rolls[0]) || !drops(rolls[1])) {
      continue;
    }
    ++checked;

    std::vector<std::pair<float, float>> corners;
    for (InteractableObjects* crate : crates) {
      crate->takeDamage(nullptr, 100);
      // Corners are noted before the frame, because the crates leave the room during it and must
      // not be read afterwards.
      corners.push_back({spriteOf(crate)->xPos(), spriteOf(crate)->yPos()});
    }
    placeAt(&player, 900.0f, 150.0f); // far from every drop
    std::srand(drop_seed);
    frame(room);

    EXPECT_TRUE(room.getObjectsInRoom().empty());
    // Counts only the drops found so far, since a third crate may drop nothing and item indexes
    // then lag behind crate indexes.
    size_t item = 0;
    for (size_t i = 0; i < crates.size(); ++i) {
      if (!drops(rolls[i])) {
        continue;
      }
      ASSERT_LT(item, room.getItems().size());
      Item* drop = room.getItems()[item++];
      EXPECT_EQ(drop->itemType(), rolls[i] == 1 ? Item::HEART : Item::COIN);
      EXPECT_EQ(spriteOf(drop)->xPos(), corners[i].first);
      EXPECT_EQ(spriteOf(drop)->yPos(), corners[i].second);
    }
    // No items beyond the expected drops.
    EXPECT_EQ(room.getItems().size(), item);
    // Broken crates are neither drawn nor offered as targets any more.
    EXPECT_EQ(room.getEnemies(true).size(), 0u);
    renderer.clearFrame();
    room.renderObjectsInRoom(&renderer);
    EXPECT_EQ(renderer.countSprites("data/Objects/crate2.png"), 0u);
    EXPECT_EQ(renderer.countSprites("data/Objects/crate3.png"), 0u);
  }
  EXPECT_EQ(checked, 3);
}

TEST_F(RoomTest, DropRollsFollowTheTable) {
  // Passes the result of the roll straight to the room, so addItemToRoom() also has to cope with
  // rolls that give nothing.
  expectDropsFollowTheTable([&](Room& room, KIVO::Sprite* sprite) {
    room.addItemToRoom(CrateLoot::drop(&renderer, sprite));
  });
}

TEST_F(RoomTest, DropRollsFollowTheTableThroughTheRoom) {
  expectDropsFollowTheTable(
      [&](Room& room, KIVO::Sprite* sprite) { room.chanceForItem(&renderer, sprite); });
}

TEST_F(RoomTest, DeadEnemiesAreRemovedAndSurvivorsKeepTheirOrder) {
  Room room(6, Room::NORMAL, true, true, true, true);
  for (int i = 0; i < 4; ++i) {
    room.addDemonToRoom(&renderer, 150.0f + 100.0f * i, 150.0f);
    room.addGhostToRoom(&renderer, 150.0f + 100.0f * i, 450.0f);
  }
  // Copies of the lists, so the original order is still known after the room drops its dead. Later
  // checks compare only the survivors' pointers.
  const std::vector<Demon*> demons = room.getDemons();
  const std::vector<Ghost*> ghosts = room.getGhosts();
  demons[0]->takeDamage(nullptr, 100);
  // Damage beyond the remaining health counts as death too: demons die at 100 and ghosts at 50.
  demons[2]->takeDamage(nullptr, 150);
  ghosts[1]->takeDamage(nullptr, 50);
  ghosts[3]->takeDamage(nullptr, 60);
  demons[3]->takeDamage(nullptr, 99); // one point left: stays

  frame(room);
  EXPECT_EQ(room.getDemons(), (std::vector<Demon*>{demons[1], demons[3]}));
  EXPECT_EQ(room.getGhosts(), (std::vector<Ghost*>{ghosts[0], ghosts[2]}));
  EXPECT_EQ(room.getEnemies(false),
            (std::vector<GameObject*>{demons[1], demons[3], ghosts[0], ghosts[2]}));
}

TEST_F(RoomTest, EnemyListHoldsDemonsGhostsThenCratesWhenAsked) {
  std::srand(4);
  Room room = makeRoom(Room::NORMAL);
  // The ghost is added before the demon, so the expected order shows grouping by kind and not
  // order of arrival.
  room.addGhostToRoom(&renderer, 300.0f, 300.0f);
  room.addDemonToRoom(&renderer, 200.0f, 200.0f);
  const auto crates = room.getObjectsInRoom();
  std::vector<GameObject*> expected = {room.getDemons()[0], room.getGhosts()[0]};
  EXPECT_EQ(room.getEnemies(false), expected);
  for (InteractableObjects* crate : crates) {
    expected.push_back(crate);
  }
  EXPECT_EQ(room.getEnemies(true), expected);
}

TEST_F(RoomTest, AxePsychoOnlyEntersThroughAnExistingDoor) {
  expectArrivalThroughExistingDoors([](Room& room, AxePsycho& axe) {
    // rollArrival() is given the doors in the order north, east, south, west.
    const bool doors[4] = {room.getNorth(), room.getEast(), room.getSouth(), room.getWest()};
    return axe.rollArrival(doors, GAME_WIDTH, GAME_HEIGHT);
  });
}

TEST_F(RoomTest, AxePsychoOnlyEntersThroughAnExistingDoorThroughTheRoom) {
  expectArrivalThroughExistingDoors(
      [](Room& room, AxePsycho& axe) { return room.axeManPresent(&axe, GAME_WIDTH, GAME_HEIGHT); });
}

TEST_F(RoomTest, BrokenCrateCarriedByAGhostStaysValidUntilLetGo) {
  // The ghost seizes the only crate; the crate breaks while carried. It must
  // leave the room at once and be freed only when the ghost lets go (or is
  // destroyed). AddressSanitizer reports any use after free or leak here.
  for (bool kill_ghost : {false, true}) {
    SCOPED_TRACE(kill_ghost ? "ghost dies" : "ghost lets go");
    std::srand(11);
    Room room(12, Room::NORMAL, true, false, false, false);
    std::string picture = "data/Rooms/N___.png";
    room.setup(&renderer, &picture);
    // Setup may place up to three crates. The surplus is broken one at a time, with a frame after
    // each so the list shrinks and back() is a crate not yet broken.
    while (room.getObjectsInRoom().size() > 1) {
      room.getObjectsInRoom().back()->takeDamage(nullptr, 100);
      frame(room);
    }
    ASSERT_EQ(room.getObjectsInRoom().size(), 1u);
    InteractableObjects* crate = room.getObjectsInRoom()[0];
    room.addGhostToRoom(&renderer, 800.0f, 500.0f);
    Ghost* ghost = room.getGhosts()[0];
    // The player is moved away from the ghost and stays there while it works.
    placeAt(&player, 950.0f, 130.0f);

    frame(room);
    // One frame is enough for the ghost to seize the crate; the rest of the test depends on it.
    ASSERT_TRUE(crate->isGrabbed());
    EXPECT_EQ(ghost->grabbedObject(), crate);
    crate->takeDamage(nullptr, 100);
    // The room gives up the broken crate in this frame while the ghost still points to it, so
    // freeing it now would leave the ghost with a dangling pointer.
    frame(room);
    EXPECT_TRUE(room.getObjectsInRoom().empty());
    if (kill_ghost) {
      // Exactly the ghost's full health; removing the ghost must also release the crate it holds.
      ghost->takeDamage(nullptr, 50);
      frame(room);
      EXPECT_TRUE(room.getGhosts().empty());
    } else {
      // Let it be carried to its drop point, well within a minute.
      for (int i = 0; i < 3600 && ghost->grabbedObject() != nullptr; ++i) {
        // The loop is bounded, so a ghost that does not let go fails the check below instead of
        // hanging the test. From here on the crate may be freed, so only the ghost's pointer is
        // looked at.
        frame(room);
      }
      EXPECT_EQ(ghost->grabbedObject(), nullptr);
      // The ghost never seizes a broken crate again.
      for (int i = 0; i < 60; ++i) {
        frame(room);
        EXPECT_EQ(ghost->grabbedObject(), nullptr);
      }
    }
  }
}
