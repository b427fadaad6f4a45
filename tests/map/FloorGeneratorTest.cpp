#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "map/FloorGenerator.h"
#include "map/Map.h"
#include "support/GameDataTest.h"

using namespace kivotest;

namespace {
// Floors recorded for three seeds: per room in ID order its ID, picture,
// type and how many crates, demons, ghosts and items it holds; and the
// rand() value that follows the floor, which pins the number of draws.
struct RecordedFloor {
  unsigned seed;
  int next_draw;
  const char* layout;
};

const RecordedFloor RECORDED_FLOORS[] = {
    {1u, 7684930,
     "1 _ES_2.png 0 3110\n"
     "2 __SW.png 0 1210\n"
     "3 _ES_.png 0 1210\n"
     "4 __SW.png 0 2200\n"
     "5 _ES_2.png 0 1210\n"
     "6 N__W2.png 0 3100\n"
     "7 N_S_2.png 0 3110\n"
     "8 N_S_2.png 0 3200\n"
     "9 N_S_.png 1 1000\n"
     "10 N_S_2.png 0 3200\n"
     "11 _ES_.png 0 2100\n"
     "12 NESW.png 0 2000\n"
     "13 NESW2.png 0 3110\n"
     "14 N_SW2.png 0 3200\n"
     "15 N___.png 2 2001\n"
     "16 NES_.png 0 3110\n"
     "17 N__W2.png 0 2200\n"
     "18 N___.png 0 3100\n"
     "19 N_S_2.png 0 1200\n"
     "20 _E__.png 1 1000\n"
     "21 NE_W.png 1 1004\n"
     "22 _E_W.png 0 2200\n"
     "23 ___W.png 0 1210\n"
     "24 N___.png 1 2001\n"},
    {77u, 174879365,
     "2 __S_.png 0 1100\n"
     "3 _ES_2.png 0 3100\n"
     "4 ___W.png 0 3210\n"
     "7 NES_.png 0 3210\n"
     "8 NE_W.png 0 3110\n"
     "9 __SW.png 0 3210\n"
     "11 _ES_.png 0 2200\n"
     "12 NESW.png 0 3000\n"
     "13 _ESW.png 1 3002\n"
     "14 N__W.png 0 1200\n"
     "15 _ES_.png 0 2110\n"
     "16 NESW2.png 0 1200\n"
     "17 N_SW2.png 0 3110\n"
     "18 NES_2.png 0 3110\n"
     "19 __SW.png 1 1000\n"
     "20 NE__2.png 0 1200\n"
     "21 NE_W.png 0 3100\n"
     "22 NE_W2.png 0 1100\n"
     "23 NE_W.png 0 2110\n"
     "24 N__W2.png 2 3001\n"},
    {20261215u, 164757307,
     "1 _E__.png 0 1210\n"
     "2 __SW2.png 1 3001\n"
     "3 __S_.png 0 2110\n"
     "4 __S_.png 0 1200\n"
     "5 _E__.png 0 3110\n"
     "6 _E_W.png 1 2002\n"
     "7 NESW2.png 0 1210\n"
     "8 NE_W2.png 0 3200\n"
     "9 N_SW2.png 0 1210\n"
     "11 _E__.png 0 3200\n"
     "12 NESW.png 0 1000\n"
     "13 _E_W.png 1 1003\n"
     "14 N_SW.png 0 3100\n"
     "17 N_S_2.png 0 3100\n"
     "18 _ES_.png 2 3001\n"
     "19 N__W.png 1 3002\n"
     "22 NE__.png 0 1100\n"
     "23 N__W2.png 0 3200\n"},
};

// `room_at(id)` gives the room with flat index id.
template <typename RoomAt> std::string layoutOf(RoomAt room_at) {
  std::string layout;
  for (int id = 0; id < GRID_SIZE * GRID_SIZE; ++id) {
    Room* room = room_at(id);
    if (room->getId() == -1) {
      continue;
    }
    layout += std::to_string(id) + " " + picturePath(room).substr(11) + " " +
              std::to_string(static_cast<int>(room->getType())) + " " +
              std::to_string(room->getObjectsInRoom().size()) +
              std::to_string(room->getDemons().size()) + std::to_string(room->getGhosts().size()) +
              std::to_string(room->getItems().size()) + "\n";
  }
  return layout;
}
} // namespace

class FloorGeneratorTest : public kivotest::GameDataTest {};

TEST_F(FloorGeneratorTest, GeneratorOnItsOwnBuildsTheRecordedFloors) {
  for (const RecordedFloor& recorded : RECORDED_FLOORS) {
    SCOPED_TRACE("seed " + std::to_string(recorded.seed));
    RoomGrid rooms;
    FloorGenerator generator(rooms);
    std::srand(recorded.seed);
    generator.generateFloor(&renderer, GAME_WIDTH, GAME_HEIGHT);
    EXPECT_EQ(std::rand(), recorded.next_draw);
    EXPECT_EQ(layoutOf([&](int id) { return &rooms[id / GRID_SIZE][id % GRID_SIZE]; }),
              recorded.layout);
  }
}

TEST_F(FloorGeneratorTest, MapBuildsTheRecordedFloorsThroughItsGenerator) {
  Map map;
  for (const RecordedFloor& recorded : RECORDED_FLOORS) {
    SCOPED_TRACE("seed " + std::to_string(recorded.seed));
    std::srand(recorded.seed);
    map.generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
    EXPECT_EQ(std::rand(), recorded.next_draw);
    EXPECT_EQ(layoutOf([&](int id) { return map.getRoom(id); }), recorded.layout);
    EXPECT_EQ(map.currentRoomId(), CENTRE_ROOM);
  }
}

TEST_F(FloorGeneratorTest, RequirementOfEachSideReadsTheFacingDoorOfItsNeighbour) {
  RoomGrid rooms;
  FloorGenerator generator(rooms);
  generator.generateStartingRoom(&renderer);
  // A room north of the start with only a south door.
  rooms[1][2] = Room(7, Room::NORMAL, false, false, true, false);
  const struct {
    DoorSide::Index side;
    int row;
    int column;
    const char* need;
  } cases[] = {
      // Towards the start, whose four doors all face its neighbours.
      {DoorSide::SOUTH, 1, 2, "S"},
      {DoorSide::NORTH, 3, 2, "N"},
      {DoorSide::EAST, 2, 1, "E"},
      {DoorSide::WEST, 2, 3, "W"},
      // Towards the room north of the start: its only door faces south.
      {DoorSide::NORTH, 2, 2, "N"},
      {DoorSide::EAST, 1, 1, "_"},
      {DoorSide::WEST, 1, 3, "_"},
      {DoorSide::SOUTH, 0, 2, "_"},
      // Empty cells leave the side free; beyond the border it stays shut.
      {DoorSide::NORTH, 1, 1, "*"},
      {DoorSide::NORTH, 0, 0, "_"},
      {DoorSide::EAST, 4, 4, "_"},
      {DoorSide::SOUTH, 4, 0, "_"},
      {DoorSide::WEST, 3, 0, "_"},
      // A cell outside the grid has no neighbour to read either.
      {DoorSide::SOUTH, 7, 2, "_"},
      {DoorSide::EAST, 2, -3, "_"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(generator.needDoor(c.side, c.row, c.column), c.need)
        << "side " << c.side << " of (" << c.row << ", " << c.column << ")";
  }
}
