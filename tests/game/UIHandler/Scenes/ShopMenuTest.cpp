#include <gtest/gtest.h>

#include "UIHandler/Scenes/ShopMenu.h"
#include "support/TestFileSystem.h"
#include "support/TestRenderer.h"

namespace {
// A shop laid out in a short game area, where the main-menu button (y 300
// to 345) lies over the bottom of the move-speed card (x 453 to 603, y 125
// to 320).
constexpr float WIDTH = 1056;
constexpr float SHORT_HEIGHT = 400;

class ShopMenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(kivotest::mountGameData());
    ASSERT_TRUE(shop.init(&renderer, WIDTH, SHORT_HEIGHT));
  }
  void TearDown() override { kivotest::unmountAll(); }

  kivotest::TestRenderer renderer;
  ShopMenu shop;
};

TEST_F(ShopMenuTest, TheMainMenuButtonWinsWhereItLiesOverACard) {
  const struct {
    Point2D point;
    ShopMenu::MenuItem item;
  } cases[] = {
      {{500, 310}, ShopMenu::OPEN_MAIN_MENU},     // on both
      {{500, 300}, ShopMenu::OPEN_MAIN_MENU},     // the button's top edge
      {{500, 299}, ShopMenu::MOVE_SPEED_POWERUP}, // the card alone
      {{500, 330}, ShopMenu::OPEN_MAIN_MENU},     // the button alone
      {{140, 200}, ShopMenu::DAMAGE_POWERUP},     {{30, 30}, ShopMenu::NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(shop.menuItem(c.point), c.item);
    // Hovering lights the same one.
    EXPECT_EQ(shop.update(c.point), c.item);
  }
}

TEST_F(ShopMenuTest, HoverLightsOnlyTheMainMenuButtonWhereItWins) {
  shop.update(Point2D(500, 310));
  renderer.preRender();
  shop.render(&renderer, 0);
  bool saw_button = false;
  bool saw_card = false;
  for (const kivotest::DrawnSprite& drawn : renderer.sprites()) {
    if (drawn.texture == "data/UI/MenuButtons/MenuButton.png") {
      saw_button = true;
      EXPECT_FLOAT_EQ(drawn.opacity, 1.0f);
    } else if (drawn.texture == "data/UI/Shop/MoveSpeedPowerup.png") {
      saw_card = true;
      EXPECT_FLOAT_EQ(drawn.opacity, 0.5f);
    }
  }
  EXPECT_TRUE(saw_button);
  EXPECT_TRUE(saw_card);
}
} // namespace
