#include <gtest/gtest.h>

#include "Components/FlashComponent.h"
#include "Engine/Colours.h"
#include "game/SceneObjects/ActorTestKit.h"
#include "support/GameDataTest.h"

using kivotest::FRAME;

namespace {
class FlashTest : public kivotest::GameDataTest {};

TEST_F(FlashTest, CoversTheGameAreaInTheGivenTintAtHalfOpacity) {
  FlashComponent flash(&renderer, KIVO::Colour(KIVO::COLOURS::RED), 1056.0f, 672.0f);
  renderer.preRender();
  flash.render(&renderer);
  ASSERT_EQ(renderer.shapes().size(), 1u);
  EXPECT_TRUE(renderer.sprites().empty());
  const kivotest::DrawnShape& shape = renderer.shapes()[0];
  EXPECT_EQ(shape.kind, kivotest::DrawnShape::RECTANGLE);
  EXPECT_EQ(shape.x, 0.0f);
  EXPECT_EQ(shape.y, 0.0f);
  EXPECT_EQ(shape.width, 1056.0f);
  EXPECT_EQ(shape.height, 672.0f);
  EXPECT_EQ(shape.opacity, 0.5f);
  EXPECT_EQ(shape.colour.r, 1.0f);
  EXPECT_EQ(shape.colour.g, 0.0f);
  EXPECT_EQ(shape.colour.b, 0.0f);
  EXPECT_FALSE(flash.isFlashing());
  EXPECT_FALSE(flash.isVisible());
}

TEST_F(FlashTest, ItsSpriteIsTheWhitePictureTintedOverTheGameAreaAtHalfOpacity) {
  FlashComponent flash(&renderer, KIVO::Colour(KIVO::COLOURS::RED), 1056.0f, 672.0f);
  KIVO::Sprite* sprite = spriteOf(flash);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(renderer.loadedPaths().back(), "/data/white.png");
  EXPECT_EQ(sprite->xPos(), 0.0f);
  EXPECT_EQ(sprite->yPos(), 0.0f);
  EXPECT_EQ(sprite->width(), 1056.0f);
  EXPECT_EQ(sprite->height(), 672.0f);
  EXPECT_EQ(sprite->opacity(), 0.5f);
  EXPECT_EQ(sprite->colour().r, 1.0f);
  EXPECT_EQ(sprite->colour().g, 0.0f);
  EXPECT_EQ(sprite->colour().b, 0.0f);
}

TEST_F(FlashTest, AtSixtyFramesPerSecondTogglesEveryThirteenthFrameAndEndsAfterTenToggles) {
  FlashComponent flash(&renderer, KIVO::Colour(KIVO::COLOURS::RED), 1056.0f, 672.0f);
  flash.isFlashing(true);
  std::vector<int> toggles;
  int ended_at = 0;
  bool visible = false;
  for (int frame = 1; frame <= 200 && ended_at == 0; ++frame) {
    const bool ended = flash.flash(static_cast<float>(FRAME));
    if (flash.isVisible() != visible) {
      toggles.push_back(frame);
      visible = flash.isVisible();
    }
    if (ended) {
      ended_at = frame;
    }
  }
  std::vector<int> expected;
  for (int i = 1; i <= FlashComponent::WARNING_COUNT; ++i) {
    expected.push_back(13 * i);
  }
  // The last toggle hides the flash again, so it is seen as a change too.
  EXPECT_EQ(toggles, expected);
  EXPECT_EQ(ended_at, 131);
  EXPECT_FALSE(flash.isVisible());
  EXPECT_FALSE(flash.isFlashing());

  // A second warning runs the same way from a clean start.
  flash.isFlashing(true);
  int frames = 0;
  while (!flash.flash(static_cast<float>(FRAME)) && frames < 200) {
    ++frames;
  }
  EXPECT_EQ(frames + 1, 131);
}

TEST_F(FlashTest, WaitMustExceedTheToggleTimeStrictly) {
  FlashComponent flash(&renderer, KIVO::Colour(KIVO::COLOURS::RED), 1056.0f, 672.0f);
  flash.flash(0.2f);
  EXPECT_FALSE(flash.isVisible()); // exactly the toggle time
  flash.flash(0.001f);
  EXPECT_TRUE(flash.isVisible());
  flash.reverseIsVisible();
  EXPECT_FALSE(flash.isVisible());
}
} // namespace
