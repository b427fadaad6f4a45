#pragma once

#include "SceneObjects/Item.h"

namespace KIVO {
class Renderer;
class Sprite;
} // namespace KIVO

// What a broken crate leaves behind. One draw of rand() % 10 per crate: a
// heart on 1, a coin on 8 or 9, nothing otherwise.
class CrateLoot {
public:
  // Draws once; NONE when nothing drops.
  static Item::GameItems roll();
  // Rolls the drop of the crate whose sprite is given and makes it at the
  // crate's top-left corner; null when nothing drops, or when the crate has
  // no picture and so no place to drop at (the draw is made all the same).
  static Item* drop(KIVO::Renderer* renderer, KIVO::Sprite* crate_sprite);
};
