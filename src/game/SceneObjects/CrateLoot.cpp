/*
 * Picks a crate's drop with one random draw, then builds the matching item at the crate's
 * position.
 */
#include "SceneObjects/CrateLoot.h"

#include <cstdlib>

#include "Engine/Sprite.h"

namespace {
const char* const HEART_IMAGE = "data/Items/heart.png";
const char* const COIN_IMAGE = "data/Items/coin.png";
const int ROLL_SIDES = 10;
const int HEART_ROLL = 1;
const int LAST_EMPTY_ROLL = 7; // rolls above it drop a coin
} // namespace

Item::GameItems CrateLoot::roll() {
  // For example, a rand() of 21 leaves 1 and gives a heart, 38 leaves 8 and gives a coin, and 47
  // leaves 7 and gives nothing.
  const int chance = rand() % ROLL_SIDES;
  if (chance == HEART_ROLL) {
    return Item::HEART;
  }
  if (chance > LAST_EMPTY_ROLL) {
    return Item::COIN;
  }
  return Item::NONE;
}

Item* CrateLoot::drop(KIVO::Renderer* renderer, KIVO::Sprite* crate_sprite) {
  const Item::GameItems kind = roll();
  if (kind == Item::NONE || crate_sprite == nullptr) {
    return nullptr;
  }
  // The caller receives ownership of this item.
  auto* item = new Item();
  item->setUpItem(renderer, kind == Item::HEART ? HEART_IMAGE : COIN_IMAGE, kind,
                  crate_sprite->xPos(), crate_sprite->yPos());
  return item;
}
