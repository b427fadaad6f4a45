#include <memory>

#include <gtest/gtest.h>

#include "Components/HitFlash.h"
#include "Engine/Colours.h"
#include "SceneObjects/Enemies/Demon.h"
#include "SceneObjects/Enemies/Ghost.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Player.h"
#include "support/GameDataTest.h"

#include "../SceneObjects/ActorTestKit.h"

namespace {
using kivotest::FRAME;

// How many steps of `seconds` a flash begun in the first of them is shown
// after (the step of the hit not counted).
int shownSteps(HitFlash& flash, double seconds) {
  kivotest::TestRenderer renderer;
  std::unique_ptr<KIVO::Sprite> sprite = renderer.createUniqueSprite();
  int shown = 0;
  for (int i = 0; i < 100; ++i) {
    flash.advance(seconds);
    flash.drawTinted(sprite.get(), [] {});
    if (!flash.active()) {
      break;
    }
    ++shown;
  }
  return shown;
}

TEST(HitFlashTest, LastsATenthOfASecondOfStepsAtAnyStepLength) {
  struct Case {
    double step;
    int shown;
  };
  for (const Case c : {Case{1.0 / 60, 6}, Case{1.0 / 30, 3}, Case{1.0 / 120, 12}, Case{0.1, 1}}) {
    HitFlash flash;
    EXPECT_FALSE(flash.active());
    flash.start();
    EXPECT_TRUE(flash.active());
    EXPECT_DOUBLE_EQ(flash.timeLeft(), HitFlash::DURATION);
    EXPECT_EQ(shownSteps(flash, c.step), c.shown) << c.step;
  }
}

TEST(HitFlashTest, AnotherHitRestartsItAndStopEndsIt) {
  HitFlash flash;
  flash.start();
  flash.advance(FRAME);
  for (int i = 0; i < 4; ++i) {
    flash.advance(FRAME);
  }
  flash.start();
  EXPECT_DOUBLE_EQ(flash.timeLeft(), HitFlash::DURATION);
  flash.stop();
  EXPECT_FALSE(flash.active());
  // A zero or broken step changes nothing.
  flash.start();
  flash.advance(FRAME);
  flash.advance(0.0);
  flash.advance(-1.0);
  EXPECT_DOUBLE_EQ(flash.timeLeft(), HitFlash::DURATION);
}

class HitFlashActorTest : public kivotest::GameDataTest {};

TEST_F(HitFlashActorTest, DamageStartsItAHarmlessHitDoesNot) {
  Demon demon;
  demon.setup(&renderer, 100.0f, 100.0f);
  demon.takeDamage(nullptr, 0);
  EXPECT_FALSE(demon.hitFlash().active());
  demon.takeDamage(nullptr, 20);
  EXPECT_TRUE(demon.hitFlash().active());
  EXPECT_TRUE(spriteOf(demon) != nullptr);

  Player player;
  ASSERT_TRUE(player.init(&renderer, kivotest::PLAYER_IMAGE, 10.0f, 10.0f));
  player.takeDamage(0);
  EXPECT_FALSE(player.hitFlash().active());
  player.takeDamage(10);
  EXPECT_TRUE(player.hitFlash().active());
  // A new run starts without it.
  player.reset(kivotest::GAME_WIDTH, kivotest::GAME_HEIGHT);
  EXPECT_FALSE(player.hitFlash().active());
}

TEST_F(HitFlashActorTest, OnlyTheDrawIsTintedTheSpritesOwnColourStays) {
  InteractableObjects crate;
  crate.setup(&renderer, 200.0f, 200.0f);
  KIVO::Sprite* sprite = spriteOf(crate);
  ASSERT_NE(sprite, nullptr);
  sprite->colour(KIVO::Colour(KIVO::COLOURS::GREENYELLOW));
  crate.takeDamage(nullptr, 20);
  renderer.preRender();
  crate.hitFlash().drawTinted(sprite, [&] { crate.render(&renderer); });
  ASSERT_EQ(renderer.sprites().size(), 1u);
  EXPECT_EQ(renderer.sprites()[0].colour.g, KIVO::Colour(HitFlash::HIT_RED).g);
  EXPECT_EQ(sprite->colour().r, KIVO::COLOURS::GREENYELLOW[0]);
  EXPECT_EQ(sprite->colour().g, KIVO::COLOURS::GREENYELLOW[1]);
  EXPECT_EQ(sprite->colour().b, KIVO::COLOURS::GREENYELLOW[2]);
}
} // namespace
