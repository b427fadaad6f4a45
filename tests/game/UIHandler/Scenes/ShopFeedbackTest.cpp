#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneObjects/Player.h"
#include "UIHandler/Scenes/ShopMenu.h"

#include "game/TestGame.h"

// The shop shows which cards the coins do not reach and answers a click on
// one of them; what it sells and for how much stays as it was.
namespace {

constexpr double BUTTON_X = 528;
constexpr double MENU_SHOP_Y = 359;
constexpr double SHOP_CARD_Y = 358;
constexpr double SHOP_CARD_X[5] = {138, 333, 528, 723, 918};
constexpr float CARD_LEFT[5] = {63, 258, 453, 648, 843};
constexpr float CARD_TOP = 261;
const char* const RED_PRICE = "data/UI/Shop/PriceTooHigh.png";
const char* const CARDS[5] = {"data/UI/Shop/DamagePowerup.png", "data/UI/Shop/HealthPowerup.png",
                              "data/UI/Shop/MoveSpeedPowerup.png",
                              "data/UI/Shop/ShotSizePowerup.png",
                              "data/UI/Shop/ShotSpeedPowerup.png"};

class ShopFeedbackTest : public ::testing::Test {
protected:
  void SetUp() override {
    game = std::make_unique<TestGame>();
    testing::internal::CaptureStdout();
    const bool ready = game->init();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ready) << log;
    game->input->clickAt(BUTTON_X, MENU_SHOP_Y);
    game->frame();
    ASSERT_EQ(game->sceneManager().screenOpen(), SceneManager::SHOP);
  }

  // The red prices of the frame, in drawing order.
  std::vector<kivotest::DrawnSprite> redPrices() const {
    std::vector<kivotest::DrawnSprite> found;
    for (const kivotest::DrawnSprite& sprite : game->screen->sprites()) {
      if (sprite.texture == RED_PRICE) {
        found.push_back(sprite);
      }
    }
    return found;
  }

  // Index in the frame's drawing of the first sprite with the picture, or -1.
  int drawnAt(const std::string& texture) const {
    const auto& sprites = game->screen->sprites();
    for (size_t i = 0; i < sprites.size(); ++i) {
      if (sprites[i].texture == texture) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  std::unique_ptr<TestGame> game;
};

TEST_F(ShopFeedbackTest, CardsPricedAboveTheCoinsCarryTheRedPriceOverTheirOwn) {
  struct Case {
    int coins;
    size_t red_prices;
  };
  for (const Case c : {Case{0, 5}, Case{19, 5}, Case{20, 0}, Case{45, 0}}) {
    game->getPlayer().addCoins(c.coins - game->getPlayer().getCoins());
    game->frame();
    const auto prices = redPrices();
    ASSERT_EQ(prices.size(), c.red_prices) << c.coins << " coins";
    for (size_t i = 0; i < prices.size(); ++i) {
      // Over the card's price plate, at full opacity, right after the card.
      EXPECT_EQ(prices[i].x, CARD_LEFT[i] + 24) << i;
      EXPECT_EQ(prices[i].y, CARD_TOP + 144) << i;
      EXPECT_EQ(prices[i].width, 102.0f);
      EXPECT_EQ(prices[i].height, 30.0f);
      EXPECT_EQ(prices[i].opacity, 1.0f);
      EXPECT_EQ(game->screen->sprites()[drawnAt(CARDS[i]) + 1].texture, RED_PRICE) << i;
    }
    // The cards themselves are drawn as before: idle at half opacity.
    EXPECT_EQ(game->screen->sprites()[drawnAt(CARDS[0])].opacity, 0.5f);
  }
}

TEST_F(ShopFeedbackTest, ARefusedClickShakesThatCardsRedPriceThenItSettles) {
  game->input->clickAt(SHOP_CARD_X[1], SHOP_CARD_Y);
  game->frame();
  EXPECT_EQ(game->getPlayer().getCoins(), 0);
  EXPECT_FALSE(game->getPlayer().getPowerups()[1]);
  ASSERT_EQ(redPrices().size(), 5u);

  // Right, then left and right in turns every 0.05 s, for 0.4 s.
  std::vector<float> shifts;
  for (int frame = 0; frame < 30; ++frame) {
    const auto prices = redPrices();
    ASSERT_EQ(prices.size(), 5u);
    shifts.push_back(prices[1].x - (CARD_LEFT[1] + 24));
    for (int other : {0, 2, 3, 4}) {
      EXPECT_EQ(prices[other].x, CARD_LEFT[other] + 24) << "only the refused card shakes";
    }
    game->frame();
  }
  const float R = ShopMenu::SHAKE_DISTANCE;
  const std::vector<float> expected = {R,  R,  R,  -R, -R, -R, R,  R,  R,  -R, -R, -R, R, R, R,
                                       -R, -R, -R, R,  R,  R,  -R, -R, -R, 0,  0,  0,  0, 0, 0};
  EXPECT_EQ(shifts, expected);
  EXPECT_EQ(game->getPlayer().getCoins(), 0);
  EXPECT_EQ(game->screen->countSprites(CARDS[1]), 1u);
}

TEST_F(ShopFeedbackTest, ABoughtCardGoesWithItsPriceAndClicksOnOthersStillShake) {
  game->getPlayer().addCoins(20);
  game->input->clickAt(SHOP_CARD_X[0], SHOP_CARD_Y);
  game->frame();
  ASSERT_TRUE(game->getPlayer().getPowerups()[0]);
  EXPECT_EQ(game->screen->countSprites(CARDS[0]), 0u);
  // 0 coins left: the four cards still for sale show the red price.
  const auto prices = redPrices();
  ASSERT_EQ(prices.size(), 4u);
  for (size_t i = 0; i < prices.size(); ++i) {
    EXPECT_EQ(prices[i].x, CARD_LEFT[i + 1] + 24);
  }

  // A click where the sold card was chooses nothing and shakes nothing.
  game->input->clickAt(SHOP_CARD_X[0], SHOP_CARD_Y);
  game->frame();
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(redPrices()[i].x, CARD_LEFT[i + 1] + 24);
  }
  game->input->clickAt(SHOP_CARD_X[4], SHOP_CARD_Y);
  game->frame();
  EXPECT_EQ(redPrices()[3].x, CARD_LEFT[4] + 24 + ShopMenu::SHAKE_DISTANCE);
}
} // namespace
