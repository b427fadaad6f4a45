#include "UIHandler/Scenes/ShopMenu.h"

#include <string>

#include <Engine/Colours.h>

#include "PowerUps.h"
#include "SceneObjects/Player.h"

namespace {
// The price plate on a card picture, from the card's top-left corner.
constexpr float PRICE_X = 24;
constexpr float PRICE_Y = 144;
constexpr float PRICE_WIDTH = 102;
constexpr float PRICE_HEIGHT = 30;
// Sums of many small steps must not shift the shake by a step.
constexpr double TIME_EPSILON = 1e-9; // seconds
} // namespace

ShopMenu::~ShopMenu() {
  delete shop_title;
  delete damage_powerup;
  delete health_powerup;
  delete move_speed_powerup;
  delete shot_size_powerup;
  delete shot_speed_powerup;
  delete open_main_menu;
  for (KIVO::Sprite* plate : price_too_high) {
    delete plate;
  }
}

bool ShopMenu::init(KIVO::Renderer* renderer, float game_width, float game_height) {
  // One row of cards, 195 pixels apart, vertically centred.
  const float card_y = game_height / 2 - 75;
  const float card_w = 150;
  const float card_h = 195;
  const float card_x[CARD_COUNT] = {63, 258, 453, 648, 843};
  for (int i = 0; i < CARD_COUNT; ++i) {
    if (!loadSprite(price_too_high[i], renderer, "data/UI/Shop/PriceTooHigh.png",
                    card_x[i] + PRICE_X, card_y + PRICE_Y, PRICE_WIDTH, PRICE_HEIGHT)) {
      return false;
    }
  }
  return loadSprite(shop_title, renderer, "data/UI/ShopTitle.png", game_width / 2 - 300, 57, 600,
                    150) &&
         loadSprite(damage_powerup, renderer, "data/UI/Shop/DamagePowerup.png", 63, card_y, card_w,
                    card_h) &&
         loadSprite(health_powerup, renderer, "data/UI/Shop/HealthPowerup.png", 258, card_y, card_w,
                    card_h) &&
         loadSprite(move_speed_powerup, renderer, "data/UI/Shop/MoveSpeedPowerup.png", 453, card_y,
                    card_w, card_h) &&
         loadSprite(shot_size_powerup, renderer, "data/UI/Shop/ShotSizePowerup.png", 648, card_y,
                    card_w, card_h) &&
         loadSprite(shot_speed_powerup, renderer, "data/UI/Shop/ShotSpeedPowerup.png", 843, card_y,
                    card_w, card_h) &&
         loadSprite(open_main_menu, renderer, "data/UI/MenuButtons/MenuButton.png",
                    game_width / 2 - 90, game_height - 100, 180, 45);
}

ShopMenu::Card ShopMenu::card(int index) const {
  static_assert(CARD_COUNT == PowerUps::COUNT, "one shop card per power-up");
  // The shop's own picture and flag of each card, in the power-ups' order.
  static constexpr KIVO::Sprite* ShopMenu::*SPRITES[CARD_COUNT] = {
      &ShopMenu::damage_powerup, &ShopMenu::health_powerup, &ShopMenu::move_speed_powerup,
      &ShopMenu::shot_size_powerup, &ShopMenu::shot_speed_powerup};
  static constexpr bool ShopMenu::*FOR_SALE[CARD_COUNT] = {
      &ShopMenu::render_damage, &ShopMenu::render_health, &ShopMenu::render_move_speed,
      &ShopMenu::render_shot_size, &ShopMenu::render_shot_speed};
  return {this->*SPRITES[index], this->*FOR_SALE[index], PowerUps::at(index)->card};
}

ShopMenu::MenuItem ShopMenu::update(Point2D cursor) {
  const MenuItem item = menuItem(cursor);
  resetOpacity();
  if (item == OPEN_MAIN_MENU) {
    open_main_menu->opacity(HOVER_OPACITY);
  }
  for (int i = 0; i < CARD_COUNT; ++i) {
    if (card(i).item == item) {
      card(i).sprite->opacity(HOVER_OPACITY);
    }
  }
  return item;
}

ShopMenu::MenuItem ShopMenu::menuItem(Point2D point) {
  if (isInside(open_main_menu, point)) {
    return OPEN_MAIN_MENU;
  }
  for (int i = 0; i < CARD_COUNT; ++i) {
    const Card c = card(i);
    if (c.for_sale && isInside(c.sprite, point)) {
      return c.item;
    }
  }
  return NONE;
}

void ShopMenu::render(KIVO::Renderer* renderer, int coins) {
  draw(renderer, shop_title);
  renderer->renderText("$" + std::to_string(coins), 10, 35, TEXT_SCALE,
                       KIVO::Colour(KIVO::COLOURS::GREY));
  for (int i = 0; i < CARD_COUNT; ++i) {
    const Card c = card(i);
    if (!c.for_sale) {
      continue;
    }
    draw(renderer, c.sprite);
    KIVO::Sprite* plate = price_too_high[i];
    if (coins < Player::POWERUP_PRICE && c.sprite != nullptr && plate != nullptr) {
      plate->xPos(c.sprite->xPos() + PRICE_X + priceShift(i));
      draw(renderer, plate);
    }
  }
  draw(renderer, open_main_menu);
}

void ShopMenu::refuse(MenuItem item) {
  for (int i = 0; i < CARD_COUNT; ++i) {
    if (card(i).item == item) {
      refused_card = i;
      refusal_left = REFUSAL_TIME;
    }
  }
}

void ShopMenu::advance(double delta_time) {
  if (refusal_left > 0.0 && delta_time > 0.0) {
    refusal_left -= delta_time;
    if (refusal_left < TIME_EPSILON) {
      refusal_left = 0.0;
    }
  }
}

float ShopMenu::priceShift(int index) const {
  if (index != refused_card || refusal_left <= 0.0) {
    return 0.0f;
  }
  // Left and right in turns, starting to the right at once.
  const double shaken = REFUSAL_TIME - refusal_left;
  const long half = static_cast<long>((shaken + TIME_EPSILON) / SHAKE_HALF);
  return half % 2 == 0 ? SHAKE_DISTANCE : -SHAKE_DISTANCE;
}

void ShopMenu::resetOpacity() {
  for (int i = 0; i < CARD_COUNT; ++i) {
    if (card(i).sprite != nullptr) {
      card(i).sprite->opacity(IDLE_OPACITY);
    }
  }
  if (open_main_menu != nullptr) {
    open_main_menu->opacity(IDLE_OPACITY);
  }
}
