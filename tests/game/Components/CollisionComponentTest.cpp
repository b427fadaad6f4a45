#include <gtest/gtest.h>

#include "support/ParamName.h"

#include "Components/CollisionComponent.h"

namespace {
CollisionComponent box(float x, float y, float w, float h) {
  CollisionComponent component;
  const float rect[CollisionComponent::BOX_SIZE] = {x, y, w, h};
  component.updateBoundingBox(rect);
  return component;
}

struct Rect {
  float x, y, w, h;
};

struct CollisionCase {
  const char* name;
  Rect tested;
  Rect other;
  bool collided;
  // The one-way test, of the tested box against the other and the reverse.
  bool tested_has_collided;
  bool other_has_collided;
  CollisionComponent::CollisionSide side;
};

void PrintTo(const CollisionCase& c, std::ostream* os) {
  *os << c.name;
}

class CollisionCases : public ::testing::TestWithParam<CollisionCase> {};

TEST_P(CollisionCases, HitAndSide) {
  const CollisionCase& c = GetParam();
  const CollisionComponent tested = box(c.tested.x, c.tested.y, c.tested.w, c.tested.h);
  const CollisionComponent other = box(c.other.x, c.other.y, c.other.w, c.other.h);
  // The hit test is symmetric: both orders give the same answer.
  EXPECT_EQ(tested.hits(other), c.collided);
  EXPECT_EQ(other.hits(tested), c.collided);
  // The one-way test asks whether the tested box's own edges lie inside the
  // other's spans, so it can differ with the order.
  EXPECT_EQ(tested.hasCollided(other), c.tested_has_collided);
  EXPECT_EQ(other.hasCollided(tested), c.other_has_collided);
  EXPECT_EQ(tested.getCollisionSide(other), c.side);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, CollisionCases,
    ::testing::Values(
        // Ends are included: touching edges collide; left depth 0 is the unique minimum.
        CollisionCase{"TouchingRightEdge",
                      {0, 0, 10, 10},
                      {10, 0, 10, 10},
                      true,
                      true,
                      true,
                      CollisionComponent::SIDE_LEFT},
        CollisionCase{"TouchingLeftEdge",
                      {10, 0, 10, 10},
                      {0, 0, 10, 10},
                      true,
                      true,
                      true,
                      CollisionComponent::SIDE_RIGHT},
        CollisionCase{"TouchingBottomEdge",
                      {0, 0, 10, 10},
                      {0, 10, 10, 10},
                      true,
                      true,
                      true,
                      CollisionComponent::SIDE_TOP},
        CollisionCase{"TouchingTopEdge",
                      {0, 10, 10, 10},
                      {0, 0, 10, 10},
                      true,
                      true,
                      true,
                      CollisionComponent::SIDE_BOTTOM},
        CollisionCase{"OneApart",
                      {0, 0, 10, 10},
                      {11, 0, 10, 10},
                      false,
                      false,
                      false,
                      CollisionComponent::SIDE_LEFT},
        // Identical boxes: left = right and top = bottom, no unique minimum.
        CollisionCase{"Identical",
                      {5, 5, 20, 20},
                      {5, 5, 20, 20},
                      true,
                      true,
                      true,
                      CollisionComponent::SIDE_NONE},
        // A box inside another hits it, whichever of the two is tested.
        CollisionCase{"SmallInsideLarge",
                      {40, 40, 10, 10},
                      {0, 0, 100, 100},
                      true,
                      true,
                      false,
                      CollisionComponent::SIDE_NONE},
        CollisionCase{"LargeAroundSmall",
                      {0, 0, 100, 100},
                      {40, 40, 10, 10},
                      true,
                      false,
                      true,
                      CollisionComponent::SIDE_NONE},
        // A wide flat box across a tall narrow one: no edge of either lies
        // inside the other's span on both axes, yet they overlap.
        CollisionCase{"Crossing",
                      {0, 40, 100, 20},
                      {40, 0, 20, 100},
                      true,
                      false,
                      false,
                      CollisionComponent::SIDE_NONE},
        // Inside on one axis, apart on the other.
        CollisionCase{"InsideAcrossApartAlong",
                      {0, 0, 100, 10},
                      {40, 11, 10, 10},
                      false,
                      false,
                      false,
                      CollisionComponent::SIDE_TOP},
        // Corners touching at a single point.
        CollisionCase{"CornersTouch",
                      {0, 0, 10, 10},
                      {10, 10, 10, 10},
                      true,
                      true,
                      true,
                      CollisionComponent::SIDE_NONE},
        CollisionCase{"OneApartBelow",
                      {0, 0, 10, 10},
                      {0, 11, 10, 10},
                      false,
                      false,
                      false,
                      CollisionComponent::SIDE_TOP},
        CollisionCase{"OverlapFromAbove",
                      {0, 0, 10, 10},
                      {2, 8, 10, 10},
                      true,
                      true,
                      true,
                      CollisionComponent::SIDE_TOP},
        CollisionCase{"SharedMinimum",
                      {0, 0, 10, 10},
                      {8, 8, 10, 10},
                      true,
                      true,
                      true,
                      CollisionComponent::SIDE_NONE}),
    kivotest::PrintedName());

TEST(CollisionComponent, FreshBoxIsZero) {
  CollisionComponent fresh;
  float rect[4] = {1, 2, 3, 4};
  fresh.getBoundingBox(rect);
  for (float value : rect) {
    EXPECT_EQ(value, 0.0f);
  }
  // A zero box at the origin is hit by a box whose edge passes through it.
  EXPECT_TRUE(fresh.hits(box(0, 0, 10, 10)));
  EXPECT_TRUE(box(0, 0, 10, 10).hits(fresh));
  EXPECT_FALSE(fresh.hits(box(5, 5, 10, 10)));
  EXPECT_FALSE(box(5, 5, 10, 10).hits(fresh));
  EXPECT_TRUE(fresh.hasCollided(box(0, 0, 10, 10)));
  EXPECT_FALSE(fresh.hasCollided(box(5, 5, 10, 10)));
}

TEST(CollisionComponent, BoxRoundTrips) {
  const CollisionComponent component = box(1.5f, -2.0f, 30.0f, 40.25f);
  float rect[4];
  component.getBoundingBox(rect);
  EXPECT_EQ(rect[0], 1.5f);
  EXPECT_EQ(rect[1], -2.0f);
  EXPECT_EQ(rect[2], 30.0f);
  EXPECT_EQ(rect[3], 40.25f);
}
} // namespace
