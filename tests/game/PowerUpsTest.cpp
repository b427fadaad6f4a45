#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ParamName.h"

#include "Components/ShootingComponent.h"
#include "PowerUps.h"
#include "SceneObjects/Player.h"
#include "UIHandler/SceneManager.h"
#include "UIHandler/Scenes/ShopMenu.h"
#include "support/FakeInput.h"
#include "support/GameDataTest.h"

#include "TestGame.h"

// The one list of the power-ups: what each card buys, what the player gains
// and which card goes off sale, for the shop, the scene manager and the game.
namespace {

constexpr float W = 1056;
constexpr float H = 672;
// Centres of the cards and the left edge of their price plates, in game
// coordinates.
constexpr float CARD_X[5] = {138, 333, 528, 723, 918};
constexpr float CARD_Y = 358;
constexpr float PRICE_LEFT[5] = {63 + 24, 258 + 24, 453 + 24, 648 + 24, 843 + 24};
const char* const RED_PRICE = "data/UI/Shop/PriceTooHigh.png";

// What each power-up is, as the player and the shop see it.
struct Expected {
  ShopMenu::MenuItem card;
  SceneManager::ReturnValue request;
  const char* card_image;
  std::vector<int> flags_set; // the player's power-up flags after the purchase
};

const Expected EXPECTED[PowerUps::COUNT] = {
    {ShopMenu::DAMAGE_POWERUP,
     SceneManager::BUY_DAMAGE_POWERUP,
     "data/UI/Shop/DamagePowerup.png",
     {0}},
    {ShopMenu::HEALTH_POWERUP,
     SceneManager::BUY_HEALTH_POWERUP,
     "data/UI/Shop/HealthPowerup.png",
     {1}},
    // Move speed brings the shot-speed flag along.
    {ShopMenu::MOVE_SPEED_POWERUP,
     SceneManager::BUY_MOVE_SPEED_POWERUP,
     "data/UI/Shop/MoveSpeedPowerup.png",
     {2, 4}},
    {ShopMenu::SHOT_SIZE_POWERUP,
     SceneManager::BUY_SHOT_SIZE_POWERUP,
     "data/UI/Shop/ShotSizePowerup.png",
     {3}},
    {ShopMenu::SHOT_SPEED_POWERUP,
     SceneManager::BUY_SHOT_SPEED_POWERUP,
     "data/UI/Shop/ShotSpeedPowerup.png",
     {4}},
};

std::vector<int> flagsSet(Player& player) {
  std::vector<int> set;
  for (int i = 0; i < PowerUps::COUNT; ++i) {
    if (player.getPowerups()[i]) {
      set.push_back(i);
    }
  }
  return set;
}

TEST(PowerUpsTableTest, ListsEachPowerUpOnceInTheOrderOfThePlayersFlags) {
  for (int i = 0; i < PowerUps::COUNT; ++i) {
    const PowerUps::Entry* entry = PowerUps::at(i);
    ASSERT_NE(entry, nullptr) << i;
    EXPECT_EQ(entry->card, EXPECTED[i].card) << i;
    EXPECT_EQ(entry->request, EXPECTED[i].request) << i;
    EXPECT_EQ(PowerUps::forCard(EXPECTED[i].card), entry) << i;
    EXPECT_EQ(PowerUps::forRequest(EXPECTED[i].request), entry) << i;
  }
  EXPECT_EQ(PowerUps::at(-1), nullptr);
  EXPECT_EQ(PowerUps::at(PowerUps::COUNT), nullptr);
  // Nothing else on the shop, and no other request, is a power-up.
  for (ShopMenu::MenuItem item : {ShopMenu::NONE, ShopMenu::OPEN_MAIN_MENU}) {
    EXPECT_EQ(PowerUps::forCard(item), nullptr) << item;
  }
  for (SceneManager::ReturnValue request :
       {SceneManager::NONE, SceneManager::START_GAME, SceneManager::EXIT_GAME}) {
    EXPECT_EQ(PowerUps::forRequest(request), nullptr) << request;
  }
}

class PowerUpEntryTest : public kivotest::GameDataTest, public ::testing::WithParamInterface<int> {
protected:
  const PowerUps::Entry& entry() const { return *PowerUps::at(GetParam()); }
  const Expected& expected() const { return EXPECTED[GetParam()]; }
};

TEST_P(PowerUpEntryTest, GainsItsOwnPowerUpForTwentyCoinsAndNothingForNineteen) {
  Player player;
  ASSERT_TRUE(player.init(&renderer, "/data/Characters/Orrin.png", 0, 0));
  player.reset(W, H); // the run's starting statistics
  player.addCoins(19);
  EXPECT_FALSE((player.*entry().gain)());
  EXPECT_EQ(player.getCoins(), 19);
  EXPECT_TRUE(flagsSet(player).empty());

  player.addCoins(1);
  EXPECT_TRUE((player.*entry().gain)());
  EXPECT_EQ(player.getCoins(), 0);
  EXPECT_EQ(flagsSet(player), expected().flags_set);
  // The effect of that power-up, and of no other.
  EXPECT_EQ(player.getDamage(), GetParam() == 0 ? 40 : 20);
  EXPECT_EQ(player.getHealth(), GetParam() == 1 ? 200 : 100);
  EXPECT_EQ(player.getSpeed(), GetParam() == 2 ? 500.0f : 250.0f);
  EXPECT_EQ(player.weaponComponent()->getSize(), GetParam() == 3 ? 16.0f : 8.0f);
  EXPECT_EQ(player.weaponComponent()->getSpeed(), GetParam() == 4 ? 800.0f : 400.0f);
}

TEST_P(PowerUpEntryTest, HidesItsOwnCardAndNoOther) {
  ShopMenu shop;
  ASSERT_TRUE(shop.init(&renderer, W, H));
  (shop.*entry().hide_card)();
  for (int i = 0; i < PowerUps::COUNT; ++i) {
    const Point2D centre(CARD_X[i], CARD_Y);
    EXPECT_EQ(shop.menuItem(centre), i == GetParam() ? ShopMenu::NONE : EXPECTED[i].card) << i;
  }
  renderer.preRender();
  shop.render(&renderer, 100);
  for (int i = 0; i < PowerUps::COUNT; ++i) {
    EXPECT_EQ(renderer.countSprites(EXPECTED[i].card_image), i == GetParam() ? 0u : 1u) << i;
  }
}

// The scene manager turns the card into the request and back.
class ShopRequestTest : public kivotest::GameDataTest {
protected:
  void SetUp() override {
    kivotest::GameDataTest::SetUp();
    ASSERT_TRUE(scenes.init(&input, &renderer, W, H));
    scenes.screenOpen(SceneManager::SHOP);
  }
  void TearDown() override {
    scenes.disableInputs(&input);
    kivotest::GameDataTest::TearDown();
  }

  // The red price plates drawn over the cards, left to right.
  std::vector<float> redPriceLefts(int coins) {
    renderer.preRender();
    bool abilities[5] = {};
    scenes.render(&renderer, 3, coins, 100, abilities);
    std::vector<float> lefts;
    for (const kivotest::DrawnSprite& sprite : renderer.sprites()) {
      if (sprite.texture == RED_PRICE) {
        lefts.push_back(sprite.x);
      }
    }
    return lefts;
  }

  kivotest::FakeInput input;
  SceneManager scenes;
};

class PowerUpRequestTest : public ShopRequestTest, public ::testing::WithParamInterface<int> {
protected:
  const PowerUps::Entry& entry() const { return *PowerUps::at(GetParam()); }
  const Expected& expected() const { return EXPECTED[GetParam()]; }
};

TEST_P(PowerUpRequestTest, TheCardChosenAsksForItsPowerUp) {
  input.clickAt(CARD_X[GetParam()], CARD_Y);
  EXPECT_EQ(scenes.update(TestGame::FRAME_SECONDS, &input), expected().request);
}

TEST_P(PowerUpRequestTest, ARefusedPurchaseShakesThatCardsPriceOnly) {
  scenes.refusePurchase(entry().request);
  const std::vector<float> lefts = redPriceLefts(0);
  ASSERT_EQ(lefts.size(), 5u);
  for (int i = 0; i < PowerUps::COUNT; ++i) {
    const float shift = i == GetParam() ? ShopMenu::SHAKE_DISTANCE : 0.0f;
    EXPECT_EQ(lefts[i], PRICE_LEFT[i] + shift) << i;
  }
}

TEST_P(PowerUpRequestTest, HidingByRequestTakesThatCardOffSale) {
  scenes.hidePowerup(entry().request);
  redPriceLefts(100);
  for (int i = 0; i < PowerUps::COUNT; ++i) {
    EXPECT_EQ(renderer.countSprites(EXPECTED[i].card_image), i == GetParam() ? 0u : 1u) << i;
  }
  input.clickAt(CARD_X[GetParam()], CARD_Y);
  EXPECT_EQ(scenes.update(TestGame::FRAME_SECONDS, &input), SceneManager::NONE);
}

INSTANTIATE_TEST_SUITE_P(EveryPowerUp, PowerUpEntryTest, ::testing::Range(0, PowerUps::COUNT),
                         kivotest::PrintedName());
INSTANTIATE_TEST_SUITE_P(EveryPowerUp, PowerUpRequestTest, ::testing::Range(0, PowerUps::COUNT),
                         kivotest::PrintedName());

TEST_F(ShopRequestTest, RequestsThatBuyNothingChangeNoCard) {
  for (SceneManager::ReturnValue request :
       {SceneManager::NONE, SceneManager::START_GAME, SceneManager::EXIT_GAME}) {
    scenes.refusePurchase(request);
    scenes.hidePowerup(request);
  }
  const std::vector<float> lefts = redPriceLefts(0);
  ASSERT_EQ(lefts.size(), 5u);
  for (int i = 0; i < PowerUps::COUNT; ++i) {
    EXPECT_EQ(lefts[i], PRICE_LEFT[i]) << i;
    EXPECT_EQ(renderer.countSprites(EXPECTED[i].card_image), 1u) << i;
  }
}

} // namespace
