#include <algorithm>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "support/ParamName.h"

#include "UIHandler/SceneManager.h"
#include "support/FakeInput.h"
#include "support/TestFileSystem.h"

#include "game/TestGame.h"

namespace {

constexpr float W = 1056;
constexpr float H = 672;
constexpr double FRAME = 1.0 / 60.0;

// Button centres, in game coordinates.
constexpr double BUTTON_X = 528;
constexpr double ROW_Y[4] = {284, 359, 434, 509}; // first to fourth button of a menu
constexpr double SHOP_MENU_BUTTON_Y = 594;
constexpr double CARD_Y = 358;
constexpr double CARD_X[5] = {138, 333, 528, 723, 918};
constexpr double NOWHERE = 5;

class SceneManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(kivotest::mountGameData());
    ASSERT_TRUE(scenes.init(&input, &renderer, W, H));
  }
  void TearDown() override { scenes.disableInputs(&input); }

  SceneManager::ReturnValue update(double seconds = FRAME) {
    return scenes.update(seconds, &input);
  }
  // Clicks at (x, y) and runs one menu update.
  SceneManager::ReturnValue clickAndUpdate(double x, double y) {
    input.clickAt(x, y);
    return update();
  }
  void renderFrame() {
    renderer.preRender();
    bool abilities[5] = {};
    scenes.render(&renderer, 3, 0, 100, abilities);
  }

  BrokenImageRenderer renderer;
  kivotest::FakeInput input;
  SceneManager scenes;
};

TEST_F(SceneManagerTest, StartsOnTheMainMenuWithTheCursorOnTop) {
  EXPECT_EQ(scenes.screenOpen(), SceneManager::MAIN_MENU);
  EXPECT_TRUE(scenes.inMenu());
  EXPECT_EQ(input.cursor_mode, KIVO::MOUSE::HIDDEN);
  EXPECT_FLOAT_EQ(scenes.cursorPosition().x, W / 2 - 5);
  EXPECT_FLOAT_EQ(scenes.cursorPosition().y, 151.5f);
  renderFrame();
  ASSERT_FALSE(renderer.sprites().empty());
  EXPECT_EQ(renderer.sprites().back().texture, "data/Projectile.png");
  EXPECT_EQ(renderer.sprites().back().width, 10.0f);

  scenes.disableInputs(&input);
  EXPECT_EQ(input.callbackCount(), 0u);
  EXPECT_EQ(input.cursor_mode, KIVO::MOUSE::NORMAL);
}

struct Transition {
  SceneManager::ScreenOpen from;
  double x, y;
  SceneManager::ScreenOpen to;
  SceneManager::ReturnValue result;
};

const char* screenName(SceneManager::ScreenOpen screen) {
  switch (screen) {
  case SceneManager::MAIN_MENU:
    return "MainMenu";
  case SceneManager::SHOP:
    return "Shop";
  case SceneManager::GAME:
    return "Game";
  case SceneManager::GAME_OVER:
    return "GameOver";
  case SceneManager::GAME_WON:
    return "GameWon";
  }
  return "UnknownScreen";
}

const char* resultName(SceneManager::ReturnValue result) {
  switch (result) {
  case SceneManager::NONE:
    return "Nothing";
  case SceneManager::START_GAME:
    return "StartGame";
  case SceneManager::EXIT_GAME:
    return "ExitGame";
  case SceneManager::BUY_DAMAGE_POWERUP:
    return "BuyDamage";
  case SceneManager::BUY_HEALTH_POWERUP:
    return "BuyHealth";
  case SceneManager::BUY_MOVE_SPEED_POWERUP:
    return "BuyMoveSpeed";
  case SceneManager::BUY_SHOT_SIZE_POWERUP:
    return "BuyShotSize";
  case SceneManager::BUY_SHOT_SPEED_POWERUP:
    return "BuyShotSpeed";
  }
  return "UnknownResult";
}

void PrintTo(const Transition& t, std::ostream* out) {
  *out << screenName(t.from) << " to " << screenName(t.to) << " " << resultName(t.result);
}

class TransitionTest : public SceneManagerTest, public ::testing::WithParamInterface<Transition> {};

TEST_P(TransitionTest, SelectionMovesToTheNextScreen) {
  const Transition t = GetParam();
  scenes.screenOpen(t.from);
  EXPECT_EQ(clickAndUpdate(t.x, t.y), t.result);
  EXPECT_EQ(scenes.screenOpen(), t.to);
  EXPECT_FALSE(scenes.selectionPending());
  // Hovering afterwards selects nothing.
  EXPECT_EQ(update(), SceneManager::NONE);
}

using SM = SceneManager;
INSTANTIATE_TEST_SUITE_P(
    ScreenTable, TransitionTest,
    ::testing::Values(Transition{SM::MAIN_MENU, BUTTON_X, ROW_Y[1], SM::SHOP, SM::NONE},
                      Transition{SM::MAIN_MENU, BUTTON_X, ROW_Y[2], SM::MAIN_MENU, SM::EXIT_GAME},
                      Transition{SM::MAIN_MENU, NOWHERE, NOWHERE, SM::MAIN_MENU, SM::NONE},
                      Transition{SM::SHOP, CARD_X[0], CARD_Y, SM::SHOP, SM::BUY_DAMAGE_POWERUP},
                      Transition{SM::SHOP, CARD_X[1], CARD_Y, SM::SHOP, SM::BUY_HEALTH_POWERUP},
                      Transition{SM::SHOP, CARD_X[2], CARD_Y, SM::SHOP, SM::BUY_MOVE_SPEED_POWERUP},
                      Transition{SM::SHOP, CARD_X[3], CARD_Y, SM::SHOP, SM::BUY_SHOT_SIZE_POWERUP},
                      Transition{SM::SHOP, CARD_X[4], CARD_Y, SM::SHOP, SM::BUY_SHOT_SPEED_POWERUP},
                      Transition{SM::SHOP, BUTTON_X, SHOP_MENU_BUTTON_Y, SM::MAIN_MENU, SM::NONE},
                      Transition{SM::SHOP, NOWHERE, NOWHERE, SM::SHOP, SM::NONE},
                      Transition{SM::GAME_OVER, BUTTON_X, ROW_Y[0], SM::GAME, SM::START_GAME},
                      Transition{SM::GAME_OVER, BUTTON_X, ROW_Y[1], SM::SHOP, SM::NONE},
                      Transition{SM::GAME_OVER, BUTTON_X, ROW_Y[2], SM::MAIN_MENU, SM::NONE},
                      Transition{SM::GAME_OVER, BUTTON_X, ROW_Y[3], SM::GAME_OVER, SM::EXIT_GAME},
                      Transition{SM::GAME_WON, BUTTON_X, ROW_Y[0], SM::GAME, SM::START_GAME},
                      Transition{SM::GAME_WON, BUTTON_X, ROW_Y[1], SM::SHOP, SM::NONE},
                      Transition{SM::GAME_WON, BUTTON_X, ROW_Y[2], SM::MAIN_MENU, SM::NONE},
                      Transition{SM::GAME_WON, BUTTON_X, ROW_Y[3], SM::GAME_WON, SM::EXIT_GAME}),
    kivotest::PrintedName());

TEST_F(SceneManagerTest, StartRunsTheCountdownThenOpensTheGame) {
  EXPECT_EQ(clickAndUpdate(BUTTON_X, ROW_Y[0]), SceneManager::NONE);
  EXPECT_EQ(scenes.screenOpen(), SceneManager::MAIN_MENU);
  // The countdown shows no buttons: a click on it chooses nothing, then or
  // later.
  input.clickAt(BUTTON_X, ROW_Y[2]);
  for (int frame = 1; frame < 480; ++frame) {
    ASSERT_EQ(update(), SceneManager::NONE) << "frame " << frame;
  }
  EXPECT_FALSE(scenes.selectionPending());
  EXPECT_EQ(update(0.02), SceneManager::START_GAME);
  EXPECT_EQ(scenes.screenOpen(), SceneManager::GAME);
  EXPECT_FALSE(scenes.inMenu());
  renderFrame();
  EXPECT_EQ(renderer.countSprites("data/Projectile.png"), 0u); // no cursor over the game
}

// Where the press and the release of a click fall, by the screen shown at
// each; only a click made wholly on the open menu chooses its button.
struct ClickAcross {
  const char* name;
  SceneManager::ScreenOpen press_on;
  SceneManager::ScreenOpen release_on;
  SceneManager::ScreenOpen menu;
  SceneManager::ReturnValue chosen;
};

void PrintTo(const ClickAcross& c, std::ostream* out) {
  *out << c.name;
}

class ClickAcrossScreensTest : public SceneManagerTest,
                               public ::testing::WithParamInterface<ClickAcross> {};

TEST_P(ClickAcrossScreensTest, OnlyAClickMadeOnTheMenuChoosesItsButton) {
  const ClickAcross c = GetParam();
  // The exit button of the menu about to open; the game-over screen has it
  // fourth, the main menu third.
  const double exit_y = c.menu == SceneManager::MAIN_MENU ? ROW_Y[2] : ROW_Y[3];
  input.moveCursor(BUTTON_X, exit_y);
  scenes.screenOpen(c.press_on);
  input.button(KIVO::MOUSE::BUTTON_PRESSED);
  scenes.screenOpen(c.release_on);
  input.button(KIVO::MOUSE::BUTTON_RELEASED);
  scenes.screenOpen(c.menu);
  EXPECT_EQ(update(), c.chosen);
  EXPECT_FALSE(scenes.selectionPending());
  // A whole click on the menu afterwards always chooses.
  EXPECT_EQ(clickAndUpdate(BUTTON_X, exit_y), SceneManager::EXIT_GAME);
}

INSTANTIATE_TEST_SUITE_P(
    PressAndRelease, ClickAcrossScreensTest,
    ::testing::Values(
        ClickAcross{"WholeClickDuringPlay", SM::GAME, SM::GAME, SM::MAIN_MENU, SM::NONE},
        ClickAcross{"PressedInPlayReleasedOnMenu", SM::GAME, SM::MAIN_MENU, SM::MAIN_MENU,
                    SM::NONE},
        ClickAcross{"PressedOnShopReleasedOnMenu", SM::SHOP, SM::MAIN_MENU, SM::MAIN_MENU,
                    SM::NONE},
        ClickAcross{"WholeClickDuringPlayBeforeGameOver", SM::GAME, SM::GAME, SM::GAME_OVER,
                    SM::NONE},
        ClickAcross{"PressedOnMenuReleasedOnGameOver", SM::MAIN_MENU, SM::GAME_OVER, SM::GAME_OVER,
                    SM::NONE},
        ClickAcross{"WholeClickOnMenu", SM::MAIN_MENU, SM::MAIN_MENU, SM::MAIN_MENU, SM::EXIT_GAME},
        ClickAcross{"WholeClickOnGameOver", SM::GAME_OVER, SM::GAME_OVER, SM::GAME_OVER,
                    SM::EXIT_GAME}),
    [](const ::testing::TestParamInfo<ClickAcross>& info) { return info.param.name; });

TEST_F(SceneManagerTest, PadButtonHeldIntoAMenuChoosesOnlyAfterItIsLetGo) {
  // Steer the pad cursor onto the game-over screen's exit button.
  scenes.screenOpen(SceneManager::GAME_OVER);
  for (int step = 0; step < 40 && scenes.cursorPosition().y < ROW_Y[3] - 5; ++step) {
    input.connectPad({0.0f, -1.0f}, {0});
    ASSERT_EQ(update(0.05), SceneManager::NONE);
  }
  // Pressed during play and held while the game-over screen opens.
  scenes.screenOpen(SceneManager::GAME);
  input.connectPad({0.0f, 0.0f}, {1});
  scenes.screenOpen(SceneManager::GAME_OVER);
  EXPECT_EQ(update(), SceneManager::NONE);
  EXPECT_EQ(update(), SceneManager::NONE);
  EXPECT_EQ(scenes.screenOpen(), SceneManager::GAME_OVER);
  // Let go and pressed again on the screen: chooses.
  input.connectPad({0.0f, 0.0f}, {0});
  EXPECT_EQ(update(), SceneManager::NONE);
  input.connectPad({0.0f, 0.0f}, {1});
  EXPECT_EQ(update(), SceneManager::EXIT_GAME);
}

TEST_F(SceneManagerTest, OnlyTheMouseReleaseSelects) {
  input.moveCursor(BUTTON_X, ROW_Y[2]);
  EXPECT_FLOAT_EQ(scenes.cursorPosition().x, BUTTON_X);
  input.button(KIVO::MOUSE::BUTTON_PRESSED);
  EXPECT_EQ(update(), SceneManager::NONE);
  EXPECT_FALSE(scenes.selectionPending());
  input.button(KIVO::MOUSE::BUTTON_RELEASED);
  EXPECT_TRUE(scenes.selectionPending());
  EXPECT_EQ(update(), SceneManager::EXIT_GAME);
}

TEST_F(SceneManagerTest, MouseCentresTheCursorSprite) {
  input.moveCursor(100, 200);
  renderFrame();
  const auto& cursor = renderer.sprites().back();
  EXPECT_FLOAT_EQ(cursor.x, 95);
  EXPECT_FLOAT_EQ(cursor.y, 195);
}

TEST_F(SceneManagerTest, GamepadMovesTheCursorAndSelectsOnTheButtonEdge) {
  // Left stick right and up at full deflection: 300 pixels per second.
  input.connectPad({1.0f, 1.0f}, {0});
  const Point2D start = scenes.cursorPosition();
  update(0.1);
  EXPECT_TRUE(scenes.controllerConnected());
  EXPECT_NEAR(scenes.cursorPosition().x, start.x + 30, 1e-3);
  EXPECT_NEAR(scenes.cursorPosition().y, start.y - 30, 1e-3);
  renderFrame();
  EXPECT_FLOAT_EQ(renderer.sprites().back().x, scenes.cursorPosition().x); // top-left, not centred

  // The mouse is ignored while the pad is connected.
  const Point2D before = scenes.cursorPosition();
  input.clickAt(BUTTON_X, ROW_Y[2]);
  EXPECT_FLOAT_EQ(scenes.cursorPosition().x, before.x);
  EXPECT_FALSE(scenes.selectionPending());

  // Steer onto the shop button, then hold button 0: one selection only.
  input.connectPad({0.0f, 0.0f}, {0});
  for (int i = 0; i < 100 && !scenes.selectionPending(); ++i) {
    const float dx = static_cast<float>(BUTTON_X - 5 - scenes.cursorPosition().x) / 30;
    const float dy = static_cast<float>(ROW_Y[1] - 5 - scenes.cursorPosition().y) / 30;
    input.connectPad({std::clamp(dx, -1.0f, 1.0f), std::clamp(-dy, -1.0f, 1.0f)}, {0});
    update(0.1);
  }
  input.connectPad({0.0f, 0.0f}, {1});
  EXPECT_EQ(update(), SceneManager::NONE);
  EXPECT_EQ(scenes.screenOpen(), SceneManager::SHOP);
  // Still held: the shop sees no new selection even over its menu button.
  for (int i = 0; i < 16; ++i) { // 240 pixels down, onto the menu button
    input.connectPad({0.0f, -1.0f}, {1});
    ASSERT_EQ(update(0.05), SceneManager::NONE);
  }
  // Released and pressed again: selects once more.
  input.connectPad({0.0f, 0.0f}, {0});
  update();
  input.connectPad({0.0f, 0.0f}, {1});
  update();
  EXPECT_EQ(scenes.screenOpen(), SceneManager::MAIN_MENU);
}

TEST_F(SceneManagerTest, GamepadCursorStaysInsideTheGameArea) {
  input.connectPad({-1.0f, -1.0f}, {0});
  update(10.0);
  // The 10-pixel cursor picture stays whole on screen at every edge.
  EXPECT_FLOAT_EQ(scenes.cursorPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(scenes.cursorPosition().y, H - 10.0f);
  input.connectPad({1.0f, 1.0f}, {0});
  update(10.0);
  EXPECT_FLOAT_EQ(scenes.cursorPosition().x, W - 10.0f);
  EXPECT_FLOAT_EQ(scenes.cursorPosition().y, 0.0f);
}

struct ShortPad {
  std::vector<float> axes;
  std::vector<unsigned char> buttons;
};

void PrintTo(const ShortPad& p, std::ostream* out) {
  *out << p.axes.size() << " axes " << p.buttons.size() << " buttons";
}

class ShortPadTest : public SceneManagerTest, public ::testing::WithParamInterface<ShortPad> {};

TEST_P(ShortPadTest, MissingAxesAndButtonsReadAsZero) {
  input.connectPad(GetParam().axes, GetParam().buttons);
  const Point2D start = scenes.cursorPosition();
  EXPECT_EQ(update(1.0), SceneManager::NONE);
  const float x_axis = GetParam().axes.empty() ? 0.0f : GetParam().axes[0];
  EXPECT_NEAR(scenes.cursorPosition().x, start.x + 300 * x_axis, 1e-3);
  EXPECT_FLOAT_EQ(scenes.cursorPosition().y, start.y);
  EXPECT_FALSE(scenes.selectionPending());
  EXPECT_TRUE(scenes.controllerConnected());
}

INSTANTIATE_TEST_SUITE_P(FewerThanRead, ShortPadTest,
                         ::testing::Values(ShortPad{{}, {}}, ShortPad{{0.5f}, {}},
                                           ShortPad{{-0.25f, 0.0f}, {}}),
                         kivotest::PrintedName());

TEST_F(SceneManagerTest, ShopHidesSoldCards) {
  scenes.screenOpen(SceneManager::SHOP);
  scenes.hideDamagePowerup();
  scenes.hideShotSpeedPowerup();
  EXPECT_EQ(clickAndUpdate(CARD_X[0], CARD_Y), SceneManager::NONE);
  EXPECT_EQ(clickAndUpdate(CARD_X[4], CARD_Y), SceneManager::NONE);
  EXPECT_EQ(clickAndUpdate(CARD_X[1], CARD_Y), SceneManager::BUY_HEALTH_POWERUP);
  renderFrame();
  EXPECT_EQ(renderer.countSprites("data/UI/Shop/DamagePowerup.png"), 0u);
  EXPECT_EQ(renderer.countSprites("data/UI/Shop/ShotSpeedPowerup.png"), 0u);
  EXPECT_EQ(renderer.countSprites("data/UI/Shop/HealthPowerup.png"), 1u);
}

} // namespace
