/*
 * Generates floors on a 5x5 grid from seeded std::rand() sequences and checks them in three ways:
 * against rules for the finished grid, against a replay of the random draws, and on small floors
 * with few rooms or few pictures. Cells are addressed by the flat ID row * 5 + column, so the
 * start at (2, 2) is 12 and an empty cell reports ID -1. Several checks run twice with the same
 * table or helper, once against FloorGenerator and once through Map. The random state is global,
 * so where draws are predicted std::srand must come right before the call under test; one extra
 * draw shifts all later values.
 */
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/FileIO.h>

#include "SceneObjects/Enemies/Demon.h"
#include "SceneObjects/Enemies/Ghost.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Item.h"
#include "WorldTestSupport.h"
#include "map/Map.h"
#include "support/GameDataTest.h"
#include "support/TempDataFolder.h"

using namespace kivotest;

namespace {
struct RoomNameCase {
  const char* name;
  const char* required;
  bool matches;
};

// In a requirement a letter demands that door, '_' demands that there is none and '*' accepts
// both. What follows the fourth character of the name does not count, so "NE_W2.png" fits "N*_W",
// while "NESW.png" fails it because of the S where '_' stands. Names shorter than four characters
// never match, not even "N_S" against "N***".
const RoomNameCase ROOM_NAME_CASES[] = {
    {"NESW.png", "NESW", true},  {"NESW.png", "****", true},  {"NESW.png", "N*_W", false},
    {"N__W.png", "N*_W", true},  {"NE_W.png", "N*_W", true},  {"NE_W2.png", "N*_W", true},
    {"_E_W.png", "N*_W", false}, {"N_SW.png", "N*_W", false}, {"___W.png", "___W", true},
    {"___W.png", "____", false}, {"n___.png", "N***", false}, {"N_S", "N***", false},
    {"", "****", false},         {"N_S_.png", "N_S_", true},  {"N_S_x", "N_S_", true},
};

// The room at a cell in the generated grid, or null for an empty cell.
Room* cell(Map& map, int row, int column) {
  // The bounds must be tested before the flat index is built, because a column outside the grid
  // would land in another row: (1, -1) gives 1 * 5 - 1 = 4, the last cell of row 0.
  if (row < 0 || row > 4 || column < 0 || column > 4) {
    return nullptr;
  }
  Room* room = map.getRoom(row * 5 + column);
  return room->getId() == -1 ? nullptr : room;
}

// Rooms in the order the breadth-first growth must have created them,
// worked out from the finished grid alone.
std::vector<int> creationOrder(Map& map) {
  std::vector<int> order;
  // The start counts as created from the beginning and is left out of the returned order, so a
  // complete floor gives one entry less than it has rooms.
  std::set<int> created = {12};
  // The start's neighbours are queued west, north, east, south (11, 7, 13, 17), whereas later
  // rooms queue theirs north, east, south, west. Both orders decide which room comes last, and
  // that room must be the exit.
  std::deque<std::pair<int, int>> queue = {{2, 1}, {1, 2}, {2, 3}, {3, 2}};
  while (!queue.empty()) {
    auto [row, column] = queue.front();
    queue.pop_front();
    const int id = row * 5 + column;
    // Several rooms can queue the same cell before it is reached; the first visit counts and later
    // ones are dropped.
    if (created.count(id)) {
      continue;
    }
    Room* room = cell(map, row, column);
    if (room == nullptr) {
      order.push_back(-1); // a queued cell was left empty: reported by the caller
      continue;
    }
    created.insert(id);
    order.push_back(id);
    const std::pair<bool, std::pair<int, int>> sides[] = {
        {room->getNorth(), {row - 1, column}},
        {room->getEast(), {row, column + 1}},
        {room->getSouth(), {row + 1, column}},
        {room->getWest(), {row, column - 1}},
    };
    for (const auto& [door, next] : sides) {
      if (door && !created.count(next.first * 5 + next.second)) {
        queue.push_back(next);
      }
    }
  }
  return order;
}

int countItems(Room* room, Item::GameItems kind) {
  int count = 0;
  for (Item* item : room->getItems()) {
    count += item->itemType() == kind ? 1 : 0;
  }
  return count;
}

// Exact comparison is enough here, because the allowed positions are small whole numbers, which a
// float holds without rounding.
bool isOneOf(float value, std::initializer_list<float> allowed) {
  for (float option : allowed) {
    if (value == option) {
      return true;
    }
  }
  return false;
}

// Checks every rule a generated floor must follow; returns the number of
// failures so a long seed loop can stop at the first bad floor.
int checkFloor(Map& map, unsigned seed) {
  // HasFailure() tells whether the running test has failed at all, not how often. The result is
  // therefore 1 for a floor that brings the first failure, however many checks it breaks, and 0
  // when the test had already failed before, as 1 - 1 = 0.
  const int failures_before = ::testing::Test::HasFailure() ? 1 : 0;
  SCOPED_TRACE("seed " + std::to_string(seed));

  Room* start = cell(map, 2, 2);
  // The checks here are non-fatal, with an explicit return where a null would be dereferenced,
  // because the ASSERT macros need a function that returns void.
  EXPECT_NE(start, nullptr);
  if (start == nullptr) {
    return 1;
  }
  EXPECT_EQ(start->getId(), 12);
  EXPECT_EQ(picturePath(start), "data/Rooms/NESW.png");
  EXPECT_TRUE(start->canMove());
  EXPECT_TRUE(start->found());
  EXPECT_EQ(start->getType(), Room::NORMAL);
  // The start has all four doors, so the cells north, west, east and south of it must be filled.
  // This is also why a floor has at least five rooms.
  for (int id : {7, 11, 13, 17}) {
    EXPECT_NE(map.getRoom(id)->getId(), -1) << "neighbour " << id;
  }
  EXPECT_EQ(map.currentRoomId(), 12);

  int room_count = 0;
  int exits = 0;
  std::vector<int> item_rooms;
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 5; ++column) {
      const int id = row * 5 + column;
      Room* room = cell(map, row, column);
      if (room == nullptr) {
        EXPECT_EQ(map.getRoom(id)->getId(), -1);
        continue;
      }
      ++room_count;
      EXPECT_EQ(room->getId(), id);

      // No door to the outside, every door matched by the neighbour.
      EXPECT_FALSE(row == 0 && room->getNorth()) << id;
      EXPECT_FALSE(row == 4 && room->getSouth()) << id;
      EXPECT_FALSE(column == 0 && room->getWest()) << id;
      EXPECT_FALSE(column == 4 && room->getEast()) << id;
      // Beyond the border cell() gives null, so the comparisons below expect no door there without
      // a special case for edge rooms.
      Room* north = cell(map, row - 1, column);
      Room* east = cell(map, row, column + 1);
      Room* south = cell(map, row + 1, column);
      Room* west = cell(map, row, column - 1);
      // Equality checks both directions: a door that the neighbour does not answer fails, and so
      // does a wall where the neighbour has a door.
      EXPECT_EQ(room->getNorth(), north != nullptr && north->getSouth()) << id;
      EXPECT_EQ(room->getEast(), east != nullptr && east->getWest()) << id;
      EXPECT_EQ(room->getSouth(), south != nullptr && south->getNorth()) << id;
      EXPECT_EQ(room->getWest(), west != nullptr && west->getEast()) << id;

      // The picture's name states the doors.
      const std::string picture = picturePath(room);
      EXPECT_EQ(picture.rfind("data/Rooms/", 0), 0u) << picture;
      // The prefix "data/Rooms/" is 11 characters long, so the door letters sit at 11 to 14 and 15
      // is the shortest length that holds all four.
      if (picture.size() >= 15) {
        const std::string doors = picture.substr(11, 4);
        EXPECT_EQ(doors[0] == 'N', room->getNorth()) << picture;
        EXPECT_EQ(doors[1] == 'E', room->getEast()) << picture;
        EXPECT_EQ(doors[2] == 'S', room->getSouth()) << picture;
        EXPECT_EQ(doors[3] == 'W', room->getWest()) << picture;
      }
      if (id != 12) {
        EXPECT_FALSE(room->canMove()) << id;
        EXPECT_FALSE(room->found()) << id;
      }

      // Crates.
      const auto crates = room->getObjectsInRoom();
      EXPECT_GE(crates.size(), 1u);
      EXPECT_LE(crates.size(), 3u);
      for (InteractableObjects* crate : crates) {
        KIVO::Sprite* sprite = spriteOf(crate);
        EXPECT_NE(sprite, nullptr);
        if (sprite) {
          // These are the limits of rand() % 450 + 100 across and rand() % 250 + 100 down, the
          // draws replayed in the draw-for-draw test: 100 + 449 = 549 and 100 + 249 = 349.
          EXPECT_GE(sprite->xPos(), 100.0f);
          EXPECT_LE(sprite->xPos(), 549.0f);
          EXPECT_GE(sprite->yPos(), 100.0f);
          EXPECT_LE(sprite->yPos(), 349.0f);
        }
      }

      // Enemies only in ordinary rooms other than the start.
      const bool fights = id != 12 && room->getType() == Room::NORMAL;
      const size_t demons = room->getDemons().size();
      const size_t ghosts = room->getGhosts().size();
      if (fights) {
        EXPECT_GE(demons, 1u) << id;
        EXPECT_LE(demons, 2u) << id;
        EXPECT_LE(ghosts, 1u) << id;
      } else {
        EXPECT_EQ(demons, 0u) << id;
        EXPECT_EQ(ghosts, 0u) << id;
      }
      for (GameObject* enemy : room->getEnemies(false)) {
        KIVO::Sprite* sprite = spriteOf(enemy);
        if (sprite) {
          // The range follows from rand() % 852 + 102 and rand() % 436 + 118, whose largest values
          // are 102 + 851 = 953 and 118 + 435 = 553.
          EXPECT_GE(sprite->xPos(), 102.0f);
          EXPECT_LE(sprite->xPos(), 953.0f);
          EXPECT_GE(sprite->yPos(), 118.0f);
          EXPECT_LE(sprite->yPos(), 553.0f);
        }
      }

      switch (room->getType()) {
      case Room::EXIT:
        ++exits;
        EXPECT_EQ(room->getItems().size(), 1u);
        EXPECT_EQ(countItems(room, Item::STAIRCASE), 1);
        // The size check above does not stop the function, so an empty list must be caught before
        // its first element is read.
        if (!room->getItems().empty()) {
          KIVO::Sprite* stairs = spriteOf(room->getItems()[0]);
          EXPECT_NE(stairs, nullptr);
          if (stairs) {
            EXPECT_EQ(stairs->xPos(), 528.0f);
            EXPECT_EQ(stairs->yPos(), 336.0f);
          }
        }
        break;
      case Room::ITEM:
        item_rooms.push_back(id);
        // There is no lower limit: a draw of no coins and no heart is valid and leaves an item
        // room empty.
        EXPECT_LE(countItems(room, Item::COIN), 3);
        EXPECT_LE(countItems(room, Item::HEART), 1);
        EXPECT_EQ(countItems(room, Item::STAIRCASE), 0);
        for (Item* item : room->getItems()) {
          KIVO::Sprite* sprite = spriteOf(item);
          EXPECT_NE(sprite, nullptr);
          if (sprite == nullptr) {
            continue;
          }
          // The positions come from (rand() & 336) + 96. As 336 is 256 + 64 + 16, the mask can
          // give 0, 16, 64, 80, 256, 272, 320 or 336, and adding 96 gives the eight values listed.
          // For y the mask 144 = 128 + 16 leaves four.
          EXPECT_TRUE(isOneOf(sprite->xPos(), {96, 112, 160, 176, 352, 368, 416, 432}))
              << sprite->xPos();
          EXPECT_TRUE(isOneOf(sprite->yPos(), {96, 112, 224, 240})) << sprite->yPos();
        }
        break;
      default:
        EXPECT_TRUE(room->getItems().empty()) << id;
        break;
      }
    }
  }
  EXPECT_GE(room_count, 5);
  EXPECT_LE(room_count, 25);
  EXPECT_EQ(exits, 1);

  // Item rooms are still part of this number, since they are made out of ordinary rooms. The
  // smallest floor of five rooms leaves three, so there the upper limit is 3 instead of 4, and the
  // minimum of two can still be met.
  const int ordinary = room_count - 2; // without the start and the exit
  EXPECT_GE(item_rooms.size(), 2u);
  EXPECT_LE(static_cast<int>(item_rooms.size()), std::min(4, ordinary));
  EXPECT_EQ(std::count(item_rooms.begin(), item_rooms.end(), 12), 0);

  const std::vector<int> order = creationOrder(map);
  EXPECT_EQ(std::count(order.begin(), order.end(), -1), 0) << "a door leads to an empty cell";
  // The order leaves out the start, hence the + 1. A room that no chain of doors connects to the
  // start is missing from the order and makes the sum too small.
  EXPECT_EQ(static_cast<int>(order.size()) + 1, room_count) << "unreachable rooms";
  if (!order.empty()) {
    // The room created last becomes the exit, so the rebuilt order predicts which one it is.
    EXPECT_EQ(map.getRoom(order.back())->getType(), Room::EXIT);
  }

  // The minimap holds one cell per room in increasing ID order.
  const std::vector<int>& ids = map.miniMapPlan().ids();
  EXPECT_EQ(static_cast<int>(ids.size()), room_count);
  EXPECT_EQ(map.miniMapPlan().cells().size(), ids.size());
  for (size_t i = 1; i < ids.size(); ++i) {
    EXPECT_LT(ids[i - 1], ids[i]);
  }
  return (::testing::Test::HasFailure() ? 1 : 0) - failures_before;
}
} // namespace

class FloorGenerationTest : public kivotest::GameDataTest {
protected:
  // The side requirements around a lone starting room, as `need` gives them
  // (the side, then the cell's row and column).
  void expectSideRequirements(const std::function<std::string(DoorSide::Index, int, int)>& need) {
    // Around the centre every side must have a door facing the start.
    EXPECT_EQ(need(DoorSide::SOUTH, 1, 2), "S");
    EXPECT_EQ(need(DoorSide::NORTH, 3, 2), "N");
    EXPECT_EQ(need(DoorSide::EAST, 2, 1), "E");
    EXPECT_EQ(need(DoorSide::WEST, 2, 3), "W");
    // Empty neighbours leave a side free; the border never has a door.
    EXPECT_EQ(need(DoorSide::NORTH, 1, 2), "*");
    EXPECT_EQ(need(DoorSide::NORTH, 0, 3), "_");
    EXPECT_EQ(need(DoorSide::WEST, 3, 0), "_");
    EXPECT_EQ(need(DoorSide::EAST, 3, 4), "_");
    EXPECT_EQ(need(DoorSide::SOUTH, 4, 1), "_");

    // A neighbour without the facing door forbids one.
    *map->getRoom(6) = Room(6, Room::NORMAL, true, false, false, false);
    EXPECT_EQ(need(DoorSide::WEST, 1, 2), "_");
    EXPECT_EQ(need(DoorSide::SOUTH, 0, 1), "S");
    EXPECT_EQ(need(DoorSide::EAST, 1, 0), "_");
  }

  // Only two ordinary rooms beside the start: a draw of 3 or 4 item rooms
  // must not search forever. `generator` is the floor's generator or the
  // floor itself, which hands the same calls on.
  template <class Generator> void expectFewerItemRooms(Generator& generator) {
    int capped = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
      // Making the starting room empties the grid, so item rooms from the previous seed do not add
      // to this one's count.
      generator.generateStartingRoom(&renderer);
      generator.generateNewRoom(&renderer, 2, 1);
      generator.generateNewRoom(&renderer, 2, 3);
      // The seed is set twice: first to read the count that generateItemRooms will draw, 2 to 4,
      // then to give it the same sequence. This has to happen after the rooms are made, so that
      // draws made there do not shift the prediction.
      std::srand(seed);
      const int wanted = std::rand() % 3 + 2;
      std::srand(seed);
      generator.generateItemRooms(&renderer, GAME_WIDTH / 2, GAME_HEIGHT / 2);
      int item_rooms = 0;
      for (int id = 0; id < 25; ++id) {
        item_rooms += map->getRoom(id)->getType() == Room::ITEM ? 1 : 0;
      }
      // Rooms 11 and 13 are the only candidates, so a draw of 4 must still end with 2. The start
      // is NORMAL as well and must not be used to fill the gap.
      EXPECT_EQ(item_rooms, std::min(wanted, 2)) << "seed " << seed;
      EXPECT_EQ(map->getRoom(12)->getType(), Room::NORMAL);
      capped += wanted > 2 ? 1 : 0;
    }
    // Guards the test itself: if no seed drew 3 or 4, the capped case would never have run and the
    // loop would prove nothing about it.
    EXPECT_GT(capped, 0) << "no seed asked for more item rooms than there are";
  }

  std::unique_ptr<Map> map = std::make_unique<Map>();
};

struct RoomPictureNameCase {
  const char* name;
  bool picture;
};
// Each of the first four characters must be '_' or the letter of its own position, in upper case.
// "ENSW.png" has the right letters in the wrong places and fails, "NES" is too short, and after
// the pattern even a line break is accepted.
const RoomPictureNameCase ROOM_PICTURE_NAME_CASES[] = {
    {"NESW.png", true},    {"____.png", true},   {"N_S_2.png", true},  {"_E_W", true},
    {"N_S_\nx.png", true}, {"NOTES.txt", false}, {".DS_Store", false}, {"Thumbs.db", false},
    {"README.txt", false}, {"extras", false},    {"NES", false},       {"", false},
    {"nesw.png", false},   {"ENSW.png", false},  {"NESX.png", false},  {"N_S-.png", false},
};

TEST(RoomNameTest, MatchesRequirementCharacterByCharacter) {
  for (const RoomNameCase& c : ROOM_NAME_CASES) {
    EXPECT_EQ(FloorGenerator::checkRoomName(c.name, c.required), c.matches)
        << c.name << " against " << c.required;
  }
}

TEST(RoomNameTest, MatchesRequirementCharacterByCharacterThroughTheMap) {
  for (const RoomNameCase& c : ROOM_NAME_CASES) {
    EXPECT_EQ(Map::checkRoomName(c.name, c.required), c.matches)
        << c.name << " against " << c.required;
  }
}

TEST(RoomNameTest, OnlyNamesStartingWithADoorPatternAreRoomPictures) {
  for (const RoomPictureNameCase& c : ROOM_PICTURE_NAME_CASES) {
    EXPECT_EQ(FloorGenerator::isRoomPictureName(c.name), c.picture) << c.name;
  }
}

TEST(RoomNameTest, OnlyNamesStartingWithADoorPatternAreRoomPicturesThroughTheMap) {
  for (const RoomPictureNameCase& c : ROOM_PICTURE_NAME_CASES) {
    EXPECT_EQ(Map::isRoomPictureName(c.name), c.picture) << c.name;
  }
}

TEST_F(FloorGenerationTest, StrayFilesInTheRoomFolderAreNeverChosen) {
  // Each stray is a loadable picture, so only its name keeps it out; several
  // start with a door letter and would fit some requirements by position.
  kivotest::TempDataFolder strays;
  const char* const names[] = {"Rooms/NOTES.txt", "Rooms/N_xx.png",  "Rooms/_EXTRA.png",
                               "Rooms/.DS_Store", "Rooms/Thumbs.db", "Rooms/extras/NESW.png",
                               "Rooms/README.txt"};
  for (const char* name : names) {
    ASSERT_TRUE(strays.writePng(name, 4, 4));
  }
  ASSERT_TRUE(strays.mount(false));
  // Makes sure the strays really show up in the folder listing. If both lists were equally long,
  // the seeds below would pass without testing anything.
  ASSERT_GT(KIVO::FILEIO::enumerateFiles("data/Rooms").size(),
            FloorGenerator::roomPictureNames().size());

  CachingRenderer fast_renderer;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::srand(seed);
    map->generateRooms(&fast_renderer, GAME_WIDTH, GAME_HEIGHT);
    for (int id = 0; id < 25; ++id) {
      Room* room = map->getRoom(id);
      if (room->getId() == -1) {
        continue;
      }
      const std::string picture = picturePath(room);
      // Must be fatal, because substr(11) below throws when the path is shorter than the folder
      // prefix.
      ASSERT_EQ(picture.rfind("data/Rooms/", 0), 0u) << "seed " << seed << ": " << picture;
      EXPECT_TRUE(FloorGenerator::isRoomPictureName(picture.substr(11)))
          << "seed " << seed << ": " << picture;
    }
  }
}

TEST_F(FloorGenerationTest, SideRequirementsFollowTheBorderAndTheNeighbours) {
  map->floorGenerator().generateStartingRoom(&renderer);
  expectSideRequirements([&](DoorSide::Index side, int row, int column) {
    return map->floorGenerator().needDoor(side, row, column);
  });
}

TEST_F(FloorGenerationTest, SideRequirementsFollowTheBorderAndTheNeighboursThroughTheMap) {
  map->generateStartingRoom(&renderer);
  expectSideRequirements([&](DoorSide::Index side, int row, int column) {
    // Map has one function per side instead of a side argument, so the side is translated here;
    // WEST takes the default branch, which also gives every path a return value.
    switch (side) {
    case DoorSide::NORTH:
      return map->needNorthDoor(row, column);
    case DoorSide::EAST:
      return map->needEastDoor(row, column);
    case DoorSide::SOUTH:
      return map->needSouthDoor(row, column);
    default:
      return map->needWestDoor(row, column);
    }
  });
}

TEST_F(FloorGenerationTest, TenThousandSeedsFollowEveryRule) {
  ASSERT_FALSE(KIVO::FILEIO::enumerateFiles("data/Rooms").empty());
  CachingRenderer fast_renderer;
  for (unsigned seed = 1; seed <= 10000; ++seed) {
    // Seeding per floor rather than once means that a reported seed is enough to draw the bad
    // floor again without the ones before it.
    std::srand(seed);
    map->generateRooms(&fast_renderer, GAME_WIDTH, GAME_HEIGHT);
    if (checkFloor(*map, seed) != 0) {
      break;
    }
  }
}

// Replays the generator's fixed order of random draws beside it and
// compares every placement, for a pinned seed and a few others.
TEST_F(FloorGenerationTest, SameSeedGivesTheSameFloorDrawForDraw) {
  // The order of this listing matters as well as its contents, because the generator's picture
  // draw is an index into the matching names in listing order.
  const std::vector<std::string> listing = KIVO::FILEIO::enumerateFiles("data/Rooms");
  ASSERT_FALSE(listing.empty());

  for (unsigned seed : {20261215u, 1u, 77u, 4242u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::srand(seed);
    map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
    // This draw marks where generation left the random sequence. The replay ends with the same
    // comparison, which shows whether it used the same number of draws.
    const int next_after_generation = std::rand();

    std::srand(seed);
    // The order is the count, then x and y for each crate. On a wrong count the ASSERT leaves this
    // lambda but not the test, so the position draws are skipped and later mismatches may just
    // follow from that.
    auto expectCrates = [](Room* room) {
      const int count = std::rand() % 3 + 1;
      const auto crates = room->getObjectsInRoom();
      ASSERT_EQ(static_cast<int>(crates.size()), count) << "room " << room->getId();
      for (InteractableObjects* crate : crates) {
        const int x = std::rand() % 450 + 100;
        const int y = std::rand() % 250 + 100;
        EXPECT_EQ(spriteOf(crate)->xPos(), static_cast<float>(x));
        EXPECT_EQ(spriteOf(crate)->yPos(), static_cast<float>(y));
      }
    };
    expectCrates(map->getRoom(12));

    // Breadth-first growth, choosing a picture from the listing.
    int doors[25][4] = {};
    bool made[25] = {};
    made[12] = true;
    for (int side = 0; side < 4; ++side) {
      doors[12][side] = 1;
    }
    std::deque<std::pair<int, int>> queue = {{2, 1}, {1, 2}, {2, 3}, {3, 2}};
    int last = 12;
    while (!queue.empty()) {
      auto [row, column] = queue.front();
      queue.pop_front();
      const int id = row * 5 + column;
      // A repeated cell is skipped before anything is drawn, so duplicates in the queue do not
      // shift the sequence.
      if (made[id]) {
        continue;
      }
      // `facing` is the neighbour's door that looks back at this cell, such as 2 (south) for the
      // neighbour to the north. The first cell, (2, 1), has only the start beside it, to the east,
      // and so gets "*E**".
      auto need = [&](int r, int c, int facing, char letter) {
        if (r < 0 || r > 4 || c < 0 || c > 4)
          return '_';
        if (!made[r * 5 + c])
          return '*';
        return doors[r * 5 + c][facing] ? letter : '_';
      };
      std::string required = {need(row - 1, column, 2, 'N'), need(row, column + 1, 3, 'E'),
                              need(row + 1, column, 0, 'S'), need(row, column - 1, 1, 'W')};
      std::vector<std::string> possible;
      for (const std::string& name : listing) {
        if (FloorGenerator::checkRoomName(name, required)) {
          possible.push_back(name);
        }
      }
      // Has to stop the test, since the modulo below would otherwise divide by zero.
      ASSERT_FALSE(possible.empty()) << required;
      const std::string name = possible[static_cast<unsigned>(std::rand()) % possible.size()];
      Room* room = map->getRoom(id);
      ASSERT_EQ(room->getId(), id);
      EXPECT_EQ(picturePath(room), "data/Rooms/" + name);
      made[id] = true;
      last = id;
      for (int side = 0; side < 4; ++side) {
        doors[id][side] = name[side] == "NESW"[side] ? 1 : 0;
      }
      // A room's crates are drawn right after its picture and before the next cell leaves the
      // queue; replaying them in a later pass would mix up the draws.
      expectCrates(room);
      const int next[4][2] = {
          {row - 1, column}, {row, column + 1}, {row + 1, column}, {row, column - 1}};
      for (int side = 0; side < 4; ++side) {
        const int r = next[side][0];
        const int c = next[side][1];
        // Cells that are already queued but not yet made are queued again. The check on leaving
        // the queue sorts them out.
        if (doors[id][side] && r >= 0 && r < 5 && c >= 0 && c < 5 && !made[r * 5 + c]) {
          queue.push_back({r, c});
        }
      }
    }
    EXPECT_EQ(map->getRoom(last)->getType(), Room::EXIT);

    // Item rooms: the count, then per room its choice, coins and hearts.
    // A drawn room is taken when it is still ordinary at that moment; any
    // such room must therefore have ended up as an item room.
    int ordinary = 0;
    for (int id = 0; id < 25; ++id) {
      ordinary += made[id] && id != 12 && id != last ? 1 : 0;
    }
    // The count is drawn even when it is then cut down to the rooms available, so the draw is used
    // up in either case.
    const int item_rooms = std::min(std::rand() % 3 + 2, ordinary);
    bool taken[25] = {};
    auto still_ordinary = [&](int id) { return id != 12 && made[id] && id != last && !taken[id]; };
    for (int i = 0; i < item_rooms; ++i) {
      // Starting from 12, which never qualifies, forces at least one draw. Rejected IDs use up
      // draws too and must be repeated here. The loop can end because item_rooms is at most the
      // number of ordinary rooms, so one is still free on each pass.
      int id = 12;
      while (!still_ordinary(id)) {
        id = std::rand() % 25;
      }
      taken[id] = true;
      ASSERT_EQ(map->getRoom(id)->getType(), Room::ITEM) << "room " << id;
      const auto& items = map->getRoom(id)->getItems();
      size_t index = 0;
      const int coins = std::rand() & 3;
      for (int coin = 0; coin < coins; ++coin, ++index) {
        // Items draw y before x, the reverse of crates and enemies. Swapping the two lines would
        // compare each coordinate with the other's draw.
        const int y = (std::rand() & 144) + 96;
        const int x = (std::rand() & 336) + 96;
        ASSERT_LT(index, items.size());
        EXPECT_EQ(items[index]->itemType(), Item::COIN);
        EXPECT_EQ(spriteOf(items[index])->xPos(), static_cast<float>(x));
        EXPECT_EQ(spriteOf(items[index])->yPos(), static_cast<float>(y));
      }
      // Hearts are drawn after all coins and stored behind them in the same list, which is why the
      // index runs on from the coin loop.
      const int hearts = std::rand() & 1;
      for (int heart = 0; heart < hearts; ++heart, ++index) {
        const int y = (std::rand() & 144) + 96;
        const int x = (std::rand() & 336) + 96;
        ASSERT_LT(index, items.size());
        EXPECT_EQ(items[index]->itemType(), Item::HEART);
        EXPECT_EQ(spriteOf(items[index])->xPos(), static_cast<float>(x));
        EXPECT_EQ(spriteOf(items[index])->yPos(), static_cast<float>(y));
      }
      EXPECT_EQ(items.size(), static_cast<size_t>(coins + hearts));
    }

    // Enemies, room by room in ID order: x first, then y.
    for (int id = 0; id < 25; ++id) {
      Room* room = map->getRoom(id);
      if (room->getId() == -1 || id == 12 || room->getType() != Room::NORMAL) {
        continue;
      }
      // Within a room the demon count and all demon positions are drawn before the ghost count, so
      // the ghosts depend on how many demons there were.
      const int demon_count = std::rand() % 2 + 1;
      ASSERT_EQ(static_cast<int>(room->getDemons().size()), demon_count);
      for (Demon* demon : room->getDemons()) {
        const int x = std::rand() % 852 + 102;
        const int y = std::rand() % 436 + 118;
        EXPECT_EQ(spriteOf(demon)->xPos(), static_cast<float>(x));
        EXPECT_EQ(spriteOf(demon)->yPos(), static_cast<float>(y));
      }
      const int ghost_count = std::rand() % 2;
      ASSERT_EQ(static_cast<int>(room->getGhosts().size()), ghost_count);
      for (Ghost* ghost : room->getGhosts()) {
        const int x = std::rand() % 852 + 102;
        const int y = std::rand() % 436 + 118;
        EXPECT_EQ(spriteOf(ghost)->xPos(), static_cast<float>(x));
        EXPECT_EQ(spriteOf(ghost)->yPos(), static_cast<float>(y));
      }
    }
    // Nothing else drew from the generator.
    EXPECT_EQ(std::rand(), next_after_generation);
  }
}

TEST_F(FloorGenerationTest, StartingRoomEnemiesAndPictureListThroughTheMap) {
  std::srand(kivotest::FIXED_SEED);
  map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
  map->getCurrentRoom()->canMove(true);
  ASSERT_TRUE(map->moveEast());
  ASSERT_EQ(map->currentRoomId(), 13);
  // A new starting room brings the player back to the centre of an empty floor.
  map->generateStartingRoom(&renderer);
  EXPECT_EQ(map->currentRoomId(), 12);
  EXPECT_EQ(map->getRoom(13)->getId(), -1);
  EXPECT_TRUE(map->getCurrentRoom()->found());
  EXPECT_TRUE(map->getCurrentRoom()->canMove());

  // Enemies go only into the ordinary rooms other than the start, drawn in order.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::srand(seed);
    // Room 11 is the first ordinary room in ID order, so the first draw after seeding is its demon
    // count. The seed is set again before generateEnemies because making the rooms may draw as
    // well.
    const int demons = std::rand() % 2 + 1;
    Map fresh;
    fresh.generateStartingRoom(&renderer);
    fresh.generateNewRoom(&renderer, 2, 1);
    fresh.generateNewRoom(&renderer, 2, 3);
    // Turning room 13 into an item room leaves 11 as the one room that may receive enemies.
    fresh.getRoom(13)->setType(Room::ITEM);
    std::srand(seed);
    fresh.generateEnemies(&renderer, GAME_WIDTH, GAME_HEIGHT);
    EXPECT_EQ(static_cast<int>(fresh.getRoom(11)->getDemons().size()), demons) << seed;
    // Only the limit is checked, because the ghost count is drawn after the demon positions and is
    // not predicted here.
    EXPECT_LE(fresh.getRoom(11)->getGhosts().size(), 1u);
    EXPECT_TRUE(fresh.getRoom(12)->getEnemies(false).empty());
    EXPECT_TRUE(fresh.getRoom(13)->getEnemies(false).empty());
  }

  const std::vector<std::string> names = Map::roomPictureNames();
  EXPECT_EQ(names, FloorGenerator::roomPictureNames());
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    EXPECT_TRUE(Map::isRoomPictureName(name)) << name;
  }
}

TEST_F(FloorGenerationTest, FewerOrdinaryRoomsThanWantedMakesFewerItemRooms) {
  expectFewerItemRooms(map->floorGenerator());
}

TEST_F(FloorGenerationTest, FewerOrdinaryRoomsThanWantedMakesFewerItemRoomsThroughTheMap) {
  expectFewerItemRooms(*map);
}

TEST_F(FloorGenerationTest, CellWithoutMatchingPictureGetsOnlyItsRequiredDoors) {
  // Three dead ends and no picture with a west door at all: the cell east of
  // the start needs one, so it gets exactly that door and no picture. The
  // starting picture is missing too, which leaves the start without a
  // background but otherwise intact.
  kivotest::TempDataFolder data;
  // Each picture fits one neighbour of the start: the north cell needs a south door, the south
  // cell a north door and the west cell an east door. None of them leads any further, so growth
  // stops at five rooms.
  for (const char* name : {"__S_.png", "N___.png", "_E__.png"}) {
    ASSERT_TRUE(data.copyFromGameData(std::string("Rooms/") + name));
  }
  for (const char* name : {"NESW.png", "__S_.png", "N___.png", "_E__.png", "___W.png"}) {
    ASSERT_TRUE(data.copyFromGameData(std::string("MiniMap/") + name));
  }
  for (const char* name : {"Characters/axe-man.png", "Characters/Demon.png", "Characters/Ghost.png",
                           "Objects/crate2.png", "Items/staircase.png", "Items/coin.png",
                           "Items/heart.png", "white.png"}) {
    ASSERT_TRUE(data.copyFromGameData(name));
  }
  ASSERT_TRUE(data.mount(true));

  for (unsigned seed : {3u, 5u, 8u}) {
    std::srand(seed);
    map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
    std::vector<int> rooms;
    for (int id = 0; id < 25; ++id) {
      if (map->getRoom(id)->getId() != -1) {
        rooms.push_back(id);
      }
    }
    EXPECT_EQ(rooms, (std::vector<int>{7, 11, 12, 13, 17}));
    EXPECT_EQ(map->miniMapPlan().ids(), (std::vector<int>{7, 11, 12, 13, 17}));
    // The start's neighbours are created in the order 11, 7, 13, 17 and queue nothing new, so 17
    // is the last room and becomes the exit.
    EXPECT_EQ(map->getRoom(17)->getType(), Room::EXIT);

    Room* east = map->getRoom(13);
    EXPECT_TRUE(east->getWest());
    EXPECT_FALSE(east->getNorth() || east->getEast() || east->getSouth());
    EXPECT_EQ(spriteOf(east), nullptr);
    // A missing picture must not cut the room's setup short: its crates are still placed.
    EXPECT_GE(east->getObjectsInRoom().size(), 1u);
    EXPECT_EQ(spriteOf(map->getRoom(12)), nullptr);
    EXPECT_TRUE(map->getRoom(12)->canMove());

    // Three ordinary rooms are left for up to four item rooms.
    int item_rooms = 0;
    for (int id : rooms) {
      item_rooms += map->getRoom(id)->getType() == Room::ITEM ? 1 : 0;
    }
    // The draw asks for 2 to 4 item rooms and is capped at the three ordinary ones, which leaves 2
    // or 3.
    EXPECT_GE(item_rooms, 2);
    EXPECT_LE(item_rooms, 3);

    // Drawing the start shows its contents but no background.
    renderer.clearFrame();
    map->renderCurrentRoom(&renderer);
    EXPECT_EQ(renderer.countSprites("data/Rooms/NESW.png"), 0u);
    // The start has neither enemies nor items, so without a background its crates are the only
    // sprites in the frame.
    EXPECT_EQ(renderer.sprites().size(), map->getRoom(12)->getObjectsInRoom().size());
  }
}
