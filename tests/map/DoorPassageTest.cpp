#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Colours.h>
#include <Engine/Sprite.h>

#include "Components/CollisionComponent.h"
#include "SceneObjects/Player.h"
#include "WorldTestSupport.h"
#include "map/DoorPassage.h"
#include "map/Map.h"
#include "map/MiniMap.h"
#include "support/GameDataTest.h"

using namespace kivotest;

namespace {
const DoorSide::Index SIDES[] = {DoorSide::NORTH, DoorSide::EAST, DoorSide::SOUTH, DoorSide::WEST};

// Centre of a box, pixels.
void centreOf(CollisionComponent* box, float& x, float& y) {
  float rect[4];
  box->getBoundingBox(rect);
  x = rect[0] + rect[2] / 2.0f;
  y = rect[1] + rect[3] / 2.0f;
}
} // namespace

TEST(DoorSideTableTest, OppositeSidesStepBackToTheSameCellAndNameTheirLetters) {
  const std::string letters = "NESW";
  for (DoorSide::Index side : SIDES) {
    SCOPED_TRACE(letters[side]);
    const DoorSide& door = DOOR_SIDES[side];
    const DoorSide& back = DOOR_SIDES[door.opposite];
    EXPECT_EQ(door.letter, letters[side]);
    EXPECT_NE(door.opposite, side);
    EXPECT_EQ(back.opposite, side);
    // One step there and one back is no step at all, and every step is one cell.
    EXPECT_EQ(door.row_step + back.row_step, 0);
    EXPECT_EQ(door.column_step + back.column_step, 0);
    EXPECT_EQ(std::abs(door.row_step) + std::abs(door.column_step), 1);
    // The crossing axis is the one the step moves along.
    EXPECT_EQ(door.along_x, door.column_step != 0);
    EXPECT_EQ(door.towards_far_edge, door.row_step + door.column_step > 0);
    EXPECT_EQ(back.along_x, door.along_x);
    EXPECT_NE(back.towards_far_edge, door.towards_far_edge);
    // A player leaving through a side arrives on the opposite side's half.
    EXPECT_EQ(door.arrival > 500.0f, !door.towards_far_edge);
    // A room with only this side's door has it, and no other.
    Room room(0, Room::NORMAL, side == DoorSide::NORTH, side == DoorSide::EAST,
              side == DoorSide::SOUTH, side == DoorSide::WEST);
    for (DoorSide::Index other : SIDES) {
      EXPECT_EQ(hasDoor(room, other), other == side) << letters[other];
    }
  }
}

TEST(DoorSideTableTest, EachSideUsesTheDoorBoxOnItsOwnWall) {
  Map map;
  map.setupRoomCollision(GAME_WIDTH, GAME_HEIGHT);
  const float room_x = GAME_WIDTH / 2.0f;
  const float room_y = GAME_HEIGHT / 2.0f;
  for (DoorSide::Index side : SIDES) {
    SCOPED_TRACE(DOOR_SIDES[side].letter);
    float x = 0.0f;
    float y = 0.0f;
    centreOf(map.doorBox(DOOR_SIDES[side].door_box), x, y);
    // The box lies from the room's centre in the direction of the side's step.
    const float dx = x - room_x;
    const float dy = y - room_y;
    EXPECT_EQ(dx > 0.0f, DOOR_SIDES[side].column_step > 0);
    EXPECT_EQ(dx < 0.0f, DOOR_SIDES[side].column_step < 0);
    EXPECT_EQ(dy > 0.0f, DOOR_SIDES[side].row_step > 0);
    EXPECT_EQ(dy < 0.0f, DOOR_SIDES[side].row_step < 0);
  }
}

// The passage on a hand-made floor: the start with four open doors and one
// room on each side, whose only door faces the start.
class DoorPassageTest : public kivotest::GameDataTest {
protected:
  void SetUp() override {
    kivotest::GameDataTest::SetUp();
    rooms[2][2] = Room(CENTRE_ROOM, Room::NORMAL, true, true, true, true);
    rooms[2][2].canMove(true);
    for (DoorSide::Index side : SIDES) {
      const int row = 2 + DOOR_SIDES[side].row_step;
      const int column = 2 + DOOR_SIDES[side].column_step;
      const DoorSide::Index facing = DOOR_SIDES[side].opposite;
      rooms[row][column] =
          Room(row * GRID_SIZE + column, Room::NORMAL, facing == DoorSide::NORTH,
               facing == DoorSide::EAST, facing == DoorSide::SOUTH, facing == DoorSide::WEST);
      rooms[row][column].canMove(true);
    }
    map.setupRoomCollision(GAME_WIDTH, GAME_HEIGHT);
    ASSERT_TRUE(player.init(&renderer, "/data/Characters/Orrin.png", 0.0f, 0.0f));
    w = spriteOf(&player)->width();
    h = spriteOf(&player)->height();
  }

  // A spot in the side's gap, 5 pixels past where a closed door stops.
  void placeInGap(DoorSide::Index side) {
    const DoorSide& door = DOOR_SIDES[side];
    const float past = door.stopAt(door.along_x ? w : h) + (door.towards_far_edge ? 5.0f : -5.0f);
    if (door.along_x) {
      placeAt(&player, past, 336.0f - h / 2.0f);
    } else {
      placeAt(&player, 528.0f - w / 2.0f, past);
    }
  }

  float crossing(DoorSide::Index side) {
    KIVO::Sprite* sprite = spriteOf(&player);
    return DOOR_SIDES[side].along_x ? sprite->xPos() : sprite->yPos();
  }

  RoomGrid rooms;
  int current_room = CENTRE_ROOM;
  MiniMap mini_map{rooms};
  DoorPassage passage{rooms, current_room, mini_map};
  Map map; // only for the shared door boxes
  Player player;
  float w = 0.0f;
  float h = 0.0f;
};

TEST_F(DoorPassageTest, EachSideOnlyReactsToItsOwnGapAndLeadsToTheNeighbourThere) {
  for (DoorSide::Index side : SIDES) {
    SCOPED_TRACE(DOOR_SIDES[side].letter);
    current_room = CENTRE_ROOM;
    placeInGap(side);
    const float before = crossing(side);
    // The other sides' boxes do not hold the player, and without boxes (no
    // layout set up yet) there is no gap: nothing happens.
    passage.checkDoor(side, &player, nullptr);
    for (DoorSide::Index other : SIDES) {
      if (other != side) {
        passage.checkDoor(side, &player, map.doorBox(DOOR_SIDES[other].door_box));
      }
    }
    EXPECT_EQ(current_room, CENTRE_ROOM);
    EXPECT_EQ(crossing(side), before);

    passage.checkDoor(side, &player, map.doorBox(DOOR_SIDES[side].door_box));
    const int expected =
        CENTRE_ROOM + DOOR_SIDES[side].row_step * GRID_SIZE + DOOR_SIDES[side].column_step;
    EXPECT_EQ(current_room, expected);
    EXPECT_TRUE(rooms[expected / GRID_SIZE][expected % GRID_SIZE].found());
    EXPECT_EQ(crossing(side), DOOR_SIDES[side].arrival);

    // The neighbour's only door leads straight back.
    EXPECT_FALSE(passage.move(side));
    EXPECT_TRUE(passage.move(DOOR_SIDES[side].opposite));
    EXPECT_EQ(current_room, CENTRE_ROOM);
  }
}

TEST_F(DoorPassageTest, ClosedDoorsStopThePlayerAndMissingOnesPushItBack) {
  rooms[2][2].canMove(false);
  for (DoorSide::Index side : SIDES) {
    SCOPED_TRACE(DOOR_SIDES[side].letter);
    placeInGap(side);
    passage.checkDoor(side, &player, map.doorBox(DOOR_SIDES[side].door_box));
    EXPECT_EQ(current_room, CENTRE_ROOM);
    EXPECT_EQ(crossing(side), DOOR_SIDES[side].stopAt(DOOR_SIDES[side].along_x ? w : h));
    EXPECT_FALSE(passage.move(side));
  }

  // In a room with no doors at all, every gap is a wall: a player stepping
  // 6 pixels into it is pushed back to the box's inner edge.
  rooms[2][2] = Room(CENTRE_ROOM, Room::NORMAL, false, false, false, false);
  rooms[2][2].canMove(true);
  for (DoorSide::Index side : SIDES) {
    SCOPED_TRACE(DOOR_SIDES[side].letter);
    const DoorSide& door = DOOR_SIDES[side];
    CollisionComponent* box = map.doorBox(door.door_box);
    float rect[4];
    box->getBoundingBox(rect);
    const float size = door.along_x ? w : h;
    const float start = door.along_x ? rect[0] : rect[1];
    const float extent = door.along_x ? rect[2] : rect[3];
    const float blocked = door.towards_far_edge ? start - size : start + extent;
    const float stepped = blocked + (door.towards_far_edge ? 6.0f : -6.0f);
    if (door.along_x) {
      placeAt(&player, stepped, 310.0f);
    } else {
      placeAt(&player, 520.0f, stepped);
    }
    passage.checkDoor(side, &player, box);
    EXPECT_EQ(current_room, CENTRE_ROOM);
    EXPECT_EQ(crossing(side), blocked);
  }
}

TEST_F(DoorPassageTest, MiniMapFollowsThePassage) {
  rooms[2][3].setType(Room::EXIT);
  rooms[1][2].setType(Room::ITEM);
  rooms[2][2].found(true);
  mini_map.setup(&renderer, GAME_WIDTH, GAME_HEIGHT, current_room);
  ASSERT_EQ(mini_map.ids(), (std::vector<int>{7, 11, 12, 13, 17}));

  auto colourOf = [&](int id) {
    for (size_t i = 0; i < mini_map.ids().size(); ++i) {
      if (mini_map.ids()[i] == id) {
        return spriteOf(mini_map.cells()[i])->colour();
      }
    }
    ADD_FAILURE() << "no cell for room " << id;
    return KIVO::Colour();
  };
  EXPECT_EQ(picturePath(mini_map.cells()[2]), "data/MiniMap/NESW.png");
  EXPECT_EQ(picturePath(mini_map.cells()[3]), "data/MiniMap/___W.png");
  EXPECT_TRUE(sameColour(colourOf(12), KIVO::Colour(KIVO::COLOURS::RED)));
  EXPECT_TRUE(sameColour(colourOf(13), KIVO::Colour(KIVO::COLOURS::BLUE)));
  EXPECT_TRUE(sameColour(colourOf(7), KIVO::Colour(KIVO::COLOURS::GREEN)));
  EXPECT_TRUE(sameColour(colourOf(17), KIVO::Colour(KIVO::COLOURS::GREY)));

  renderer.clearFrame();
  mini_map.render(&renderer);
  EXPECT_EQ(renderer.sprites().size(), 1u);

  ASSERT_TRUE(passage.move(DoorSide::EAST));
  EXPECT_TRUE(sameColour(colourOf(13), KIVO::Colour(KIVO::COLOURS::RED)));
  EXPECT_TRUE(sameColour(colourOf(12), KIVO::Colour(KIVO::COLOURS::GREY)));
  renderer.clearFrame();
  mini_map.render(&renderer);
  EXPECT_EQ(renderer.sprites().size(), 2u);
}
