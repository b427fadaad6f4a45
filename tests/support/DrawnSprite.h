#pragma once

#include <string>

#include "Engine/Colours.h"

namespace kivotest {
// One sprite as it was handed to renderSprite.
struct DrawnSprite {
  std::string texture; // path the sprite was loaded from; empty if none
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float angle = 0.0f; // radians
  float scale = 1.0f;
  float opacity = 1.0f;
  bool flipped_x = false;
  bool flipped_y = false;
  KIVO::Colour colour;
  float z_order = 0.0f;
};
} // namespace kivotest
