#include <cmath>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "support/ParamName.h"

#include "Components/ShootingComponent.h"
#include "SceneObjects/Player.h"
#include "SceneObjects/Projectile.h"
#include "game/SceneObjects/ActorTestKit.h"
#include "support/GameDataTest.h"

using kivotest::FRAME;
using kivotest::GAME_HEIGHT;
using kivotest::GAME_WIDTH;
using kivotest::PLAYER_IMAGE;

namespace {
class PlayerTest : public kivotest::GameDataTest {
protected:
  void SetUp() override {
    kivotest::GameDataTest::SetUp();
    ASSERT_TRUE(player.init(&renderer, PLAYER_IMAGE, 100.0f, 200.0f));
    player.reset(GAME_WIDTH, GAME_HEIGHT);
  }

  // Everything a purchase may change.
  struct Snapshot {
    int coins, health, damage;
    float speed, shot_speed, shot_size;
    bool flags[5];
  };

  Snapshot snapshot() {
    Snapshot s{player.getCoins(),
               player.getHealth(),
               player.getDamage(),
               player.getSpeed(),
               player.weaponComponent()->getSpeed(),
               player.weaponComponent()->getSize(),
               {}};
    for (int i = 0; i < 5; ++i) {
      s.flags[i] = player.getPowerups()[i];
    }
    return s;
  }

  Player player;
};

TEST_F(PlayerTest, InitPlacesTheCharacterWithAWeaponAndArrow) {
  Player fresh;
  ASSERT_TRUE(fresh.init(&renderer, PLAYER_IMAGE, 511.0f, 311.5f));
  ASSERT_NE(spriteOf(fresh), nullptr);
  EXPECT_EQ(spriteOf(fresh)->xPos(), 511.0f);
  EXPECT_EQ(spriteOf(fresh)->yPos(), 311.5f);
  ASSERT_NE(fresh.weaponComponent(), nullptr);
  ASSERT_NE(fresh.weaponComponent()->spriteComponent(), nullptr);
  EXPECT_EQ(fresh.weaponComponent()->spriteComponent()->getSprite()->width(), 150.0f);
  EXPECT_EQ(fresh.weaponComponent()->spriteComponent()->getSprite()->height(), 10.0f);
  EXPECT_EQ(fresh.getHealth(), 100);
  EXPECT_EQ(fresh.getCoins(), 0);
}

struct Purchase {
  const char* name;
  std::function<bool(Player&)> buy;
  int flag;
};

void PrintTo(const Purchase& p, std::ostream* os) {
  *os << p.name;
}

class PurchaseCases : public PlayerTest, public ::testing::WithParamInterface<Purchase> {};

TEST_P(PurchaseCases, NineteenCoinsBuyNothingAndTwentyBuyOne) {
  const Purchase& p = GetParam();
  player.addCoins(19);
  const Snapshot before = snapshot();
  EXPECT_FALSE(p.buy(player));
  const Snapshot unchanged = snapshot();
  EXPECT_EQ(std::memcmp(&before.flags, &unchanged.flags, sizeof before.flags), 0);
  EXPECT_EQ(unchanged.coins, 19);
  EXPECT_EQ(unchanged.health, before.health);
  EXPECT_EQ(unchanged.damage, before.damage);
  EXPECT_EQ(unchanged.speed, before.speed);
  EXPECT_EQ(unchanged.shot_speed, before.shot_speed);
  EXPECT_EQ(unchanged.shot_size, before.shot_size);

  player.addCoins(1);
  EXPECT_TRUE(p.buy(player));
  EXPECT_EQ(player.getCoins(), 0);
  EXPECT_TRUE(player.getPowerups()[p.flag]);
}

INSTANTIATE_TEST_SUITE_P(
    Shop, PurchaseCases,
    ::testing::Values(Purchase{"Damage", [](Player& p) { return p.addDamagePowerup(); }, 0},
                      Purchase{"Health", [](Player& p) { return p.addHealthPowerup(); }, 1},
                      Purchase{"MoveSpeed", [](Player& p) { return p.addMoveSpeedPowerup(); }, 2},
                      Purchase{"ShotSize", [](Player& p) { return p.addShotSizePowerup(); }, 3},
                      Purchase{"ShotSpeed", [](Player& p) { return p.addShotSpeedPowerup(); }, 4}),
    kivotest::PrintedName());

TEST_F(PlayerTest, PurchasesTakeEffectAtOnce) {
  player.addCoins(100);
  ASSERT_TRUE(player.addDamagePowerup());
  EXPECT_EQ(player.getDamage(), 40);
  ASSERT_TRUE(player.addHealthPowerup());
  EXPECT_EQ(player.getHealth(), 200);
  ASSERT_TRUE(player.addShotSizePowerup());
  EXPECT_EQ(player.weaponComponent()->getSize(), 16.0f);
  ASSERT_TRUE(player.addShotSpeedPowerup());
  EXPECT_EQ(player.weaponComponent()->getSpeed(), 800.0f);
  ASSERT_TRUE(player.addMoveSpeedPowerup());
  EXPECT_EQ(player.getSpeed(), 500.0f);
  EXPECT_EQ(player.getCoins(), 0);
  EXPECT_FALSE(player.addPowerup(0));
}

TEST_F(PlayerTest, PowerupIndexOutsideTheFiveBuysNothing) {
  player.addCoins(40);
  EXPECT_FALSE(player.addPowerup(5));
  EXPECT_FALSE(player.addPowerup(-1));
  EXPECT_EQ(player.getCoins(), 40);
  EXPECT_TRUE(player.addPowerup(4));
  EXPECT_EQ(player.getCoins(), 20);
}

TEST_F(PlayerTest, MoveSpeedAlsoSetsTheShotSpeedFlagButTheShotSpeedWaitsForTheNextRun) {
  player.addCoins(20);
  ASSERT_TRUE(player.addMoveSpeedPowerup());
  EXPECT_TRUE(player.getPowerups()[2]);
  EXPECT_TRUE(player.getPowerups()[4]);
  EXPECT_EQ(player.getSpeed(), 500.0f);
  EXPECT_EQ(player.weaponComponent()->getSpeed(), 400.0f);

  player.reset(GAME_WIDTH, GAME_HEIGHT);
  EXPECT_EQ(player.getSpeed(), 375.0f);
  EXPECT_EQ(player.weaponComponent()->getSpeed(), 600.0f);
}

TEST_F(PlayerTest, ResetKeepsCoinsAndReappliesPowerupsWithStartOfRunSpeeds) {
  player.addCoins(107);
  for (auto buy :
       {&Player::addDamagePowerup, &Player::addHealthPowerup, &Player::addShotSizePowerup,
        &Player::addShotSpeedPowerup, &Player::addMoveSpeedPowerup}) {
    ASSERT_TRUE((player.*buy)());
  }
  player.takeDamage(150);
  player.addCoins(3);
  player.weaponComponent()->Fire(&renderer, 300.0f, 300.0f, 1.0f, 0.0f);
  ASSERT_EQ(player.weaponComponent()->getProjectiles().size(), 1u);
  spriteOf(player)->xPos(10.0f);

  player.reset(GAME_WIDTH, GAME_HEIGHT);
  EXPECT_EQ(player.getCoins(), 10);
  EXPECT_EQ(player.getHealth(), 200);
  EXPECT_EQ(player.getDamage(), 40);
  EXPECT_EQ(player.getSpeed(), 375.0f);
  EXPECT_EQ(player.weaponComponent()->getSpeed(), 600.0f);
  EXPECT_EQ(player.weaponComponent()->getSize(), 16.0f);
  EXPECT_TRUE(player.weaponComponent()->getProjectiles().empty());
  EXPECT_EQ(spriteOf(player)->xPos(), GAME_WIDTH / 2 - Player::HALF_WIDTH);
  EXPECT_EQ(spriteOf(player)->yPos(), GAME_HEIGHT / 2 - Player::HALF_HEIGHT);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(player.getPowerups()[i]) << i;
  }
}

TEST_F(PlayerTest, ResetWithoutPowerupsUsesTheBaseValues) {
  player.takeDamage(60);
  player.reset(GAME_WIDTH, GAME_HEIGHT);
  EXPECT_EQ(player.getHealth(), 100);
  EXPECT_EQ(player.getDamage(), 20);
  EXPECT_EQ(player.getSpeed(), 250.0f);
  EXPECT_EQ(player.weaponComponent()->getSpeed(), 400.0f);
  EXPECT_EQ(player.weaponComponent()->getSize(), 8.0f);
}

struct HealthCase {
  bool health_powerup;
  int damage_taken;
  int added;
  int expected;
};

void PrintTo(const HealthCase& c, std::ostream* os) {
  *os << (c.health_powerup ? "max200" : "max100") << "_hurt" << c.damage_taken << "_add" << c.added;
}

class HealthCases : public PlayerTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthCases, AddHealthIsCappedByTheMaximum) {
  const HealthCase& c = GetParam();
  if (c.health_powerup) {
    player.addCoins(20);
    ASSERT_TRUE(player.addHealthPowerup());
  }
  player.takeDamage(c.damage_taken);
  player.addHealth(c.added);
  EXPECT_EQ(player.getHealth(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hearts, HealthCases,
    ::testing::Values(HealthCase{false, 0, 20, 100}, HealthCase{false, 5, 20, 100},
                      HealthCase{false, 50, 20, 70}, HealthCase{true, 0, 20, 200},
                      HealthCase{true, 10, 20, 200}, HealthCase{true, 100, 20, 120}),
    kivotest::PrintedName());

TEST_F(PlayerTest, DeathIsReportedAtZeroOrBelow) {
  player.takeDamage(99);
  EXPECT_FALSE(player.update(nullptr, FRAME, {}));
  player.takeDamage(1);
  EXPECT_TRUE(player.update(nullptr, FRAME, {}));
  player.takeDamage(30);
  EXPECT_EQ(player.getHealth(), -30);
  EXPECT_TRUE(player.update(nullptr, FRAME, {}));
}

TEST_F(PlayerTest, HoldingTwoKeysMovesDiagonallyAtFullSpeedOnEachAxis) {
  KIVO::Sprite* sprite = spriteOf(player);
  const float x0 = sprite->xPos();
  const float y0 = sprite->yPos();
  player.moveHorizontal(1.0f);
  player.moveVertical(1.0f);
  for (int frame = 0; frame < 30; ++frame) {
    player.update(nullptr, FRAME, {});
  }
  EXPECT_NEAR(sprite->xPos() - x0, 250.0f * 0.5f, 0.01f);
  EXPECT_NEAR(sprite->yPos() - y0, 250.0f * 0.5f, 0.01f);

  // Releasing one key keeps the other.
  player.moveHorizontal(0.0f);
  const float x1 = sprite->xPos();
  const float y1 = sprite->yPos();
  player.update(nullptr, 0.5, {});
  EXPECT_EQ(sprite->xPos(), x1);
  EXPECT_FLOAT_EQ(sprite->yPos(), y1 + 125.0f);
  EXPECT_EQ(kivotest::boxOf(player)[1], sprite->yPos());
}

struct ArrowCase {
  float x_dir, y_dir;
  float angle;
};

void PrintTo(const ArrowCase& c, std::ostream* os) {
  *os << "aim" << c.x_dir << "," << c.y_dir;
}

class ArrowCases : public PlayerTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowCases, ArrowSitsAtThePlayerAndTurnsToTheLastShot) {
  const ArrowCase& c = GetParam();
  player.weaponComponent()->Fire(&renderer, 300.0f, 300.0f, c.x_dir, c.y_dir);
  player.update(nullptr, FRAME, {});
  KIVO::Sprite* arrow = player.weaponComponent()->spriteComponent()->getSprite();
  EXPECT_EQ(arrow->xPos(), spriteOf(player)->xPos() - 45.0f);
  EXPECT_EQ(arrow->yPos(), spriteOf(player)->yPos() + 30.0f);
  EXPECT_FLOAT_EQ(arrow->rotationInRadians(), c.angle);
}

const float HALF_PI = 1.5707964f;

INSTANTIATE_TEST_SUITE_P(Aim, ArrowCases,
                         ::testing::Values(ArrowCase{1, 0, 0.0f}, ArrowCase{0, 1, HALF_PI},
                                           ArrowCase{0, -1, -HALF_PI}, ArrowCase{-1, 0, 3.1f},
                                           ArrowCase{1, 1, HALF_PI / 2},
                                           ArrowCase{-1, 1, 3.1f - HALF_PI / 2}),
                         kivotest::PrintedName());

TEST_F(PlayerTest, ArrowPointsRightBeforeTheFirstShot) {
  player.update(nullptr, FRAME, {});
  KIVO::Sprite* arrow = player.weaponComponent()->spriteComponent()->getSprite();
  EXPECT_EQ(arrow->rotationInRadians(), 0.0f);
  EXPECT_FALSE(std::isnan(player.weaponComponent()->calcAngle(0.0f, 0.0f)));

  // A shot without direction fires nothing and leaves the arrow alone.
  player.weaponComponent()->Fire(&renderer, 300.0f, 300.0f, 0.0f, 1.0f);
  player.weaponComponent()->Fire(&renderer, 300.0f, 300.0f, 0.0f, 0.0f);
  player.update(nullptr, FRAME, {});
  EXPECT_EQ(player.weaponComponent()->getProjectiles().size(), 1u);
  EXPECT_FLOAT_EQ(arrow->rotationInRadians(), HALF_PI);
}
} // namespace
