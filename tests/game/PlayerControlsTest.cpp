#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components/ShootingComponent.h"
#include "Engine/InputEvents.h"
#include "Engine/Keys.h"
#include "PlayerControls.h"
#include "SceneObjects/Player.h"
#include "SceneObjects/Projectile.h"
#include "support/FakeInput.h"
#include "support/GameDataTest.h"

// The controls on their own: a player, its weapon and the input, no game.
namespace {

using namespace KIVO::KEYS;

constexpr float GAME_WIDTH = 1056;
constexpr float GAME_HEIGHT = 672;
constexpr float SPEED = 250; // the player's speed without power-ups, pixels per second

KIVO::KeyEvent keyEvent(int key, int action) {
  KIVO::KeyEvent event;
  event.key = key;
  event.action = action;
  return event;
}

class PlayerControlsTest : public kivotest::GameDataTest {
protected:
  void SetUp() override {
    kivotest::GameDataTest::SetUp();
    ASSERT_TRUE(player.init(&renderer, "/data/Characters/Orrin.png", 500, 300));
    player.reset(GAME_WIDTH, GAME_HEIGHT);
  }

  void key(int key, int action) { controls.keyEvent(keyEvent(key, action), &renderer); }

  // How far the player moves in one second with the current input.
  std::pair<float, float> stepOfOneSecond() {
    KIVO::Sprite* body = spriteOf(player);
    const float x0 = body->xPos();
    const float y0 = body->yPos();
    player.update(nullptr, 1.0, {});
    const std::pair<float, float> step{body->xPos() - x0, body->yPos() - y0};
    player.reset(GAME_WIDTH, GAME_HEIGHT);
    return step;
  }

  const std::vector<Projectile*>& shots() { return player.weaponComponent()->getProjectiles(); }

  Player player;
  PlayerControls controls{player};
  kivotest::FakeInput input;
};

struct KeyStep {
  int key;
  int action;
};

struct KeyCase {
  const char* name;
  std::vector<KeyStep> keys;
  float aim_x, aim_y;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
  return out << c.name;
}

class ArrowKeyTest : public PlayerControlsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ArrowKeyTest, TheArrowsSetMovementAndAimAlike) {
  for (const KeyStep& step : GetParam().keys) {
    key(step.key, step.action);
  }
  EXPECT_EQ(controls.aimX(), GetParam().aim_x);
  EXPECT_EQ(controls.aimY(), GetParam().aim_y);
  const auto step = stepOfOneSecond();
  EXPECT_NEAR(step.first, GetParam().aim_x * SPEED, 1e-3);
  EXPECT_NEAR(step.second, GetParam().aim_y * SPEED, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ArrowKeyTest,
    ::testing::Values(
        KeyCase{"Nothing", {}, 0, 0}, KeyCase{"Down", {{KEY_DOWN, KEY_PRESSED}}, 0, 1},
        KeyCase{"UpAndRight", {{KEY_UP, KEY_PRESSED}, {KEY_RIGHT, KEY_PRESSED}}, 1, -1},
        KeyCase{"LaterPressWins", {{KEY_RIGHT, KEY_PRESSED}, {KEY_LEFT, KEY_PRESSED}}, -1, 0},
        // Releasing either key of a pair stops that axis, the other held or not.
        KeyCase{"ReleaseOfThePairsOtherKeyStops",
                {{KEY_RIGHT, KEY_PRESSED}, {KEY_LEFT, KEY_PRESSED}, {KEY_LEFT, KEY_RELEASED}},
                0,
                0},
        KeyCase{"ReleaseOnTheOtherAxisKeepsThisOne",
                {{KEY_RIGHT, KEY_PRESSED}, {KEY_UP, KEY_PRESSED}, {KEY_DOWN, KEY_RELEASED}},
                1,
                0},
        KeyCase{"RepeatsDoNothing", {{KEY_RIGHT, KEY_REPEATED}, {KEY_UP, KEY_REPEATED}}, 0, 0},
        KeyCase{"OtherKeysDoNothing", {{KEY_A, KEY_PRESSED}, {KEY_SPACE, KEY_PRESSED}}, 0, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerControlsTest, SpaceFiresOnlyOnAPressWithAnAim) {
  key(KEY_SPACE, KEY_PRESSED); // no aim yet
  EXPECT_TRUE(shots().empty());

  key(KEY_LEFT, KEY_PRESSED);
  key(KEY_SPACE, KEY_REPEATED);
  key(KEY_SPACE, KEY_RELEASED);
  EXPECT_TRUE(shots().empty());
  key(KEY_SPACE, KEY_PRESSED);
  key(KEY_SPACE, KEY_PRESSED); // the keyboard does not wait for the weapon's delay
  ASSERT_EQ(shots().size(), 2u);

  // Fired from the character's centre (where the shot's corner starts),
  // flying left.
  const KIVO::Sprite* body = spriteOf(player);
  KIVO::Sprite* shot = spriteOf(shots()[0]);
  ASSERT_NE(shot, nullptr);
  const float centre_x = body->xPos() + body->width() / 2;
  const float centre_y = body->yPos() + body->height() / 2;
  EXPECT_FLOAT_EQ(shot->xPos(), centre_x);
  EXPECT_FLOAT_EQ(shot->yPos(), centre_y);
  shots()[0]->update(0.1);
  EXPECT_LT(shot->xPos(), centre_x);
  EXPECT_FLOAT_EQ(shot->yPos(), centre_y);
}

struct StickCase {
  const char* name;
  float axis;  // the right stick's deflection on one axis
  float aim_x; // that value on axis 2
  float aim_y; // that value on axis 3 (the pad's y points up)
};

std::ostream& operator<<(std::ostream& out, const StickCase& c) {
  return out << c.name;
}

class AimStickTest : public PlayerControlsTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(AimStickTest, TheRightStickAimsPastItsDeadZone) {
  input.connectPad({0, 0, GetParam().axis, 0}, {});
  controls.padInput(&input, &renderer);
  EXPECT_EQ(controls.aimX(), GetParam().aim_x);
  EXPECT_EQ(controls.aimY(), 0.0f);

  input.connectPad({0, 0, 0, GetParam().axis}, {});
  controls.padInput(&input, &renderer);
  EXPECT_EQ(controls.aimX(), 0.0f);
  EXPECT_EQ(controls.aimY(), GetParam().aim_y);
}

INSTANTIATE_TEST_SUITE_P(DeadZone, AimStickTest,
                         ::testing::Values(StickCase{"FullNegative", -1.0f, -1, 1},
                                           StickCase{"PastNegativeEdge", -0.21f, -1, 1},
                                           StickCase{"OnNegativeEdge", -0.2f, 0, 0},
                                           StickCase{"Centred", 0.0f, 0, 0},
                                           StickCase{"OnPositiveEdge", 0.2f, 0, 0},
                                           StickCase{"PastPositiveEdge", 0.21f, 1, -1},
                                           StickCase{"FullPositive", 1.0f, 1, -1}),
                         [](const ::testing::TestParamInfo<StickCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PlayerControlsTest, ThePadMovesByItsDeflectionAndFiresAtTheWeaponsRate) {
  input.connectPad({0.5f, 0.5f, 1.0f, 0.0f}, {});
  controls.padInput(&input, &renderer);
  EXPECT_TRUE(controls.controllerConnected());
  ASSERT_EQ(shots().size(), 1u);
  EXPECT_TRUE(player.weaponComponent()->hasShot());
  // Held aim: no second shot until the weapon clears its flag.
  controls.padInput(&input, &renderer);
  EXPECT_EQ(shots().size(), 1u);
  player.weaponComponent()->hasShot(false);
  controls.padInput(&input, &renderer);
  EXPECT_EQ(shots().size(), 2u);

  const auto step = stepOfOneSecond();
  EXPECT_NEAR(step.first, 0.5f * SPEED, 1e-3);
  EXPECT_NEAR(step.second, -0.5f * SPEED, 1e-3); // the pad's y points up
}

TEST_F(PlayerControlsTest, KeysAreIgnoredWhileAPadIsConnectedAndReturnWhenItGoes) {
  input.connectPad({1.0f, 0.0f, 0.0f, 0.0f}, {});
  controls.padInput(&input, &renderer);
  key(KEY_DOWN, KEY_PRESSED);
  key(KEY_SPACE, KEY_PRESSED);
  EXPECT_EQ(controls.aimY(), 0.0f);
  EXPECT_TRUE(shots().empty());

  // Unplugged mid-stride: the player stops and the aim is cleared.
  input.disconnectPad();
  controls.padInput(&input, &renderer);
  EXPECT_FALSE(controls.controllerConnected());
  EXPECT_EQ(controls.aimX(), 0.0f);
  const auto still = stepOfOneSecond();
  EXPECT_EQ(still.first, 0.0f);
  EXPECT_EQ(still.second, 0.0f);

  key(KEY_DOWN, KEY_PRESSED);
  key(KEY_SPACE, KEY_PRESSED);
  EXPECT_EQ(controls.aimY(), 1.0f);
  EXPECT_EQ(shots().size(), 1u);

  // No input object at all reads as no pad.
  controls.padInput(nullptr, &renderer);
  EXPECT_FALSE(controls.controllerConnected());
}

} // namespace
