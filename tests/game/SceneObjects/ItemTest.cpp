/*
 * Follows an item from its placement through the touch test to its effect on the player. The box
 * comes from the picture's size and the touch compares it with the player's box, while the item's
 * kind alone decides what a pick-up gives. Once picked up, an item is hidden, and a hidden item is
 * neither drawn nor reported again. One fixture supplies a ready player for the touch tests; the
 * pick-up cases build their own so that they can wound it first.
 */
#include <gtest/gtest.h>

#include "support/ParamName.h"

#include "SceneObjects/Item.h"
#include "SceneObjects/Player.h"
#include "game/SceneObjects/ActorTestKit.h"
#include "support/GameDataTest.h"

using kivotest::boxOf;
using kivotest::place;

namespace {
class ItemTest : public kivotest::GameDataTest {
protected:
  void SetUp() override {
    kivotest::GameDataTest::SetUp();
    ASSERT_TRUE(player.init(&renderer, kivotest::PLAYER_IMAGE, 100.0f, 100.0f));
  }
  Player player;
};

TEST_F(ItemTest, StaircaseSitsAtItsCornerWithThePictureSizedBox) {
  Item stairs;
  ASSERT_TRUE(
      stairs.setUpItem(&renderer, "data/Items/staircase.png", Item::STAIRCASE, 528.0f, 336.0f));
  EXPECT_EQ(stairs.itemType(), Item::STAIRCASE);
  KIVO::Sprite* sprite = spriteOf(stairs);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(boxOf(stairs),
            (std::array<float, 4>{528.0f, 336.0f, sprite->width(), sprite->height()}));
  EXPECT_GT(sprite->width(), 0.0f);
}

TEST_F(ItemTest, ReportedOnceThenNeitherDrawnNorReported) {
  Item coin;
  ASSERT_TRUE(coin.setUpItem(&renderer, "data/Items/coin.png", Item::COIN, 300.0f, 300.0f));
  renderer.preRender();
  coin.renderItem(&renderer);
  EXPECT_EQ(renderer.countSprites("data/Items/coin.png"), 1u);
  // The player still stands at (100, 100), well away from the coin at (300, 300).
  EXPECT_FALSE(coin.hasCollidedWithPlayer(&player));

  place(player, 290.0f, 290.0f);
  int reports = 0;
  // The player stays on the coin for all five frames, so only the hidden state can keep the count
  // at one.
  for (int frame = 0; frame < 5; ++frame) {
    if (coin.hasCollidedWithPlayer(&player)) {
      ++reports;
      coin.hasPickedUpItem();
    }
    // Starting a new frame empties the renderer's record, so a sprite found afterwards was drawn
    // in this frame.
    renderer.preRender();
    coin.renderItem(&renderer);
    EXPECT_TRUE(renderer.sprites().empty());
  }
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(coin.isVisible());
}

// All positions are top-left corners; the chosen picture gives the item its size.
struct TouchCase {
  const char* name;
  const char* picture;
  float item_x, item_y;
  float player_x, player_y;
  bool touched;
};

void PrintTo(const TouchCase& c, std::ostream* os) {
  *os << c.name;
}

class TouchCases : public ItemTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchCases, EitherBoxTouchingTheOtherCounts) {
  const TouchCase& c = GetParam();
  Item item;
  // Every case uses the heart kind, even with the staircase picture, because only the boxes matter
  // for a touch. In EdgesOverlap the heart starts at (330, 340) and the player ends at (334, 349),
  // a shared strip of 4 x 9 pixels; in Apart the heart starts 6 pixels beyond the player's right
  // edge.
  ASSERT_TRUE(item.setUpItem(&renderer, c.picture, Item::HEART, c.item_x, c.item_y));
  place(player, c.player_x, c.player_y);
  EXPECT_EQ(item.hasCollidedWithPlayer(&player), c.touched);
}

// The player picture is 34 x 49, a heart 24 x 24 and the staircase 80 x 80.
INSTANTIATE_TEST_SUITE_P(Boxes, TouchCases,
                         ::testing::Values(TouchCase{"PlayerCoversHeart", "data/Items/heart.png",
                                                     305.0f, 310.0f, 300.0f, 300.0f, true},
                                           TouchCase{"StairsCoverPlayer",
                                                     "data/Items/staircase.png", 280.0f, 280.0f,
                                                     300.0f, 300.0f, true},
                                           TouchCase{"EdgesOverlap", "data/Items/heart.png", 330.0f,
                                                     340.0f, 300.0f, 300.0f, true},
                                           TouchCase{"Apart", "data/Items/heart.png", 340.0f,
                                                     300.0f, 300.0f, 300.0f, false}),
                         kivotest::PrintedName());
} // namespace

namespace {
// What picking up each kind of item does to the player, without sound.
struct PickUpCase {
  const char* name;
  Item::GameItems kind;
  // Coins and health are changes, not totals; descend is the value pickUp returns, true for the
  // staircase alone.
  int coins;  // added
  int health; // added, from 50
  bool descend;
};

void PrintTo(const PickUpCase& c, std::ostream* os) {
  *os << c.name;
}

class ItemPickUp : public kivotest::GameDataTest,
                   public ::testing::WithParamInterface<PickUpCase> {};

TEST_P(ItemPickUp, AppliesItsKindOnceAndHides) {
  const PickUpCase& c = GetParam();
  Player player;
  ASSERT_TRUE(player.init(&renderer, kivotest::PLAYER_IMAGE, 100.0f, 100.0f));
  // At 50 health the heart's full 20 can show.
  player.takeDamage(50);
  const int coins = player.getCoins();
  const int health = player.getHealth();
  Item item;
  // The coin picture serves every kind, which shows that the effect follows the kind passed in.
  ASSERT_TRUE(item.setUpItem(&renderer, "data/Items/coin.png", c.kind, 100.0f, 100.0f));
  EXPECT_EQ(item.pickUp(&player, nullptr), c.descend);
  // Even the kind without any effect is used up by the pick-up.
  EXPECT_FALSE(item.isVisible());
  EXPECT_EQ(player.getCoins() - coins, c.coins);
  EXPECT_EQ(player.getHealth() - health, c.health);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ItemPickUp,
                         ::testing::Values(PickUpCase{"Coin", Item::COIN, 2, 0, false},
                                           PickUpCase{"Heart", Item::HEART, 0, 20, false},
                                           PickUpCase{"Staircase", Item::STAIRCASE, 0, 0, true},
                                           PickUpCase{"None", Item::NONE, 0, 0, false}),
                         kivotest::PrintedName());
} // namespace
