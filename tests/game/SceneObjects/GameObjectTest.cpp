/*
 * Fixes the ground rules of the base object: where sprite and collision box get their values, how
 * movement is computed and what happens to components on a move. The box is a separate copy of the
 * sprite's position and size, so it goes stale until it is refreshed, which move() does by itself.
 * A failed picture load leaves the object without a sprite, and later calls must cope with that.
 * Direction and distance are checked as plain functions without any object.
 */
#include <cmath>
#include <utility>

#include <gtest/gtest.h>

#include "support/ParamName.h"

#include "game/SceneObjects/ActorTestKit.h"
#include "support/GameDataTest.h"

using kivotest::boxOf;
using kivotest::place;

namespace {
class GameObjectTest : public kivotest::GameDataTest {};

TEST_F(GameObjectTest, SpriteTakesThePictureSizeAndTheBoxStaysZeroUntilRefreshed) {
  GameObject object;
  EXPECT_EQ(object.spriteComponent(), nullptr);
  EXPECT_EQ(object.collisionComponent(), nullptr);

  ASSERT_TRUE(object.addSpriteComponent(&renderer, "/data/Items/staircase.png"));
  object.addCollisionComponent();
  KIVO::Sprite* sprite = spriteOf(object);
  ASSERT_NE(sprite, nullptr);
  EXPECT_GT(sprite->width(), 0.0f);
  EXPECT_GT(sprite->height(), 0.0f);
  // Adding the component does not read the sprite; the values arrive with
  // updateCollisionComponent().
  EXPECT_EQ(boxOf(object), (std::array<float, 4>{0, 0, 0, 0}));

  sprite->xPos(528.0f);
  sprite->yPos(336.0f);
  sprite->scale(2.0f); // scale is not part of the box
  object.updateCollisionComponent();
  EXPECT_EQ(boxOf(object),
            (std::array<float, 4>{528.0f, 336.0f, sprite->width(), sprite->height()}));
}

TEST_F(GameObjectTest, FailedLoadLeavesNoSpriteAndLogsThePath) {
  GameObject object;
  ASSERT_TRUE(object.addSpriteComponent(&renderer, "/data/Items/coin.png"));
  testing::internal::CaptureStdout();
  // The object already has a sprite here. A failed load drops that one too instead of keeping the
  // old picture.
  EXPECT_FALSE(object.addSpriteComponent(&renderer, "/data/Items/missing-picture.png"));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(object.spriteComponent(), nullptr);
  EXPECT_NE(log.find("/data/Items/missing-picture.png"), std::string::npos) << log;

  // Without a sprite nothing moves and the box stays as it was.
  object.addCollisionComponent();
  // A step of 100 on both axes would show in the box if move() invented a position without a
  // sprite.
  object.move(1.0, 1.0f, 1.0f, 100.0f);
  object.updateCollisionComponent();
  EXPECT_EQ(boxOf(object), (std::array<float, 4>{0, 0, 0, 0}));
}

// The expected position is the start (100, 200) plus direction * speed * delta on each axis.
struct MoveCase {
  double delta;
  float x_dir, y_dir, speed;
  float expected_x, expected_y;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.delta << "s_dir" << c.x_dir << "," << c.y_dir << "_speed" << c.speed;
}

class MoveCases : public GameObjectTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveCases, StepsBySpeedTimesDeltaAndRefreshesTheBox) {
  const MoveCase& c = GetParam();
  GameObject object;
  ASSERT_TRUE(object.addSpriteComponent(&renderer, "/data/Items/coin.png"));
  object.addCollisionComponent();
  KIVO::Sprite* sprite = spriteOf(object);
  sprite->xPos(100.0f);
  sprite->yPos(200.0f);

  // The direction is used as given, not normalised: (1, -1) at speed 100 for 0.5 s moves 50 on
  // both axes, giving (150, 150).
  object.move(c.delta, c.x_dir, c.y_dir, c.speed);
  EXPECT_FLOAT_EQ(sprite->xPos(), c.expected_x);
  EXPECT_FLOAT_EQ(sprite->yPos(), c.expected_y);
  // No updateCollisionComponent() call comes before this, so the refresh has to happen inside
  // move().
  EXPECT_EQ(boxOf(object), (std::array<float, 4>{sprite->xPos(), sprite->yPos(), sprite->width(),
                                                 sprite->height()}));
}

// The second row moves 0.25 * 40 = 10 along (0.6, 0.8), which gives (106, 208). The last three
// rows set speed, direction and delta to zero in turn, and each must leave the object in place.
INSTANTIATE_TEST_SUITE_P(Steps, MoveCases,
                         ::testing::Values(MoveCase{0.5, 1.0f, -1.0f, 100.0f, 150.0f, 150.0f},
                                           MoveCase{0.25, 0.6f, 0.8f, 40.0f, 106.0f, 208.0f},
                                           MoveCase{1.0, 1.0f, 1.0f, 0.0f, 100.0f, 200.0f},
                                           MoveCase{1.0, 0.0f, 0.0f, 250.0f, 100.0f, 200.0f},
                                           MoveCase{0.0, 1.0f, 0.0f, 250.0f, 100.0f, 200.0f}),
                         kivotest::PrintedName());

// The offsets 3 and 4 give length 5, hence 3/5 and 4/5. Swapping the points leaves the distance
// unchanged.
TEST(GameObjectMaths, DirectionIsAUnitVectorAndDistanceIsEuclidean) {
  const std::vector<float> dir = GameObject::getDirectionFromTo(1.0f, 2.0f, 4.0f, 6.0f);
  ASSERT_EQ(dir.size(), 2u);
  EXPECT_FLOAT_EQ(dir[0], 0.6f);
  EXPECT_FLOAT_EQ(dir[1], 0.8f);
  EXPECT_FLOAT_EQ(GameObject::getDistanceBetween(1.0f, 2.0f, 4.0f, 6.0f), 5.0f);
  EXPECT_FLOAT_EQ(GameObject::getDistanceBetween(4.0f, 6.0f, 1.0f, 2.0f), 5.0f);
}

// Dividing by a length of zero would give NaN, which would then spread into the position of
// whatever moves along it.
TEST(GameObjectMaths, CoincidentPointsGiveAZeroDirectionNotNaN) {
  const std::vector<float> dir = GameObject::getDirectionFromTo(300.0f, 200.0f, 300.0f, 200.0f);
  ASSERT_EQ(dir.size(), 2u);
  EXPECT_EQ(dir[0], 0.0f);
  EXPECT_EQ(dir[1], 0.0f);
  EXPECT_EQ(GameObject::getDistanceBetween(300.0f, 200.0f, 300.0f, 200.0f), 0.0f);
}

// Both components are added twice, so the add methods also meet an object that already has one.
TEST_F(GameObjectTest, ReplacingAndMovingComponentsKeepsOneOwner) {
  GameObject first;
  ASSERT_TRUE(first.addSpriteComponent(&renderer, "/data/Items/coin.png"));
  ASSERT_TRUE(first.addSpriteComponent(&renderer, "/data/Items/heart.png"));
  first.addCollisionComponent();
  first.addCollisionComponent();
  place(first, 10.0f, 20.0f);
  // Taken before the moves. Finding the same address later proves that the component was handed
  // over and not rebuilt.
  SpriteComponent* sprite_component = first.spriteComponent();

  GameObject second(std::move(first));
  // Reading a moved-from object is deliberate: its pointers have to be null, so only one object
  // owns the components.
  EXPECT_EQ(first.spriteComponent(), nullptr);
  EXPECT_EQ(first.collisionComponent(), nullptr);
  EXPECT_EQ(second.spriteComponent(), sprite_component);

  GameObject third;
  ASSERT_TRUE(third.addSpriteComponent(&renderer, "/data/Items/coin.png"));
  // The target already has a sprite of its own, which the assignment must replace, and the box
  // arrives with its values intact.
  third = std::move(second);
  EXPECT_EQ(third.spriteComponent(), sprite_component);
  EXPECT_EQ(boxOf(third), (std::array<float, 4>{10.0f, 20.0f, spriteOf(third)->width(),
                                                spriteOf(third)->height()}));
}
} // namespace
