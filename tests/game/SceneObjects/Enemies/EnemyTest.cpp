/*
 * Checks damage, hit sound and drawing on the base enemy and on a crate. The fixture opens an
 * audio manager first, because the sound is observed through a counter of started sounds. Damage
 * is then applied step by step, with the return value, health and count compared along the way.
 * The second test draws the enemy before and after it has a sprite.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "Components/AudioManager.h"
#include "SceneObjects/Enemies/Enemy.h"
#include "SceneObjects/InteractableObjects.h"
#include "game/Components/HitSoundCounter.h"
#include "game/SceneObjects/ActorTestKit.h"
#include "support/GameDataTest.h"

using kivotest::place;

namespace {
class EnemyTest : public kivotest::GameDataTest {
protected:
  void SetUp() override {
    kivotest::GameDataTest::SetUp();
    // The last argument, 0, keeps a driver already chosen in the environment. This has to come
    // before audioSetUp() opens the device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(audio.audioSetUp());
  }
  AudioManager audio;
};

TEST_F(EnemyTest, TakeDamagePlaysTheHitSoundOnEveryCallAndReportsDeathAtZero) {
  HitSoundCounter sounds;
  Enemy enemy;
  EXPECT_EQ(enemy.health(), 100);
  EXPECT_EQ(enemy.attackDamage(), 0);
  EXPECT_FALSE(enemy.takeDamage(&audio, 30));
  EXPECT_EQ(sounds.started(), 1);
  EXPECT_TRUE(enemy.takeDamage(&audio, 70));
  EXPECT_EQ(enemy.health(), 0);
  EXPECT_TRUE(enemy.takeDamage(&audio, 15));
  // Health is not clamped: 100 - 30 - 70 - 15 = -15.
  EXPECT_EQ(enemy.health(), -15);
  EXPECT_EQ(sounds.started(), 3);

  InteractableObjects crate;
  crate.setup(&renderer, 100.0f, 100.0f);
  EXPECT_FALSE(crate.takeDamage(&audio, 20));
  EXPECT_EQ(sounds.started(), 4);

  // Without an audio manager the damage still applies.
  EXPECT_FALSE(crate.takeDamage(nullptr, 20));
  // 100 - 20 - 20 = 60.
  EXPECT_EQ(crate.health(), 60);
  EXPECT_EQ(sounds.started(), 4);
}

TEST_F(EnemyTest, BaseKindIsDrawnAsItsPlainSprite) {
  Enemy enemy;
  EXPECT_FALSE(enemy.setup(&renderer, 1.0f, 2.0f));
  renderer.preRender();
  enemy.render(&renderer); // no sprite yet: nothing drawn
  EXPECT_TRUE(renderer.sprites().empty());

  ASSERT_TRUE(enemy.addSpriteComponent(&renderer, "/data/Characters/Ghost.png"));
  enemy.addCollisionComponent();
  place(enemy, 40.0f, 50.0f);
  enemy.update(1.0, 0.0f, 0.0f); // the base update does nothing
  enemy.render(&renderer);
  ASSERT_EQ(renderer.sprites().size(), 1u);
  EXPECT_EQ(renderer.sprites()[0].texture, "/data/Characters/Ghost.png");
  EXPECT_EQ(renderer.sprites()[0].x, 40.0f);
  EXPECT_EQ(renderer.sprites()[0].y, 50.0f);
}
} // namespace
