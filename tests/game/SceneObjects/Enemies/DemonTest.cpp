#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/ParamName.h"

#include "Components/AudioManager.h"
#include "Components/ShootingComponent.h"
#include "SceneObjects/Enemies/Demon.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Player.h"
#include "SceneObjects/Projectile.h"
#include "game/Components/HitSoundCounter.h"
#include "game/SceneObjects/ActorTestKit.h"
#include "support/GameDataTest.h"

using kivotest::FRAME;
using kivotest::place;

namespace {
class DemonTest : public kivotest::GameDataTest {
protected:
  void SetUp() override {
    kivotest::GameDataTest::SetUp();
    ASSERT_TRUE(player.init(&renderer, kivotest::PLAYER_IMAGE, 400.0f, 300.0f));
    ASSERT_TRUE(demon.setup(&renderer, 300.0f, 300.0f));
    ASSERT_NE(spriteOf(demon), nullptr);
  }

  Player player;
  Demon demon;
};

TEST_F(DemonTest, SetupGivesHealthDamageAndAWeaponWithoutArrow) {
  EXPECT_EQ(demon.health(), 100);
  EXPECT_EQ(demon.attackDamage(), 10);
  ASSERT_NE(demon.weaponComponent(), nullptr);
  EXPECT_EQ(demon.weaponComponent()->spriteComponent(), nullptr);
  EXPECT_EQ(spriteOf(demon)->xPos(), 300.0f);
  EXPECT_EQ(spriteOf(demon)->yPos(), 300.0f);
}

struct DistanceCase {
  float distance;
  float step; // signed movement along x, pixels per second
};

void PrintTo(const DistanceCase& c, std::ostream* os) {
  *os << "at" << c.distance;
}

class KeepDistance : public DemonTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(KeepDistance, ClosesInBacksOffOrHolds) {
  const DistanceCase& c = GetParam();
  place(player, 300.0f + c.distance, 300.0f);
  demon.update(&renderer, FRAME, &player, {});
  EXPECT_NEAR(spriteOf(demon)->xPos(), 300.0f + c.step * FRAME, 1e-4);
  EXPECT_EQ(spriteOf(demon)->yPos(), 300.0f);
}

INSTANTIATE_TEST_SUITE_P(Distances, KeepDistance,
                         ::testing::Values(DistanceCase{150.0f, 80.0f}, DistanceCase{50.0f, -80.0f},
                                           DistanceCase{100.0f, 0.0f},
                                           DistanceCase{-150.0f, -80.0f}),
                         kivotest::PrintedName());

TEST_F(DemonTest, FiresEveryTwoSecondsAndEachLandedShotCostsTen) {
  // 120 steps of 1/60 add up to just under 2 in double precision, so the
  // first shot comes in frame 121, then every 121 frames.
  std::vector<int> shots;
  std::size_t in_flight = 0;
  for (int frame = 1; frame <= 3 * 121 + 60; ++frame) {
    demon.update(&renderer, FRAME, &player, {});
    const std::size_t now = demon.weaponComponent()->getProjectiles().size();
    if (now > in_flight) {
      shots.push_back(frame);
    }
    in_flight = now;
  }
  EXPECT_EQ(shots, (std::vector<int>{121, 242, 363}));
  EXPECT_EQ(player.getHealth(), 70);
  EXPECT_EQ(in_flight, 0u);
}

TEST_F(DemonTest, ACrateBetweenDemonAndPlayerAbsorbsTheShot) {
  InteractableObjects crate;
  crate.setup(&renderer, 380.0f, 300.0f);
  place(player, 500.0f, 320.0f);
  place(demon, 300.0f, 300.0f);
  for (int frame = 1; frame <= 200; ++frame) {
    demon.update(&renderer, 1.0 / 64.0, &player, {&crate});
    place(demon, 300.0f, 300.0f); // hold it still behind the crate
  }
  EXPECT_EQ(player.getHealth(), 100);
  EXPECT_EQ(crate.health(), 100);
  EXPECT_TRUE(demon.weaponComponent()->getProjectiles().empty());
}

TEST_F(DemonTest, DemonStandingOnThePlayerStaysFinite) {
  place(player, 300.0f, 300.0f);
  for (int frame = 0; frame < 240; ++frame) {
    demon.update(&renderer, FRAME, &player, {});
  }
  EXPECT_TRUE(std::isfinite(spriteOf(demon)->xPos()));
  EXPECT_TRUE(std::isfinite(spriteOf(demon)->yPos()));
  EXPECT_EQ(spriteOf(demon)->xPos(), 300.0f);
  EXPECT_EQ(spriteOf(demon)->yPos(), 300.0f);
}

TEST_F(DemonTest, RenderDrawsTheDemonThenItsProjectiles) {
  demon.weaponComponent()->Fire(&renderer, 10.0f, 10.0f, 1.0f, 0.0f);
  renderer.preRender();
  demon.render(&renderer);
  ASSERT_EQ(renderer.sprites().size(), 2u);
  EXPECT_EQ(renderer.sprites()[0].texture, "data/Characters/Demon.png");
  EXPECT_EQ(renderer.sprites()[1].texture, "/data/Projectile.png");
}

struct KillCase {
  int damage;
  int hits;
};

void PrintTo(const KillCase& c, std::ostream* os) {
  *os << c.hits << "x" << c.damage;
}

class KillCases : public DemonTest, public ::testing::WithParamInterface<KillCase> {
protected:
  void SetUp() override {
    DemonTest::SetUp();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(audio.audioSetUp());
  }
  AudioManager audio;
};

TEST_P(KillCases, PlayerShotsKillTheDemonWithAHitSoundEach) {
  const KillCase& c = GetParam();
  HitSoundCounter sounds;
  ShootingComponent weapon(&renderer, false);
  for (int hit = 1; hit <= c.hits; ++hit) {
    weapon.Fire(&renderer, 250.0f, 330.0f, 1.0f, 0.0f);
    for (int frame = 0; frame < 60 && !weapon.getProjectiles().empty(); ++frame) {
      weapon.maintainProjectiles(&audio, FRAME, {&demon}, c.damage);
    }
    ASSERT_TRUE(weapon.getProjectiles().empty());
    EXPECT_EQ(demon.health(), 100 - hit * c.damage);
    EXPECT_EQ(sounds.started(), hit);
    if (hit < c.hits) {
      EXPECT_GE(demon.health(), 1);
    }
  }
  EXPECT_LT(demon.health(), 1);
}

INSTANTIATE_TEST_SUITE_P(Damage, KillCases, ::testing::Values(KillCase{20, 5}, KillCase{40, 3}),
                         kivotest::PrintedName());
} // namespace
