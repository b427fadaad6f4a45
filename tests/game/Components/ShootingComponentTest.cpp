#include <gtest/gtest.h>

#include "support/ParamName.h"

#include "Components/ShootingComponent.h"
#include "SceneObjects/Enemies/Demon.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Player.h"
#include "SceneObjects/Projectile.h"
#include "game/SceneObjects/ActorTestKit.h"
#include "support/GameDataTest.h"

using kivotest::FRAME;
using kivotest::place;

namespace {
class ShootingTest : public kivotest::GameDataTest {
protected:
  Projectile& projectile(ShootingComponent& weapon, std::size_t index) {
    return *weapon.getProjectiles().at(index);
  }

  float xOf(ShootingComponent& weapon, std::size_t index) {
    return spriteOf(projectile(weapon, index))->xPos();
  }
  float yOf(ShootingComponent& weapon, std::size_t index) {
    return spriteOf(projectile(weapon, index))->yPos();
  }
};

TEST_F(ShootingTest, ProjectileFliesToItsRangeAndVanishesWithoutMoving) {
  ShootingComponent weapon(&renderer, false);
  weapon.setSpeed(400.0f);
  weapon.Fire(&renderer, 100.0f, 200.0f, 1.0f, 0.0f);
  ASSERT_EQ(weapon.getProjectiles().size(), 1u);
  EXPECT_EQ(spriteOf(projectile(weapon, 0))->width(), 8.0f);
  EXPECT_EQ(spriteOf(projectile(weapon, 0))->height(), 8.0f);

  int frames = 0;
  float last_start = 0.0f;
  while (!weapon.getProjectiles().empty()) {
    last_start = xOf(weapon, 0);
    const float travelled = last_start - 100.0f;
    weapon.maintainProjectiles(nullptr, FRAME, {}, 20);
    ++frames;
    if (travelled < 300.0f) {
      ASSERT_EQ(weapon.getProjectiles().size(), 1u) << "frame " << frames;
      EXPECT_NEAR(xOf(weapon, 0) - last_start, 400.0f / 60.0f, 1e-3f);
      EXPECT_EQ(yOf(weapon, 0), 200.0f);
    }
    ASSERT_LT(frames, 100);
  }
  // It vanished in the first update that began at 300 pixels or more.
  EXPECT_GE(last_start - 100.0f, 300.0f);
  EXPECT_LT(last_start - 100.0f - 400.0f / 60.0f, 300.0f);
}

TEST_F(ShootingTest, ProjectileLandingExactlyOnItsRangeVanishesInTheNextUpdate) {
  // 400 / 64 = 6.25 pixels per step, exact in floating point: the 48th
  // step ends at 300 pixels, the 49th update begins there.
  ShootingComponent weapon(&renderer, false);
  weapon.setSpeed(400.0f);
  weapon.Fire(&renderer, 100.0f, 200.0f, 1.0f, 0.0f);
  for (int frame = 1; frame <= 48; ++frame) {
    weapon.maintainProjectiles(nullptr, 1.0 / 64.0, {}, 20);
    ASSERT_EQ(weapon.getProjectiles().size(), 1u) << "frame " << frame;
  }
  EXPECT_EQ(xOf(weapon, 0), 400.0f);
  weapon.maintainProjectiles(nullptr, 1.0 / 64.0, {}, 20);
  EXPECT_TRUE(weapon.getProjectiles().empty());
}

TEST_F(ShootingTest, DiagonalShotsTravelFasterAndEndSooner) {
  ShootingComponent weapon(&renderer, false);
  weapon.setSpeed(400.0f);
  weapon.Fire(&renderer, 500.0f, 300.0f, 1.0f, 1.0f);
  int frames = 0;
  while (!weapon.getProjectiles().empty() && frames < 100) {
    weapon.maintainProjectiles(nullptr, FRAME, {}, 20);
    ++frames;
  }
  // 300 / (400 * sqrt 2) seconds is 31.8 frames: gone in the 33rd update.
  EXPECT_EQ(frames, 33);
}

TEST_F(ShootingTest, TwoProjectilesEndingInOneFrameBothGo) {
  ShootingComponent weapon(&renderer, false);
  weapon.setSpeed(400.0f);
  weapon.Fire(&renderer, 400.0f, 300.0f, 1.0f, 0.0f);
  weapon.Fire(&renderer, 400.0f, 300.0f, 0.0f, -1.0f);
  weapon.Fire(&renderer, 400.0f, 300.0f, -1.0f, 0.0f);
  std::size_t previous = weapon.getProjectiles().size();
  int frames = 0;
  while (!weapon.getProjectiles().empty() && frames < 100) {
    weapon.maintainProjectiles(nullptr, 1.0 / 64.0, {}, 20);
    ++frames;
    const std::size_t now = weapon.getProjectiles().size();
    EXPECT_TRUE(now == previous || now == 0) << "frame " << frames << ": " << now << " left";
    previous = now;
  }
  EXPECT_EQ(frames, 49);
}

TEST_F(ShootingTest, OneProjectileDamagesOnlyTheFirstColliderAndEachProjectileHitsOnce) {
  Demon first;
  Demon second;
  first.setup(&renderer, 300.0f, 300.0f);
  second.setup(&renderer, 300.0f, 300.0f);
  std::vector<GameObject*> colliders{&first, &second};

  ShootingComponent weapon(&renderer, false);
  weapon.Fire(&renderer, 320.0f, 320.0f, 1.0f, 0.0f);
  weapon.maintainProjectiles(nullptr, FRAME, colliders, 20);
  EXPECT_TRUE(weapon.getProjectiles().empty());
  EXPECT_EQ(first.health(), 80);
  EXPECT_EQ(second.health(), 100);

  // Two projectiles in one step both hit the first collider.
  weapon.Fire(&renderer, 320.0f, 320.0f, 1.0f, 0.0f);
  weapon.Fire(&renderer, 330.0f, 330.0f, 0.0f, 1.0f);
  weapon.maintainProjectiles(nullptr, FRAME, colliders, 20);
  EXPECT_TRUE(weapon.getProjectiles().empty());
  EXPECT_EQ(first.health(), 40);
  EXPECT_EQ(second.health(), 100);
}

TEST_F(ShootingTest, ProjectilesHitCratesAndSkipNonEnemies) {
  InteractableObjects crate;
  crate.setup(&renderer, 200.0f, 200.0f);
  GameObject wall; // not an enemy: cannot be damaged, never stops a shot
  ASSERT_TRUE(wall.addSpriteComponent(&renderer, "/data/Items/coin.png"));
  wall.addCollisionComponent();
  place(wall, 210.0f, 210.0f);

  ShootingComponent weapon(&renderer, false);
  weapon.Fire(&renderer, 210.0f, 210.0f, 1.0f, 0.0f);
  weapon.maintainProjectiles(nullptr, FRAME, {&wall, &crate}, 20);
  EXPECT_TRUE(weapon.getProjectiles().empty());
  EXPECT_EQ(crate.health(), 80);
}

struct DelayCase {
  double delta;
  int calls_until_clear;
};

void PrintTo(const DelayCase& c, std::ostream* os) {
  *os << "every" << c.delta << "s";
}

class ShotDelayCases : public ShootingTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(ShotDelayCases, HasShotClearsOnceThreeTenthsHaveAccumulated) {
  const DelayCase& c = GetParam();
  ShootingComponent weapon(&renderer, false);
  for (int round = 0; round < 2; ++round) {
    weapon.hasShot(true);
    for (int call = 1; call < c.calls_until_clear; ++call) {
      weapon.maintainProjectiles(nullptr, c.delta, {}, 20);
      EXPECT_TRUE(weapon.hasShot()) << "call " << call;
    }
    weapon.maintainProjectiles(nullptr, c.delta, {}, 20);
    EXPECT_FALSE(weapon.hasShot());
    // Without a new shot the flag stays clear and the timer does not run.
    weapon.maintainProjectiles(nullptr, c.delta, {}, 20);
    EXPECT_FALSE(weapon.hasShot());
  }
}

INSTANTIATE_TEST_SUITE_P(Delays, ShotDelayCases,
                         ::testing::Values(DelayCase{0.3, 1}, DelayCase{0.1, 3},
                                           DelayCase{0.0625, 5}, DelayCase{0.25, 2}),
                         kivotest::PrintedName());

class DemonWeaponTest : public ShootingTest {
protected:
  void SetUp() override {
    ShootingTest::SetUp();
    ASSERT_TRUE(player.init(&renderer, kivotest::PLAYER_IMAGE, 500.0f, 300.0f));
  }
  Player player;
};

TEST_F(DemonWeaponTest, StopsAtTheFirstHitAndLeavesTheRestUnmoved) {
  ShootingComponent weapon(&renderer, false);
  weapon.Fire(&renderer, 495.0f, 310.0f, 1.0f, 0.0f); // touches the player in its first step
  weapon.Fire(&renderer, 100.0f, 100.0f, 1.0f, 0.0f);
  ASSERT_EQ(weapon.getProjectiles().size(), 2u);

  EXPECT_TRUE(weapon.hitPlayer(FRAME, &player, {}));
  ASSERT_EQ(weapon.getProjectiles().size(), 1u);
  EXPECT_EQ(xOf(weapon, 0), 100.0f);

  EXPECT_FALSE(weapon.hitPlayer(FRAME, &player, {}));
  EXPECT_GT(xOf(weapon, 0), 100.0f);
}

TEST_F(DemonWeaponTest, CratesAbsorbShotsUnharmedButThePlayerComesFirst) {
  InteractableObjects crate;
  crate.setup(&renderer, 300.0f, 280.0f);
  std::vector<InteractableObjects*> crates{&crate};

  ShootingComponent weapon(&renderer, false);
  weapon.Fire(&renderer, 290.0f, 300.0f, 1.0f, 0.0f);
  EXPECT_FALSE(weapon.hitPlayer(FRAME, &player, crates));
  EXPECT_TRUE(weapon.getProjectiles().empty());
  EXPECT_EQ(crate.health(), 100);

  // Touching the player and a crate at once is a hit on the player.
  place(crate, 490.0f, 300.0f);
  weapon.Fire(&renderer, 495.0f, 305.0f, 1.0f, 0.0f);
  EXPECT_TRUE(weapon.hitPlayer(FRAME, &player, crates));
  EXPECT_TRUE(weapon.getProjectiles().empty());
}

TEST_F(ShootingTest, RenderDrawsTheProjectilesThenTheArrow) {
  ShootingComponent weapon(&renderer, true);
  weapon.Fire(&renderer, 10.0f, 20.0f, 1.0f, 0.0f);
  weapon.Fire(&renderer, 30.0f, 40.0f, 0.0f, 1.0f);
  renderer.preRender();
  weapon.render(&renderer);
  const auto& drawn = renderer.sprites();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].texture, "/data/Projectile.png");
  EXPECT_EQ(drawn[0].x, 10.0f);
  EXPECT_EQ(drawn[1].y, 40.0f);
  EXPECT_EQ(drawn[1].width, 8.0f);
  EXPECT_EQ(drawn[2].texture, "/data/aiming_arrow.png");

  weapon.reset();
  renderer.preRender();
  weapon.render(&renderer);
  EXPECT_EQ(renderer.countSprites("/data/Projectile.png"), 0u);
}
} // namespace
