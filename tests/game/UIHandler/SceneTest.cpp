#include <gtest/gtest.h>

#include "UIHandler/Scene.h"
#include "support/TestFileSystem.h"

#include "game/TestGame.h"

namespace {

// The base class has no screen of its own; a bare one exercises its helpers.
class BareScene : public Scene {};

class SceneTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(kivotest::mountGameData());
    sprite.reset(renderer.createRawSprite());
  }
  BrokenImageRenderer renderer{"data/missing.png"};
  std::unique_ptr<KIVO::Sprite> sprite;
  BareScene scene;
};

TEST_F(SceneTest, SetupSpriteReplacesThePictureSize) {
  ASSERT_TRUE(scene.setupSprite(*sprite, "data/UI/MenuTitle.png", 12, 34, 56, 78));
  EXPECT_FLOAT_EQ(sprite->xPos(), 12);
  EXPECT_FLOAT_EQ(sprite->yPos(), 34);
  EXPECT_FLOAT_EQ(sprite->width(), 56);
  EXPECT_FLOAT_EQ(sprite->height(), 78);
}

TEST_F(SceneTest, SetupSpriteWithAMissingPictureChangesNothing) {
  ASSERT_TRUE(scene.setupSprite(*sprite, "data/UI/MenuTitle.png", 12, 34, 56, 78));
  EXPECT_FALSE(scene.setupSprite(*sprite, "data/missing.png", 1, 2, 3, 4));
  EXPECT_FLOAT_EQ(sprite->xPos(), 12);
  EXPECT_FLOAT_EQ(sprite->yPos(), 34);
  EXPECT_FLOAT_EQ(sprite->width(), 56);
  EXPECT_FLOAT_EQ(sprite->height(), 78);
}

TEST_F(SceneTest, IsInsideCountsTheBorder) {
  ASSERT_TRUE(scene.setupSprite(*sprite, "data/UI/MenuTitle.png", 100, 200, 50, 20));
  const struct {
    Point2D point;
    bool inside;
  } cases[] = {{{100, 200}, true},     {{150, 220}, true},     {{125, 210}, true},
               {{150, 200}, true},     {{100, 220}, true},     {{99.9f, 210}, false},
               {{150.1f, 210}, false}, {{125, 199.9f}, false}, {{125, 220.1f}, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(scene.isInside(sprite.get(), c.point), c.inside) << c.point.x << "," << c.point.y;
  }
  EXPECT_FALSE(scene.isInside(nullptr, Point2D(100, 200)));
}

} // namespace
