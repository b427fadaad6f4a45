#include "Engine/Overlap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Engine/Random.h"

namespace {

using KIVO::Circle;
using KIVO::Overlap;
using KIVO::Rect;
using KIVO::SegmentHit;

constexpr float INF = std::numeric_limits<float>::infinity();
const float NOT_A_NUMBER = std::nanf("");

// An overlap the tables expect: whether it hits and, when it does, the push.
struct Expected {
  bool hit;
  Point2D push;
};
const Expected NONE{false, {0.0f, 0.0f}};

void expectOverlap(const Overlap& actual, const Expected& expected) {
  EXPECT_EQ(actual.hit, expected.hit);
  EXPECT_EQ(static_cast<bool>(actual), expected.hit);
  EXPECT_NEAR(actual.push.x, expected.push.x, 1e-4f);
  EXPECT_NEAR(actual.push.y, expected.push.y, 1e-4f);
  EXPECT_TRUE(std::isfinite(actual.push.x) && std::isfinite(actual.push.y));
}

Rect moved(Rect r, Point2D by) {
  return Rect(r.x + by.x, r.y + by.y, r.width, r.height);
}
Circle moved(Circle c, Point2D by) {
  return Circle(c.centre + by, c.radius);
}
Point2D moved(Point2D p, Point2D by) {
  return p + by;
}

TEST(RectTest, EdgesAndCentreWithAnySignOfSize) {
  const struct {
    Rect r;
    float left, right, top, bottom;
    Point2D centre;
  } cases[] = {
      {{10, 20, 30, 40}, 10, 40, 20, 60, {25, 40}},
      {{40, 60, -30, -40}, 10, 40, 20, 60, {25, 40}},
      {{40, 20, -30, 40}, 10, 40, 20, 60, {25, 40}},
      {{5, 5, 0, 0}, 5, 5, 5, 5, {5, 5}},
      {{}, 0, 0, 0, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.r.left(), c.left);
    EXPECT_EQ(c.r.right(), c.right);
    EXPECT_EQ(c.r.top(), c.top);
    EXPECT_EQ(c.r.bottom(), c.bottom);
    EXPECT_EQ(c.r.centre().x, c.centre.x);
    EXPECT_EQ(c.r.centre().y, c.centre.y);
    const Rect n = c.r.normalised();
    EXPECT_EQ(n.x, c.left);
    EXPECT_EQ(n.y, c.top);
    EXPECT_EQ(n.width, c.right - c.left);
    EXPECT_EQ(n.height, c.bottom - c.top);
  }
}

TEST(OverlapTest, RectangleAgainstRectangle) {
  const Rect box(0, 0, 10, 10);
  const struct {
    const char* what;
    Rect a;
    Rect b;
    Expected expected;
  } cases[] = {
      {"into the left side", {-8, 2, 10, 4}, box, {true, {-2, 0}}},
      {"into the right side", {7, 2, 10, 4}, box, {true, {3, 0}}},
      {"into the top", {2, -9, 4, 10}, box, {true, {0, -1}}},
      {"into the bottom", {2, 6, 4, 10}, box, {true, {0, 4}}},
      {"the shallower axis wins", {-1, 8, 10, 10}, box, {true, {0, 2}}},
      {"centred inside: left first", {4, 4, 2, 2}, box, {true, {-6, 0}}},
      {"the same rectangle: left first", box, box, {true, {-10, 0}}},
      {"equal on both axes: x first", {8, 8, 10, 10}, box, {true, {2, 0}}},
      {"a thin sliver", {9.75f, 0, 5, 10}, box, {true, {0.25f, 0}}},
      {"edges touching", {10, 0, 10, 10}, box, NONE},
      {"top touching bottom", {0, 10, 10, 10}, box, NONE},
      {"corners touching", {-10, -10, 10, 10}, box, NONE},
      {"apart", {20, 20, 1, 1}, box, NONE},
      {"zero width inside", {5, 2, 0, 4}, box, NONE},
      {"zero height inside", {2, 5, 4, 0}, box, NONE},
      {"zero size inside", {5, 5, 0, 0}, box, NONE},
      {"against zero size", box, {5, 5, 0, 0}, NONE},
      {"negative size is the same area", {2, 14, 4, -7}, box, {true, {0, 3}}},
      {"negative size on the second", {-8, 2, 10, 4}, {10, 10, -10, -10}, {true, {-2, 0}}},
      {"NaN x", {NOT_A_NUMBER, 0, 10, 10}, box, NONE},
      {"NaN height on the second", box, {0, 0, 10, NOT_A_NUMBER}, NONE},
      {"infinite width", {0, 0, INF, 10}, box, NONE},
      {"infinite position", box, {-INF, 0, 10, 10}, NONE},
      {"far out but finite", {3e38f, 0, 3e38f, 10}, {3e38f, 5, 3e38f, 10}, {true, {0, -5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectOverlap(KIVO::overlap(c.a, c.b), c.expected);
  }
}

TEST(OverlapTest, CircleAgainstCircle) {
  const struct {
    const char* what;
    Circle a;
    Circle b;
    Expected expected;
  } cases[] = {
      {"from the left", {0, 0, 5}, {8, 0, 5}, {true, {-2, 0}}},
      {"from below", {0, 9, 5}, {0, 0, 5}, {true, {0, 1}}},
      {"a 3-4-5 diagonal", {0, 0, 5}, {3, 4, 5}, {true, {-3, -4}}},
      {"small inside large", {3, 4, 1}, {0, 0, 10}, {true, {3.6f, 4.8f}}},
      {"the same centre: left", {2, 2, 3}, {2, 2, 4}, {true, {-7, 0}}},
      {"touching", {0, 0, 5}, {10, 0, 5}, NONE},
      {"touching on a diagonal", {0, 0, 2}, {6, 8, 8}, NONE},
      {"zero radius inside", {1, 1, 0}, {0, 0, 5}, NONE},
      {"against zero radius", {0, 0, 5}, {1, 1, 0}, NONE},
      {"negative radius", {0, 0, -5}, {1, 1, 5}, NONE},
      {"NaN radius", {0, 0, NOT_A_NUMBER}, {1, 1, 5}, NONE},
      {"NaN centre", {0, 0, 5}, {NOT_A_NUMBER, 1, 5}, NONE},
      {"infinite radius", {0, 0, INF}, {1, 1, 5}, NONE},
      {"a push beyond the float range", {0, 0, 3e38f}, {0, 0, 3e38f}, NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectOverlap(KIVO::overlap(c.a, c.b), c.expected);
  }
}

TEST(OverlapTest, CircleAgainstRectangleAndBack) {
  const Rect box(0, 0, 10, 10);
  const float diagonal = (5.0f - std::sqrt(8.0f)) / std::sqrt(2.0f); // out from the corner
  const struct {
    const char* what;
    Circle c;
    Rect r;
    Expected expected;
  } cases[] = {
      {"into the right side", {12, 5, 3}, box, {true, {1, 0}}},
      {"into the top", {5, -2, 3}, box, {true, {0, -1}}},
      {"onto a corner", {12, 12, 5}, box, {true, {diagonal, diagonal}}},
      {"centre inside, nearest the left", {2, 5, 1}, box, {true, {-3, 0}}},
      {"centre inside, nearest the bottom", {5, 9, 1}, box, {true, {0, 2}}},
      {"centre at the centre: left", {5, 5, 1}, box, {true, {-6, 0}}},
      {"centre on the left edge", {0, 5, 2}, box, {true, {-2, 0}}},
      {"centre on the right edge", {10, 5, 2}, box, {true, {2, 0}}},
      {"centre on a corner: right before down", {10, 10, 2}, box, {true, {2, 0}}},
      {"touching a side", {13, 5, 3}, box, NONE},
      {"touching a corner", {13, 14, 5}, box, NONE},
      {"beside the corner", {14, 14, 5}, box, NONE},
      {"zero-size rectangle", {5, 5, 3}, {5, 5, 0, 0}, NONE},
      {"zero-width rectangle", {5, 5, 3}, {5, 0, 0, 10}, NONE},
      {"negative-size rectangle", {12, 5, 3}, {10, 10, -10, -10}, {true, {1, 0}}},
      {"zero radius", {5, 5, 0}, box, NONE},
      {"NaN radius", {5, 5, NOT_A_NUMBER}, box, NONE},
      {"NaN rectangle", {5, 5, 1}, {0, NOT_A_NUMBER, 10, 10}, NONE},
      {"infinite rectangle", {5, 5, 1}, {0, 0, INF, 10}, NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectOverlap(KIVO::overlap(c.c, c.r), c.expected);
    // The rectangle moves the other way.
    const Expected back{c.expected.hit, -c.expected.push};
    expectOverlap(KIVO::overlap(c.r, c.c), back);
  }
}

TEST(OverlapTest, PointInRectangleHoldsTheLeftAndTopEdgesOnly) {
  const Rect box(0, 0, 10, 10);
  const float left_of_zero = -std::numeric_limits<float>::denorm_min();
  const struct {
    const char* what;
    Point2D p;
    Rect r;
    Expected expected;
  } cases[] = {
      {"inside, nearest the left", {1, 5}, box, {true, {-1, 0}}},
      {"inside, nearest the right", {8, 5}, box, {true, {2, 0}}},
      {"inside, nearest the top", {5, 0.5f}, box, {true, {0, -0.5f}}},
      {"inside, nearest the bottom", {5, 7}, box, {true, {0, 3}}},
      {"the centre: left", {5, 5}, box, {true, {-5, 0}}},
      {"on the top-left corner", {0, 0}, box, {true, {left_of_zero, 0}}},
      {"on the left edge", {0, 5}, box, {true, {left_of_zero, 0}}},
      {"on the top edge", {5, 0}, box, {true, {0, left_of_zero}}},
      {"on the right edge", {10, 5}, box, NONE},
      {"on the bottom edge", {5, 10}, box, NONE},
      {"on the bottom-right corner", {10, 10}, box, NONE},
      {"outside", {-1, 5}, box, NONE},
      {"in a zero-width rectangle", {5, 5}, {5, 0, 0, 10}, NONE},
      {"in a negative-size rectangle", {8, 5}, {10, 10, -10, -10}, {true, {2, 0}}},
      {"NaN point", {NOT_A_NUMBER, 5}, box, NONE},
      {"NaN rectangle", {5, 5}, {NOT_A_NUMBER, 0, 10, 10}, NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Overlap o = KIVO::overlap(c.p, c.r);
    expectOverlap(o, c.expected);
    if (o.hit) {
      EXPECT_FALSE(KIVO::overlap(c.p + o.push, c.r).hit);
    }
  }
}

TEST(OverlapTest, PointInCircle) {
  const Circle ring(0, 0, 5);
  const struct {
    const char* what;
    Point2D p;
    Circle c;
    Expected expected;
  } cases[] = {
      {"inside", {3, 0}, ring, {true, {2, 0}}},
      {"inside on a diagonal", {-1.5f, 2}, ring, {true, {-1.5f, 2}}},
      {"the centre: left", {0, 0}, ring, {true, {-5, 0}}},
      {"on the rim", {5, 0}, ring, NONE},
      {"on the rim at a 3-4-5 point", {3, 4}, ring, NONE},
      {"outside", {4, 4}, ring, NONE},
      {"zero radius", {0, 0}, {0, 0, 0}, NONE},
      {"negative radius", {0, 0}, {0, 0, -5}, NONE},
      {"NaN point", {0, NOT_A_NUMBER}, ring, NONE},
      {"infinite centre", {0, 0}, {INF, 0, 5}, NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectOverlap(KIVO::overlap(c.p, c.c), c.expected);
  }
}

// A path taken as a body, for the checks below.
struct Path {
  Point2D from;
  Point2D to;
};
Path moved(Path p, Point2D by) {
  return {p.from + by, p.to + by};
}
Overlap overlap(const Path& p, const Rect& r) {
  const SegmentHit hit = KIVO::segmentHit(p.from, p.to, r);
  return {hit.hit, hit.push};
}

// Random shapes near each other, around `origin`: every overlap's push parts
// them, and no shorter move in its direction does. Far from (0, 0) the float
// grid is coarse, and a push only a step or two long parts them as well.
template <typename First, typename Second, typename Make1, typename Make2>
void checkPushesPart(Make1 make_first, Make2 make_second, float origin) {
  using KIVO::overlap;
  KIVO::Random random(20260102);
  // Long enough that a thousandth of it is many steps of the grid at origin.
  const float long_push = std::max(1.0f, origin * 1e-4f);
  int overlaps = 0;
  for (int i = 0; i < 10000; ++i) {
    const First a = make_first(random, origin);
    const Second b = make_second(random, origin);
    const Overlap o = overlap(a, b);
    if (!o.hit) {
      continue;
    }
    ++overlaps;
    SCOPED_TRACE(i);
    ASSERT_TRUE(std::isfinite(o.push.x) && std::isfinite(o.push.y));
    EXPECT_FALSE(overlap(moved(a, o.push), b).hit);
    if (o.push.length() > long_push) {
      EXPECT_TRUE(overlap(moved(a, o.push * 0.999f), b).hit);
    }
  }
  EXPECT_GT(overlaps, 400);
}

Rect someRect(KIVO::Random& random, float origin) {
  return Rect(origin + random.real(0, 100), origin + random.real(0, 100), random.real(-60, 60),
              random.real(-60, 60));
}
Circle someCircle(KIVO::Random& random, float origin) {
  return Circle(origin + random.real(0, 100), origin + random.real(0, 100), random.real(0, 40));
}
Point2D somePoint(KIVO::Random& random, float origin) {
  return Point2D(origin + random.real(0, 100), origin + random.real(0, 100));
}

Path somePath(KIVO::Random& random, float origin) {
  const Point2D from = somePoint(random, origin);
  return {from, from + Point2D(random.real(-60, 60), random.real(-60, 60))};
}

TEST(OverlapTest, EveryPushPartsTheShapesAndIsNoLongerThanNeeded) {
  for (float origin : {0.0f, -3000.0f, 1e6f}) {
    SCOPED_TRACE(origin);
    {
      SCOPED_TRACE("rectangles");
      checkPushesPart<Rect, Rect>(someRect, someRect, origin);
    }
    {
      SCOPED_TRACE("circles");
      checkPushesPart<Circle, Circle>(someCircle, someCircle, origin);
    }
    {
      SCOPED_TRACE("circle and rectangle");
      checkPushesPart<Circle, Rect>(someCircle, someRect, origin);
    }
    {
      SCOPED_TRACE("rectangle and circle");
      checkPushesPart<Rect, Circle>(someRect, someCircle, origin);
    }
    {
      SCOPED_TRACE("point and rectangle");
      checkPushesPart<Point2D, Rect>(somePoint, someRect, origin);
    }
    {
      SCOPED_TRACE("point and circle");
      checkPushesPart<Point2D, Circle>(somePoint, someCircle, origin);
    }
    {
      SCOPED_TRACE("path and rectangle");
      checkPushesPart<Path, Rect>(somePath, someRect, origin);
    }
  }
}

TEST(OverlapTest, SegmentAgainstRectangle) {
  const Rect box(10, 10, 10, 10);
  const struct {
    const char* what;
    Point2D from;
    Point2D to;
    Rect r;
    bool hit;
    float along;
    Point2D point;
    Point2D normal;
    Point2D push;
  } cases[] = {
      {"through the left side", {0, 15}, {30, 15}, box, true, 1.0f / 3, {10, 15}, {-1, 0}, {0, -5}},
      {"through the right side", {30, 15}, {0, 15}, box, true, 1.0f / 3, {20, 15}, {1, 0}, {0, -5}},
      {"through the top", {15, 0}, {15, 30}, box, true, 1.0f / 3, {15, 10}, {0, -1}, {-5, 0}},
      {"through the bottom", {15, 30}, {15, 0}, box, true, 1.0f / 3, {15, 20}, {0, 1}, {-5, 0}},
      {"slanted into the top",
       {0, 0},
       {20, 15},
       box,
       true,
       2.0f / 3,
       {13.333333f, 10},
       {0, -1},
       {2.4f, -3.2f}},
      {"into a corner: the side", {0, 0}, {20, 20}, box, true, 0.5f, {10, 10}, {-1, 0}, {5, -5}},
      {"ending just inside", {0, 15}, {11, 15}, box, true, 10.0f / 11, {10, 15}, {-1, 0}, {-1, 0}},
      {"starting inside", {15, 15}, {30, 15}, box, true, 0, {15, 15}, {0, 0}, {5, 0}},
      {"wholly inside", {12, 12}, {18, 13}, box, true, 0, {12, 12}, {0, 0}, {0, -3}},
      {"starting on the left edge", {10, 15}, {30, 15}, box, true, 0, {10, 15}, {-1, 0}, {0, -5}},
      {"a point inside", {15, 15}, {15, 15}, box, true, 0, {15, 15}, {0, 0}, {-5, 0}},
      {"through a negative-size rectangle",
       {0, 15},
       {30, 15},
       {20, 20, -10, -10},
       true,
       1.0f / 3,
       {10, 15},
       {-1, 0},
       {0, -5}},
      {"along the top edge", {0, 10}, {30, 10}, box, false, 0, {}, {}, {}},
      {"along the bottom edge", {0, 20}, {30, 20}, box, false, 0, {}, {}, {}},
      {"along the left edge", {10, 0}, {10, 30}, box, false, 0, {}, {}, {}},
      {"touching a corner", {0, 20}, {20, 0}, box, false, 0, {}, {}, {}},
      {"ending on the left edge", {0, 15}, {10, 15}, box, false, 0, {}, {}, {}},
      {"leaving from the right edge", {20, 15}, {30, 15}, box, false, 0, {}, {}, {}},
      {"stopping short", {0, 15}, {5, 15}, box, false, 0, {}, {}, {}},
      {"passing by", {0, 0}, {5, 30}, box, false, 0, {}, {}, {}},
      {"a point on the left edge", {10, 15}, {10, 15}, box, false, 0, {}, {}, {}},
      {"a point outside", {5, 5}, {5, 5}, box, false, 0, {}, {}, {}},
      {"through a zero-width rectangle", {0, 15}, {30, 15}, {15, 10, 0, 10}, false, 0, {}, {}, {}},
      {"NaN end", {0, 15}, {NOT_A_NUMBER, 15}, box, false, 0, {}, {}, {}},
      {"infinite start", {-INF, 15}, {30, 15}, box, false, 0, {}, {}, {}},
      {"NaN rectangle", {0, 15}, {30, 15}, {10, 10, NOT_A_NUMBER, 10}, false, 0, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SegmentHit hit = KIVO::segmentHit(c.from, c.to, c.r);
    EXPECT_EQ(hit.hit, c.hit);
    EXPECT_EQ(static_cast<bool>(hit), c.hit);
    EXPECT_NEAR(hit.along, c.along, 1e-6f);
    EXPECT_NEAR(hit.point.x, c.point.x, 1e-4f);
    EXPECT_NEAR(hit.point.y, c.point.y, 1e-4f);
    EXPECT_EQ(hit.normal.x, c.normal.x);
    EXPECT_EQ(hit.normal.y, c.normal.y);
    EXPECT_NEAR(hit.push.x, c.push.x, 1e-4f);
    EXPECT_NEAR(hit.push.y, c.push.y, 1e-4f);
  }
}

bool strictlyInside(Point2D p, const Rect& r, float margin) {
  return p.x > r.left() + margin && p.x < r.right() - margin && p.y > r.top() + margin &&
         p.y < r.bottom() - margin;
}

TEST(OverlapTest, ASegmentHitsWhereItsPointsEnterTheRectangle) {
  // Samples along random paths, judged with a margin that float rounding
  // cannot cross: a point well inside means a hit no later than it, and a
  // point well outside before it means a hit after it.
  constexpr float MARGIN = 1e-3f;
  constexpr int SAMPLES = 64;
  KIVO::Random random(7);
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    SCOPED_TRACE(i);
    const Point2D from(random.real(-50, 150), random.real(-50, 150));
    const Point2D to(random.real(-50, 150), random.real(-50, 150));
    const Rect r(random.real(0, 100), random.real(0, 100), random.real(1, 40), random.real(1, 40));
    const SegmentHit hit = KIVO::segmentHit(from, to, r);
    float last_outside = -1.0f;
    for (int s = 0; s <= SAMPLES; ++s) {
      const float t = static_cast<float>(s) / SAMPLES;
      const Point2D p = from + (to - from) * t;
      if (strictlyInside(p, r, MARGIN)) {
        ASSERT_TRUE(hit.hit);
        EXPECT_LE(hit.along, t);
        EXPECT_GT(hit.along, last_outside);
        break;
      }
      if (!strictlyInside(p, r, -MARGIN)) {
        last_outside = t;
      }
    }
    if (hit.hit) {
      ++hits;
      EXPECT_GE(hit.along, 0.0f);
      EXPECT_LE(hit.along, 1.0f);
      EXPECT_NEAR(hit.point.x, from.x + (to.x - from.x) * hit.along, 1e-3f);
      EXPECT_NEAR(hit.point.y, from.y + (to.y - from.y) * hit.along, 1e-3f);
      EXPECT_TRUE(strictlyInside(hit.point, r, -MARGIN));
    }
  }
  EXPECT_GT(hits, 200);
}

} // namespace
