#include <string>

#include <gtest/gtest.h>

#include "UIHandler/Scenes/MainMenu.h"
#include "support/TestFileSystem.h"

#include "game/TestGame.h"

namespace {

constexpr float W = 1056;
constexpr float H = 672;
const Point2D START(528, 284);
const Point2D SHOP(528, 359);
const Point2D EXIT(528, 434);
const Point2D NOWHERE(5, 5);

class MainMenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(kivotest::mountGameData());
    ASSERT_TRUE(menu.init(&renderer, W, H));
  }
  const kivotest::DrawnText* countdownText() {
    renderer.preRender();
    menu.render(&renderer);
    return renderer.texts().empty() ? nullptr : &renderer.texts().front();
  }

  BrokenImageRenderer renderer;
  MainMenu menu;
};

TEST_F(MainMenuTest, ReportsAndHighlightsTheButtonUnderTheCursor) {
  const struct {
    Point2D at;
    MainMenu::MenuItem item;
    const char* lit;
  } cases[] = {{START, MainMenu::START_GAME, "data/UI/MenuButtons/StartButton.png"},
               {SHOP, MainMenu::OPEN_SHOP, "data/UI/MenuButtons/ShopButton.png"},
               {EXIT, MainMenu::EXIT_GAME, "data/UI/MenuButtons/ExitButton.png"},
               {Point2D(438, 262), MainMenu::START_GAME, "data/UI/MenuButtons/StartButton.png"},
               {Point2D(618, 457), MainMenu::EXIT_GAME, "data/UI/MenuButtons/ExitButton.png"},
               {Point2D(437.9f, 262), MainMenu::NONE, ""},
               {NOWHERE, MainMenu::NONE, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(menu.update(0.016f, c.at), c.item);
    renderer.preRender();
    menu.render(&renderer);
    ASSERT_EQ(renderer.sprites().size(), 4u);
    EXPECT_EQ(renderer.sprites()[0].texture, "data/UI/MenuTitle.png");
    for (const auto& sprite : renderer.sprites()) {
      if (sprite.texture == "data/UI/MenuTitle.png") {
        continue;
      }
      EXPECT_FLOAT_EQ(sprite.opacity, sprite.texture == c.lit ? 1.0f : 0.5f) << sprite.texture;
    }
  }
}

TEST_F(MainMenuTest, CountdownShowsNineFirstThenEightDownToOne) {
  menu.setSplashScreen(true);
  const auto* text = countdownText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Game Starts In: 9");
  EXPECT_EQ(text->x, 10);
  EXPECT_EQ(text->y, 660);
  EXPECT_FLOAT_EQ(text->scale, 1.5f);
  ASSERT_EQ(renderer.sprites().size(), 1u); // the picture only, no buttons
  EXPECT_EQ(renderer.sprites()[0].texture, "data/UI/SplashScreen.png");
  EXPECT_EQ(renderer.sprites()[0].width, W);

  for (int shown = 8; shown >= 1; --shown) {
    // The cursor on a button changes nothing while the countdown runs.
    EXPECT_EQ(menu.update(shown == 8 ? 0.5f : 1.0f, START), MainMenu::NONE);
    ASSERT_NE(countdownText(), nullptr);
    EXPECT_EQ(countdownText()->text, "Game Starts In: " + std::to_string(shown));
  }
  EXPECT_EQ(menu.update(0.49f, START), MainMenu::NONE);
  EXPECT_EQ(menu.update(0.02f, START), MainMenu::SPLASH_SCREEN_ENDED);
  EXPECT_FALSE(menu.inSplashScreen());

  // A second countdown starts from the beginning again.
  menu.setSplashScreen(true);
  EXPECT_EQ(countdownText()->text, "Game Starts In: 9");
}

TEST_F(MainMenuTest, MissingPictureFailsInit) {
  for (const char* image : {"data/UI/MenuTitle.png", "data/UI/MenuButtons/ExitButton.png",
                            "data/UI/SplashScreen.png"}) {
    BrokenImageRenderer broken(image);
    MainMenu other;
    EXPECT_FALSE(other.init(&broken, W, H)) << image;
    EXPECT_EQ(broken.failedPaths().size(), 1u);
    other.render(&broken); // whatever did load can still be drawn safely
  }
}

} // namespace
