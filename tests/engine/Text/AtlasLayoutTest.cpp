// An atlas page's layout and padding: every picture on the page with its
// padding, none overlapping, the page as small as the pictures allow.
#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/AtlasLayout.h"

namespace {

using KIVO::AtlasLayout;
using KIVO::layoutAtlas;
using Sizes = std::vector<std::pair<int, int>>;

// The padded rectangles of two places overlap.
bool overlap(const AtlasLayout::Place& a, std::pair<int, int> sa, const AtlasLayout::Place& b,
             std::pair<int, int> sb, int padding) {
  return a.x - padding < b.x + sb.first + padding && b.x - padding < a.x + sa.first + padding &&
         a.y - padding < b.y + sb.second + padding && b.y - padding < a.y + sa.second + padding;
}

TEST(AtlasLayoutTest, EveryPictureLandsOnThePageWithItsPaddingAndNoneOverlap) {
  const struct {
    Sizes sizes;
    int padding;
    int max_side;
    int expected_side;
  } cases[] = {
      {Sizes(50, {8, 8}), 2, 2048, 128}, // 50 of 13 x 13 padded: 9 a row at 128
      {Sizes(49, {8, 8}), 0, 2048, 64},  // 49 of 9 x 9: 7 a row, 7 rows at 64
      {Sizes(50, {8, 8}), 0, 2048, 128}, // one more than 64 takes
      {{{30, 10}, {10, 30}, {5, 5}}, 16, 2048, 128},
      {{{100, 20}, {3, 70}, {64, 64}, {1, 1}}, 4, 256, 128},
  };
  for (const auto& c : cases) {
    const AtlasLayout layout = layoutAtlas(c.sizes, c.padding, c.max_side);
    EXPECT_EQ(layout.width, c.expected_side);
    ASSERT_EQ(layout.places.size(), c.sizes.size());
    EXPECT_LE(layout.height, layout.width);
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      const AtlasLayout::Place p = layout.places[i];
      ASSERT_TRUE(p.packed()) << i;
      EXPECT_GE(p.x - c.padding, 0) << i;
      EXPECT_GE(p.y - c.padding, 0) << i;
      EXPECT_LE(p.x + c.sizes[i].first + c.padding, layout.width) << i;
      EXPECT_LE(p.y + c.sizes[i].second + c.padding, layout.height) << i;
      for (size_t j = 0; j < i; ++j) {
        EXPECT_FALSE(overlap(p, c.sizes[i], layout.places[j], c.sizes[j], c.padding))
            << i << " and " << j;
      }
    }
  }
}

TEST(AtlasLayoutTest, APictureTooLargeForThePageIsLeftOffAndTheRestStayOn) {
  // 61 + 2 x 2 padding + the packer's gap is 66 > 64; 59 is exactly 64.
  const AtlasLayout layout = layoutAtlas({{4, 4}, {61, 8}, {59, 59}, {8, 61}}, 2, 64);
  ASSERT_EQ(layout.places.size(), 4u);
  EXPECT_FALSE(layout.places[1].packed());
  EXPECT_FALSE(layout.places[3].packed());
  EXPECT_TRUE(layout.places[2].packed());
  EXPECT_EQ(layout.width, 64);
  // 4 x 4 finds no room beside the 59 x 59: the one page is full, so it is left off too.
  EXPECT_FALSE(layout.places[0].packed());

  const AtlasLayout none = layoutAtlas({{100, 100}}, 0, 64);
  EXPECT_EQ(none.width, 0);
  EXPECT_EQ(none.height, 0);
  EXPECT_FALSE(none.places[0].packed());
}

TEST(AtlasLayoutTest, PaddingRepeatsTheEdgeTexelsOutwardCornersIncluded) {
  // A 2 x 2 picture of four colours, padded by 2 on a 6 x 6 page.
  const unsigned char picture[] = {10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255, 40, 0, 0, 255};
  for (int padding : {0, 1, 2}) {
    const int side = 2 + 2 * padding + 2; // a spare column and row stay empty
    std::vector<unsigned char> page(static_cast<size_t>(side) * side * 4, 0);
    KIVO::copyPadded(page.data(), side, picture, 2, 2, padding, padding, padding);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const int px = x - padding;
        const int py = y - padding;
        const bool inside =
            px >= -padding && px < 2 + padding && py >= -padding && py < 2 + padding;
        const int sx = std::clamp(px, 0, 1);
        const int sy = std::clamp(py, 0, 1);
        const unsigned char expected = inside ? picture[(sy * 2 + sx) * 4] : 0;
        EXPECT_EQ(page[(static_cast<size_t>(y) * side + x) * 4], expected)
            << "padding " << padding << " at " << x << ", " << y;
        EXPECT_EQ(page[(static_cast<size_t>(y) * side + x) * 4 + 3], inside ? 255 : 0);
      }
    }
  }
}

} // namespace
