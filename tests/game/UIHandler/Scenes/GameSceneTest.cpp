#include <cstdlib>
#include <ostream>

#include <gtest/gtest.h>

#include "support/ParamName.h"

#include "UIHandler/Scenes/GameScene.h"
#include "support/TestFileSystem.h"

#include "game/TestGame.h"

namespace {

constexpr float W = 1056;
constexpr float H = 672;

class GameSceneTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(kivotest::mountGameData());
    ASSERT_TRUE(hud.init(&renderer, W, H));
  }
  const kivotest::DrawnSprite* drawn(const std::string& texture) {
    for (const auto& sprite : renderer.sprites()) {
      if (sprite.texture == texture) {
        return &sprite;
      }
    }
    return nullptr;
  }
  void draw(int floor, int coins, int health, const bool* abilities) {
    renderer.preRender();
    hud.render(&renderer, floor, coins, health, abilities);
  }

  BrokenImageRenderer renderer;
  GameScene hud;
};

struct Bar {
  int health;
  bool health_powerup;
  float bar_width;
  float frame_width;
};

void PrintTo(const Bar& b, std::ostream* out) {
  *out << "health " << (b.health < 0 ? "minus " : "") << std::abs(b.health) << " of "
       << (b.health_powerup ? 200 : 100);
}

class HealthBarTest : public GameSceneTest, public ::testing::WithParamInterface<Bar> {};

TEST_P(HealthBarTest, BarFollowsHealthAndTheFrameTheMaximum) {
  const Bar b = GetParam();
  const bool abilities[5] = {false, b.health_powerup, false, false, false};
  draw(3, 7, b.health, abilities);
  const auto* bar = drawn("data/UI/HealthBar.png");
  const auto* frame = drawn("data/UI/HealthBarBackground.png");
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_FLOAT_EQ(bar->width, b.bar_width);
  EXPECT_FLOAT_EQ(frame->width, b.frame_width);
  EXPECT_FLOAT_EQ(bar->x, 10);
  EXPECT_FLOAT_EQ(bar->y, H - 85);
  EXPECT_LT(frame - renderer.sprites().data(), bar - renderer.sprites().data());
}

INSTANTIATE_TEST_SUITE_P(Widths, HealthBarTest,
                         ::testing::Values(Bar{100, false, 150, 150}, Bar{60, false, 90, 150},
                                           Bar{200, true, 300, 300}, Bar{60, true, 90, 300},
                                           Bar{0, false, 0, 150}, Bar{-15, false, 0, 150}),
                         kivotest::PrintedName());

TEST_F(GameSceneTest, TextsAndOwnedIconsInOrder) {
  const bool abilities[5] = {true, false, true, false, true};
  draw(2, 14, 100, abilities);
  ASSERT_EQ(renderer.texts().size(), 2u);
  EXPECT_EQ(renderer.texts()[0].text, "Floor 2");
  EXPECT_EQ(renderer.texts()[0].x, 10);
  EXPECT_EQ(renderer.texts()[0].y, 30);
  EXPECT_EQ(renderer.texts()[1].text, "$14");
  EXPECT_EQ(renderer.texts()[1].y, 65);
  ASSERT_EQ(renderer.sprites().size(), 5u);
  EXPECT_EQ(renderer.sprites()[2].texture, "data/UI/Power Up Icons/DamageIcon.png");
  EXPECT_EQ(renderer.sprites()[3].texture, "data/UI/Power Up Icons/MoveSpeedIcon.png");
  EXPECT_EQ(renderer.sprites()[4].texture, "data/UI/Power Up Icons/ShotSpeedIcon.png");
  EXPECT_FLOAT_EQ(renderer.sprites()[4].x, 230);
  EXPECT_FLOAT_EQ(renderer.sprites()[4].width, 45);
}

TEST_F(GameSceneTest, FloorScreenLastsThreeSecondsAndShowsOnlyTheFloor) {
  const bool abilities[5] = {true, true, true, true, true};
  EXPECT_FALSE(hud.update(5.0f)); // not showing: nothing to end
  hud.setSplashScreen(true);
  draw(2, 0, 100, abilities);
  ASSERT_EQ(renderer.sprites().size(), 1u);
  EXPECT_EQ(renderer.sprites()[0].texture, "data/UI/BlankScreen.png");
  ASSERT_EQ(renderer.texts().size(), 1u);
  EXPECT_EQ(renderer.texts()[0].text, "Floor 2");
  EXPECT_EQ(renderer.texts()[0].x, 500);
  EXPECT_EQ(renderer.texts()[0].y, 336);

  int frames = 0;
  while (!hud.update(0.5f)) {
    ++frames;
  }
  EXPECT_EQ(frames, 5); // ends in the update that reaches 3.0 seconds
  EXPECT_FALSE(hud.inSplashScreen());
  hud.setSplashScreen(true); // the timer starts again from 0
  EXPECT_FALSE(hud.update(2.9f));
  EXPECT_TRUE(hud.update(0.1f));
}

} // namespace
