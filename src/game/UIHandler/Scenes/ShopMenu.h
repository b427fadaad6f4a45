#pragma once

#include "UIHandler/Scene.h"

// The power-up shop: the coin count and one card per power-up still for sale.
// The purchase itself is the player's; the shop only reports the card chosen.
class ShopMenu : public Scene {
public:
  enum MenuItem {
    NONE = -1,
    OPEN_MAIN_MENU = 4,
    DAMAGE_POWERUP = 5,
    HEALTH_POWERUP = 6,
    MOVE_SPEED_POWERUP = 7,
    SHOT_SIZE_POWERUP = 8,
    SHOT_SPEED_POWERUP = 9
  };

  ShopMenu() = default;
  ~ShopMenu();

  bool init(KIVO::Renderer* renderer, float game_width, float game_height) override;
  // Highlights the button or card under the cursor and reports it.
  MenuItem update(Point2D cursor);
  // The main-menu button first, then the cards still for sale.
  MenuItem menuItem(Point2D point);
  // The title, the coin count, the cards still for sale (each whose price is
  // above `coins` with the red price plate over its own) and the main-menu
  // button.
  void render(KIVO::Renderer* renderer, int coins);
  void resetOpacity() override;

  // A purchase of the card was refused for want of coins: its red price
  // shakes for REFUSAL_TIME seconds. Anything but a card is ignored.
  void refuse(MenuItem item);
  // Advances the shake by delta_time seconds.
  void advance(double delta_time);
  // How far the card's red price is shifted now (0 at rest), in pixels;
  // `index` counts the cards in their display order.
  float priceShift(int index) const;

  static constexpr double REFUSAL_TIME = 0.4; // seconds
  static constexpr float SHAKE_DISTANCE = 6;  // pixels each way
  static constexpr double SHAKE_HALF = 0.05;  // seconds on each side

  // A sold card is neither drawn nor selectable again.
  void disableDamage() { buttons.enable(DAMAGE_POWERUP, false); }
  void disableHealth() { buttons.enable(HEALTH_POWERUP, false); }
  void disableMoveSpeed() { buttons.enable(MOVE_SPEED_POWERUP, false); }
  void disableShotSize() { buttons.enable(SHOT_SIZE_POWERUP, false); }
  void disableShotSpeed() { buttons.enable(SHOT_SPEED_POWERUP, false); }

private:
  KIVO::Sprite* shop_title = nullptr;
  // The five cards in the power-ups' order, then the main-menu button; a
  // sold card is disabled.
  ButtonList buttons;
  // The red price plates, one per card, over the card's own plate.
  KIVO::Sprite* price_too_high[5] = {};
  int refused_card = -1;
  double refusal_left = 0.0; // seconds

  struct Card {
    KIVO::Sprite* sprite;
    bool for_sale;
    MenuItem item;
  };
  // The five cards in their display order, the power-ups' order; `index`
  // is 0 to CARD_COUNT - 1.
  Card card(int index) const;
  static constexpr int CARD_COUNT = 5;
};
