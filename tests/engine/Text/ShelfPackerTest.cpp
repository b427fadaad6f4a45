#include "Engine/Text/ShelfPacker.h"

#include <gtest/gtest.h>

#include <vector>

namespace kivotest {
namespace {

using KIVO::TEXT::ShelfPacker;

struct Placed {
  int x, y, w, h;
};

bool overlap(const Placed& a, const Placed& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(ShelfPackerTest, RectanglesFillThePageWithoutOverlapUntilItIsFull) {
  const struct {
    int side;
    int w;
    int h;
    int expected; // how many fit, gaps included
  } cases[] = {{64, 7, 9, (64 / 8) * (64 / 10)}, {256, 15, 15, 16 * 16}, {32, 31, 31, 1}};
  for (const auto& c : cases) {
    ShelfPacker packer(c.side);
    std::vector<Placed> placed;
    int x = 0;
    int y = 0;
    while (packer.place(c.w, c.h, x, y)) {
      const Placed next{x, y, c.w + ShelfPacker::GAP, c.h + ShelfPacker::GAP};
      EXPECT_LE(x + c.w, c.side);
      EXPECT_LE(y + c.h, c.side);
      for (const Placed& other : placed) {
        EXPECT_FALSE(overlap(next, other)) << c.side << ": " << x << ", " << y;
      }
      placed.push_back(next);
      ASSERT_LE(placed.size(), 100000u);
    }
    EXPECT_EQ(static_cast<int>(placed.size()), c.expected) << c.side;
  }
}

TEST(ShelfPackerTest, ARectangleLargerThanThePageNeverFits) {
  ShelfPacker packer(64);
  int x = 0;
  int y = 0;
  EXPECT_FALSE(packer.place(64, 10, x, y)) << "no room for its gap";
  EXPECT_FALSE(packer.place(10, 200, x, y));
  EXPECT_FALSE(packer.place(-1, 5, x, y));
  EXPECT_TRUE(packer.place(63, 63, x, y));
  EXPECT_FALSE(packer.place(1, 1, x, y)) << "full";
}

TEST(ShelfPackerTest, ShortGlyphsShareAShelfAndTallOnesOpenTheirOwn) {
  ShelfPacker packer(128);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(packer.place(10, 20, x, y));
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(packer.place(10, 18, x, y));
  EXPECT_EQ(y, 0) << "close enough in height: the same shelf";
  EXPECT_EQ(x, 11);
  ASSERT_TRUE(packer.place(10, 40, x, y));
  EXPECT_EQ(y, 21) << "taller: a shelf of its own below";
  ASSERT_TRUE(packer.place(10, 4, x, y));
  EXPECT_EQ(y, 62) << "much shorter: not in a tall shelf";
}

} // namespace
} // namespace kivotest
