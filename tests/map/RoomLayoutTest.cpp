#include <vector>

#include <gtest/gtest.h>

#include <Engine/Sprite.h>

#include "Components/CollisionComponent.h"
#include "WorldTestSupport.h"
#include "map/Map.h"
#include "map/RoomLayout.h"
#include "support/GameDataTest.h"

using namespace kivotest;

namespace {
struct Box {
  float x, y, w, h;
};

// The room layout as the pictures draw it in a 1056 by 672 room: x, y,
// width, height of each wall, door gap and closed gate.
constexpr Box WALLS[Map::WALL_COUNT] = {
    {0, 0, 96, 288},   {0, 0, 480, 96},   {576, 0, 480, 96},   {960, 0, 96, 288},
    {0, 384, 96, 288}, {0, 576, 480, 96}, {576, 576, 480, 96}, {960, 384, 96, 288},
};
constexpr Box DOORS[Map::DOOR_COUNT] = {
    {480, 0, 96, 96}, {960, 288, 96, 96}, {480, 576, 96, 96}, {0, 288, 96, 96}};
constexpr Box GATES[Map::DOOR_COUNT] = {
    {480, 0, 96, 32}, {1024, 288, 32, 96}, {480, 640, 96, 32}, {0, 288, 32, 96}};

void expectBox(const CollisionComponent* component, const Box& expected, const char* what,
               int index) {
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

// For any room size the walls and door gaps cover the band round the edge:
// all inside the room, the door gaps overlapping nothing, the walls only in
// the four corners, which two walls each cover.
TEST(RoomLayout, WallsAndDoorsTileTheBandRoundTheEdge) {
  const float sizes[][2] = {{ROOM_WIDTH, ROOM_HEIGHT}, {640, 480}, {800, 600}};
  for (const auto& size : sizes) {
    const RoomLayout layout = roomLayout(size[0], size[1]);
    std::vector<const float*> boxes;
    for (const auto& wall : layout.walls) {
      boxes.push_back(wall);
    }
    for (const auto& door : layout.doors) {
      boxes.push_back(door);
    }
    float area = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const float* a = boxes[i];
      EXPECT_GE(a[0], 0);
      EXPECT_GE(a[1], 0);
      EXPECT_LE(a[0] + a[2], size[0]);
      EXPECT_LE(a[1] + a[3], size[1]);
      area += a[2] * a[3];
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const float* b = boxes[j];
        const bool overlap =
            a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
        const bool corner = i < RoomLayout::WALL_COUNT && j < RoomLayout::WALL_COUNT;
        EXPECT_TRUE(!overlap || corner)
            << size[0] << "x" << size[1] << ": boxes " << i << " and " << j;
      }
    }
    const float t = RoomLayout::WALL_THICKNESS;
    EXPECT_EQ(area, size[0] * size[1] - (size[0] - 2 * t) * (size[1] - 2 * t) + 4 * t * t)
        << size[0] << "x" << size[1];
  }
}
} // namespace
