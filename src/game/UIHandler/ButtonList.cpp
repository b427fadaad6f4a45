/*
 * Keeps a menu's buttons in one vector and finds which of them lies under a point. Hit testing and
 * drawing both walk the vector in the order of the add calls, so the earlier button wins where two
 * enabled ones overlap. The other lookups go by value: with a duplicate value, enable changes both
 * buttons while find and sprite see the first.
 */
#include "UIHandler/ButtonList.h"

#include <Engine/Renderer.h>
#include <Engine/Sprite.h>
#include <Engine/SpriteBounds.h>

ButtonList::~ButtonList() {
  for (Button& button : buttons) {
    delete button.sprite;
  }
}

void ButtonList::add(KIVO::Sprite* sprite, int value) {
  // Dropping null here lets resetOpacity and render use the stored sprites without a check.
  if (sprite != nullptr) {
    buttons.push_back({sprite, value, true});
  }
}

int ButtonList::hit(Point2D point, int none) const {
  for (const Button& button : buttons) {
    if (button.enabled && contains(button.sprite, point)) {
      return button.value;
    }
  }
  return none;
}

int ButtonList::hover(Point2D point, int none) {
  const int value = hit(point, none);
  resetOpacity();
  // A value equal to `none` counts as a miss, so a button added under that number could never
  // light up.
  if (KIVO::Sprite* lit = value == none ? nullptr : sprite(value)) {
    lit->opacity(HOVER_OPACITY);
  }
  return value;
}

void ButtonList::resetOpacity() {
  for (Button& button : buttons) {
    button.sprite->opacity(IDLE_OPACITY);
  }
}

void ButtonList::render(KIVO::Renderer* renderer) const {
  for (const Button& button : buttons) {
    if (button.enabled) {
      renderer->renderSprite(*button.sprite);
    }
  }
}

void ButtonList::enable(int value, bool enabled) {
  for (Button& button : buttons) {
    if (button.value == value) {
      button.enabled = enabled;
    }
  }
}

bool ButtonList::isEnabled(int value) const {
  const Button* button = find(value);
  return button != nullptr && button->enabled;
}

KIVO::Sprite* ButtonList::sprite(int value) const {
  const Button* button = find(value);
  return button != nullptr ? button->sprite : nullptr;
}

bool ButtonList::contains(const KIVO::Sprite* sprite, Point2D point) {
  if (sprite == nullptr) {
    return false;
  }
  const SpriteBounds bounds = sprite->getGlobalBounds();
  return point.x >= bounds.v1.x && point.x <= bounds.v2.x && point.y >= bounds.v1.y &&
         point.y <= bounds.v3.y;
}

const ButtonList::Button* ButtonList::find(int value) const {
  for (const Button& button : buttons) {
    if (button.value == value) {
      return &button;
    }
  }
  return nullptr;
}
