#include <gtest/gtest.h>

#include "UIHandler/ButtonList.h"
#include "support/TestFileSystem.h"
#include "support/TestRenderer.h"

namespace {
enum : int { NONE = -1, FIRST = 1, SECOND = 2, THIRD = 3 };

const char* const PICTURE[] = {"data/UI/MenuButtons/StartButton.png",
                               "data/UI/MenuButtons/ShopButton.png",
                               "data/UI/MenuButtons/ExitButton.png"};

class ButtonListTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(kivotest::mountGameData());
    // Two buttons overlapping in x 150..200, a third apart below them.
    add(0, 100, 100, 100, 50, FIRST);
    add(1, 150, 100, 100, 50, SECOND);
    add(2, 100, 300, 100, 50, THIRD);
  }
  void TearDown() override { kivotest::unmountAll(); }

  void add(int picture, float x, float y, float w, float h, int value) {
    KIVO::Sprite* sprite = renderer.createRawSprite();
    ASSERT_TRUE(sprite->loadTexture(PICTURE[picture]));
    sprite->xPos(x);
    sprite->yPos(y);
    sprite->width(w);
    sprite->height(h);
    buttons.add(sprite, value);
  }

  kivotest::TestRenderer renderer;
  ButtonList buttons;
};

TEST_F(ButtonListTest, TheFirstEnabledButtonUnderThePointIsHitEdgesIncluded) {
  const struct {
    Point2D point;
    int hit;
  } cases[] = {{{100, 100}, FIRST},  {{200, 150}, FIRST},   {{175, 125}, FIRST},
               {{201, 125}, SECOND}, {{250, 150}, SECOND},  {{150, 325}, THIRD},
               {{99.9f, 100}, NONE}, {{250.1f, 125}, NONE}, {{150, 150.1f}, NONE},
               {{150, 299.9f}, NONE}};
  for (const auto& c : cases) {
    EXPECT_EQ(buttons.hit(c.point, NONE), c.hit) << c.point.x << "," << c.point.y;
  }
  // Disabled, the first button lets the one beneath it be hit.
  buttons.enable(FIRST, false);
  EXPECT_EQ(buttons.hit(Point2D(175, 125), NONE), SECOND);
  EXPECT_EQ(buttons.hit(Point2D(100, 100), NONE), NONE);
  buttons.enable(FIRST, true);
  EXPECT_EQ(buttons.hit(Point2D(175, 125), NONE), FIRST);
}

TEST_F(ButtonListTest, HoverLightsOnlyTheButtonHitAndDrawsOnlyEnabledOnes) {
  const struct {
    Point2D point;
    int lit;
  } cases[] = {{{175, 125}, FIRST}, {{250, 125}, SECOND}, {{150, 325}, THIRD}, {{5, 5}, NONE}};
  for (const auto& c : cases) {
    EXPECT_EQ(buttons.hover(c.point, NONE), c.lit);
    renderer.preRender();
    buttons.render(&renderer);
    ASSERT_EQ(renderer.sprites().size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(renderer.sprites()[i].texture, PICTURE[i]);
      EXPECT_FLOAT_EQ(renderer.sprites()[i].opacity,
                      i + 1 == c.lit ? ButtonList::HOVER_OPACITY : ButtonList::IDLE_OPACITY)
          << "button " << i << " with the cursor at " << c.point.x << "," << c.point.y;
    }
  }
  buttons.enable(SECOND, false);
  EXPECT_FALSE(buttons.isEnabled(SECOND));
  renderer.preRender();
  buttons.render(&renderer);
  ASSERT_EQ(renderer.sprites().size(), 2u);
  EXPECT_EQ(renderer.sprites()[0].texture, PICTURE[0]);
  EXPECT_EQ(renderer.sprites()[1].texture, PICTURE[2]);
  buttons.resetOpacity();
  EXPECT_FLOAT_EQ(buttons.sprite(THIRD)->opacity(), ButtonList::IDLE_OPACITY);
}

TEST_F(ButtonListTest, AMissingSpriteIsNeitherAddedNorFound) {
  buttons.add(nullptr, 9);
  EXPECT_EQ(buttons.sprite(9), nullptr);
  EXPECT_FALSE(buttons.isEnabled(9));
  EXPECT_FALSE(ButtonList::contains(nullptr, Point2D(0, 0)));
  EXPECT_NE(buttons.sprite(FIRST), nullptr);
}
} // namespace
