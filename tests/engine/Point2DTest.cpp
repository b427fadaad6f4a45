#include "Engine/Point2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
const float NOT_A_NUMBER = std::nanf("");

void expectPoint(Point2D actual, Point2D expected, float tolerance = 0.0f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(Point2DTest, AddsSubtractsAndScales) {
  const Point2D a(3.0f, -4.0f);
  const Point2D b(0.5f, 2.0f);
  const struct {
    const char* what;
    Point2D actual;
    Point2D expected;
  } cases[] = {
      {"a + b", a + b, {3.5f, -2.0f}},        {"a - b", a - b, {2.5f, -6.0f}},
      {"b - a", b - a, {-2.5f, 6.0f}},        {"-a", -a, {-3.0f, 4.0f}},
      {"a * 2", a * 2.0f, {6.0f, -8.0f}},     {"2 * a", 2.0f * a, {6.0f, -8.0f}},
      {"a * -0.5", a * -0.5f, {-1.5f, 2.0f}}, {"a / 4", a / 4.0f, {0.75f, -1.0f}},
      {"a * 0", a * 0.0f, {0.0f, -0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectPoint(c.actual, c.expected);
  }
}

TEST(Point2DTest, CompoundOperatorsChangeThePointAndReturnIt) {
  Point2D p(1.0f, 2.0f);
  Point2D* same = &(p += Point2D(2.0f, 3.0f));
  EXPECT_EQ(same, &p);
  expectPoint(p, {3.0f, 5.0f});
  p -= Point2D(1.0f, 1.0f);
  expectPoint(p, {2.0f, 4.0f});
  p *= 1.5f;
  expectPoint(p, {3.0f, 6.0f});
  p /= 3.0f;
  expectPoint(p, {1.0f, 2.0f});
  // A chain: (1, 2) + (1, 2) scaled by 2.
  (p += p) *= 2.0f;
  expectPoint(p, {4.0f, 8.0f});
}

TEST(Point2DTest, DividingByZeroFollowsFloatRules) {
  const Point2D p = Point2D(1.0f, 0.0f) / 0.0f;
  EXPECT_EQ(p.x, INF);
  EXPECT_TRUE(std::isnan(p.y));
  // ...and such a vector has no direction.
  expectPoint(p.normalised(), {0.0f, 0.0f});
}

TEST(Point2DTest, DotAndLength) {
  const struct {
    Point2D a;
    Point2D b;
    float dot;
    float length_a;
  } cases[] = {
      {{3.0f, 4.0f}, {3.0f, 4.0f}, 25.0f, 5.0f},  {{3.0f, 4.0f}, {-4.0f, 3.0f}, 0.0f, 5.0f},
      {{-1.0f, 0.0f}, {2.0f, 7.0f}, -2.0f, 1.0f}, {{0.0f, 0.0f}, {2.0f, 7.0f}, 0.0f, 0.0f},
      {{0.0f, -6.0f}, {1.0f, 0.5f}, -3.0f, 6.0f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(c.a.dot(c.b), c.dot);
    EXPECT_FLOAT_EQ(c.b.dot(c.a), c.dot);
    EXPECT_FLOAT_EQ(c.a.length(), c.length_a);
  }
}

TEST(Point2DTest, LengthNeitherOverflowsNorUnderflowsInBetween) {
  // Squared in floats, the first two would be infinite and the third zero.
  EXPECT_FLOAT_EQ(Point2D(2e19f, 0.0f).length(), 2e19f);
  EXPECT_FLOAT_EQ(Point2D(3e37f, 4e37f).length(), 5e37f);
  EXPECT_FLOAT_EQ(Point2D(3e-30f, 4e-30f).length(), 5e-30f);
  // Beyond the float range the length is infinite, never NaN.
  EXPECT_EQ(Point2D(3e38f, 3e38f).length(), INF);
  EXPECT_EQ(Point2D(INF, 1.0f).length(), INF);
  EXPECT_TRUE(std::isnan(Point2D(NOT_A_NUMBER, 1.0f).length()));
}

TEST(Point2DTest, NormalisedIsAUnitVectorOrZeroWithoutADirection) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  const struct {
    Point2D p;
    Point2D unit;
  } cases[] = {
      {{3.0f, 4.0f}, {0.6f, 0.8f}},
      {{-5.0f, 0.0f}, {-1.0f, 0.0f}},
      {{0.0f, 0.25f}, {0.0f, 1.0f}},
      {{tiny, 0.0f}, {1.0f, 0.0f}},
      {{tiny, -tiny}, {0.70710678f, -0.70710678f}},
      {{3e38f, 3e38f}, {0.70710678f, 0.70710678f}},
      {{0.0f, 0.0f}, {0.0f, 0.0f}},
      {{-0.0f, 0.0f}, {0.0f, 0.0f}},
      {{NOT_A_NUMBER, 1.0f}, {0.0f, 0.0f}},
      {{1.0f, NOT_A_NUMBER}, {0.0f, 0.0f}},
      {{INF, 0.0f}, {0.0f, 0.0f}},
      {{-INF, INF}, {0.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.p.x << ", " << c.p.y << ")");
    const Point2D unit = c.p.normalised();
    expectPoint(unit, c.unit, 1e-6f);
    EXPECT_FALSE(std::isnan(unit.x) || std::isnan(unit.y));
  }
}

TEST(Point2DTest, KeepsItsOriginalMembers) {
  Point2D p;
  expectPoint(p, {0.0f, 0.0f});
  const float xy[2] = {6.0f, 8.0f};
  p = xy;
  expectPoint(p, {6.0f, 8.0f});
  EXPECT_FLOAT_EQ(p.distance(Point2D(0.0f, 0.0f)), 10.0f);
  expectPoint(p.midpoint(Point2D(2.0f, -2.0f)), {4.0f, 3.0f});
  // Distance is the length of the difference.
  EXPECT_FLOAT_EQ(p.distance(Point2D(1.0f, 1.0f)), (p - Point2D(1.0f, 1.0f)).length());
}

} // namespace
