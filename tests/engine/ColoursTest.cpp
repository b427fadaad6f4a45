/*
 * Checks the colour constants against their CSS channel values, and the small value types Colour
 * and Point2D. The constants are plain arrays of three floats, each a channel divided by 255 and
 * rounded to three decimals, so the table test verifies both closeness and rounding. The remaining
 * tests cover construction, distance, midpoint and assignment.
 */
#include "Engine/Colours.h"

#include <gtest/gtest.h>

#include "Engine/Point2D.h"

namespace {

TEST(Colours, NamedColoursAreCssChannelsOver255) {
  struct Case {
    const char* name;
    const float* rgb;
    int r, g, b; // CSS 0..255 channels
  };
  using namespace KIVO::COLOURS;
  const Case cases[] = {
      {"BLACK", BLACK, 0, 0, 0},
      {"STEELBLUE", STEELBLUE, 70, 130, 180},
      {"YELLOWGREEN", YELLOWGREEN, 154, 205, 50},
      {"GREY", GREY, 128, 128, 128},
      {"GRAY", GRAY, 128, 128, 128},
      {"PINK", PINK, 255, 192, 203},
      {"RED", RED, 255, 0, 0},
      {"BLUE", BLUE, 0, 0, 255},
      {"GREEN", GREEN, 0, 128, 0},
      {"BROWN", BROWN, 165, 42, 42},
      {"GREENYELLOW", GREENYELLOW, 173, 255, 47},
      {"DARKSLATEGRAY", DARKSLATEGRAY, 47, 79, 79},
      {"LIGHTSLATEGREY", LIGHTSLATEGREY, 119, 136, 153},
      {"WHITE", WHITE, 255, 255, 255},
  };
  for (const Case& c : cases) {
    const int channels[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
      // Half of the last decimal is the most that rounding can move a value: 70 / 255 is 0.27451,
      // stored as 0.275, which is off by 0.00049.
      EXPECT_NEAR(c.rgb[i], channels[i] / 255.0f, 0.0005f) << c.name << " channel " << i;
      // Rounded to three decimals.
      EXPECT_NEAR(c.rgb[i] * 1000.0f,
                  static_cast<float>(static_cast<int>(c.rgb[i] * 1000.0f + 0.5f)), 1e-3f)
          << c.name;
    }
  }
}

// Exact comparison works here because the channels are copied without arithmetic, so each must
// equal the float nearest to its literal.
TEST(Colours, ColourFromThreeFloats) {
  const KIVO::Colour colour(KIVO::COLOURS::STEELBLUE);
  EXPECT_EQ(colour.r, 0.275f);
  EXPECT_EQ(colour.g, 0.510f);
  EXPECT_EQ(colour.b, 0.706f);
  const KIVO::Colour fps(1.0f, 0.2f, 0.5f);
  EXPECT_EQ(fps.g, 0.2f);
}

TEST(Point2D, DistanceMidpointAndAssignment) {
  // The points differ by 3 and 4, which makes the distance exactly 5 in either direction.
  const Point2D a(1.0f, 2.0f);
  const Point2D b(4.0f, 6.0f);
  EXPECT_FLOAT_EQ(a.distance(b), 5.0f);
  EXPECT_FLOAT_EQ(b.distance(a), 5.0f);
  const Point2D mid = a.midpoint(b);
  EXPECT_FLOAT_EQ(mid.x, 2.5f);
  EXPECT_FLOAT_EQ(mid.y, 4.0f);

  Point2D p;
  EXPECT_EQ(p.x, 0.0f);
  const float xy[2] = {7.5f, -3.0f};
  // Assignment takes a bare array of two floats as x and then y, as well as another point.
  p = xy;
  EXPECT_EQ(p.x, 7.5f);
  EXPECT_EQ(p.y, -3.0f);
  p = a;
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.y, 2.0f);
}

} // namespace
