/*
 * Checks that the map's wall boxes, door gaps and closed gates lie where the room pictures show
 * them. The expected boxes are fixed tables, which the tests compare with what Map reports after
 * setting up its collision or its gates.
 */
#include <gtest/gtest.h>

#include <Engine/Sprite.h>

#include "Components/CollisionComponent.h"
#include "WorldTestSupport.h"
#include "map/Map.h"
#include "support/GameDataTest.h"

using namespace kivotest;

namespace {
struct Box {
  float x, y, w, h;
};

// The room layout as the pictures draw it in a 1056 by 672 room: x, y,
// width, height of each wall, door gap and closed gate.
constexpr Box WALLS[Map::WALL_COUNT] = {
    {0, 0, 96, 288},   {0, 0, 480, 96},     {576, 0, 480, 96},   {960, 0, 96, 288},
    {0, 384, 96, 288}, {0, 576, 480, 96},   {576, 576, 480, 96}, {960, 384, 96, 288},
};
// The order is north, east, south, west, and the index doubles as the door number for Map.
constexpr Box DOORS[Map::DOOR_COUNT] = {
    {480, 0, 96, 96}, {960, 288, 96, 96}, {480, 576, 96, 96}, {0, 288, 96, 96}};
// Each gate fills the outer 32 pixels of its 96 pixel gap; the east one starts at 1056 - 32 =
// 1024.
constexpr Box GATES[Map::DOOR_COUNT] = {
    {480, 0, 96, 32}, {1024, 288, 32, 96}, {480, 640, 96, 32}, {0, 288, 32, 96}};

void expectBox(const CollisionComponent* component, const Box& expected, const char* what,
               int index) {
  // Ends only this helper, so a missing box is reported and the caller goes on to the next index.
  ASSERT_NE(component, nullptr) << what << " " << index;
  float rect[CollisionComponent::BOX_SIZE];
  component->getBoundingBox(rect);
  EXPECT_EQ(rect[0], expected.x) << what << " " << index;
  EXPECT_EQ(rect[1], expected.y) << what << " " << index;
  EXPECT_EQ(rect[2], expected.w) << what << " " << index;
  EXPECT_EQ(rect[3], expected.h) << what << " " << index;
}

class RoomLayoutTest : public GameDataTest {};

// Whatever game area the game reports, the boxes follow the room pictures.
TEST_F(RoomLayoutTest, WallAndDoorBoxesMatchTheRoomPictures) {
  // The second size differs from the pictures' 1056 by 672, yet the same tables are expected: the
  // boxes must not scale with the game area.
  const int sizes[][2] = {{GAME_WIDTH, GAME_HEIGHT}, {640, 480}};
  for (const auto& size : sizes) {
    Map map;
    map.setupRoomCollision(size[0], size[1]);
    for (int i = 0; i < Map::WALL_COUNT; ++i) {
      expectBox(map.wallBox(i), WALLS[i], "wall", i);
    }
    for (int i = 0; i < Map::DOOR_COUNT; ++i) {
      expectBox(map.doorBox(i), DOORS[i], "door", i);
    }
  }
}

TEST_F(RoomLayoutTest, GatesLieInTheOuterPartOfTheirDoorGaps) {
  Map map;
  map.setupGates(&renderer);
  for (int door = 0; door < Map::DOOR_COUNT; ++door) {
    KIVO::Sprite* sprite = spriteOf(map.gate(door));
    ASSERT_NE(sprite, nullptr) << "gate " << door;
    EXPECT_EQ(sprite->xPos(), GATES[door].x) << "gate " << door;
    EXPECT_EQ(sprite->yPos(), GATES[door].y) << "gate " << door;
    EXPECT_EQ(sprite->width(), GATES[door].w) << "gate " << door;
    EXPECT_EQ(sprite->height(), GATES[door].h) << "gate " << door;
  }
}
} // namespace
