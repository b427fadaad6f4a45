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
         addButton(buttons, renderer, "data/UI/Shop/DamagePowerup.png", 63, card_y, card_w, card_h,
                   DAMAGE_POWERUP) &&
         addButton(buttons, renderer, "data/UI/Shop/HealthPowerup.png", 258, card_y, card_w, card_h,
                   HEALTH_POWERUP) &&
         addButton(buttons, renderer, "data/UI/Shop/MoveSpeedPowerup.png", 453, card_y, card_w,
                   card_h, MOVE_SPEED_POWERUP) &&
         addButton(buttons, renderer, "data/UI/Shop/ShotSizePowerup.png", 648, card_y, card_w,
                   card_h, SHOT_SIZE_POWERUP) &&
         addButton(buttons, renderer, "data/UI/Shop/ShotSpeedPowerup.png", 843, card_y, card_w,
                   card_h, SHOT_SPEED_POWERUP) &&
         addButton(buttons, renderer, "data/UI/MenuButtons/MenuButton.png", game_width / 2 - 90,
                   game_height - 100, 180, 45, OPEN_MAIN_MENU);
}

ShopMenu::Card ShopMenu::card(int index) const {
  static_assert(CARD_COUNT == PowerUps::COUNT, "one shop card per power-up");
  const MenuItem item = PowerUps::at(index)->card;
  return {buttons.sprite(item), buttons.isEnabled(item), item};
}

ShopMenu::MenuItem ShopMenu::update(Point2D cursor) {
  const MenuItem item = menuItem(cursor);
  resetOpacity();
  if (KIVO::Sprite* lit = buttons.sprite(item)) {
    lit->opacity(ButtonList::HOVER_OPACITY);
  }
  return item;
}

ShopMenu::MenuItem ShopMenu::menuItem(Point2D point) {
  // The way back wins wherever it lies over a card.
  if (isInside(buttons.sprite(OPEN_MAIN_MENU), point)) {
    return OPEN_MAIN_MENU;
  }
  return static_cast<MenuItem>(buttons.hit(point, NONE));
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
  draw(renderer, buttons.sprite(OPEN_MAIN_MENU));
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
  buttons.resetOpacity();
}
