#include <string>

#include <gtest/gtest.h>

#include "AssetReader.h"

namespace kivotest {
namespace {
constexpr int CELL = 30;
// Light enough that the red, blue, green and grey tints show their colour.
constexpr double LIGHT = 220;

class MiniMapPicturesTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(mountData()) << "build the kivo_assets target first"; }
  void TearDown() override { unmountData(); }
};

bool isLight(const Colour& c) {
  return c.a == 255 && c.r >= LIGHT && c.g >= LIGHT && c.b >= LIGHT;
}
} // namespace

TEST_F(MiniMapPicturesTest, EveryDoorCombinationHasALightCellShowingItsDoors) {
  const char letters[] = {'N', 'E', 'S', 'W'};
  // A point at the middle of each edge: part of a door stub or empty.
  const int edge[4][2] = {{CELL / 2, 1}, {CELL - 2, CELL / 2}, {CELL / 2, CELL - 2}, {1, CELL / 2}};
  for (int doors = 1; doors < 16; ++doors) {
    std::string name = "____";
    for (int i = 0; i < 4; ++i) {
      if (doors & (1 << i)) {
        name[i] = letters[i];
      }
    }
    const Picture cell = loadPicture("data/MiniMap/" + name + ".png");
    ASSERT_FALSE(cell.empty()) << name;
    ASSERT_EQ(cell.width, CELL) << name;
    ASSERT_EQ(cell.height, CELL) << name;
    EXPECT_TRUE(isLight(cell.pixel(CELL / 2, CELL / 2))) << name << ": the room is not light";
    for (int i = 0; i < 4; ++i) {
      const Colour c = cell.pixel(edge[i][0], edge[i][1]);
      if (doors & (1 << i)) {
        EXPECT_TRUE(isLight(c)) << name << ": no door drawn at " << letters[i];
      } else {
        EXPECT_EQ(c.a, 0) << name << ": a door drawn at " << letters[i];
      }
    }
  }
}
} // namespace kivotest
