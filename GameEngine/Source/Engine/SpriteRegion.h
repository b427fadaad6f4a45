#pragma once

#include "Engine/Sprite.h"

namespace KIVO {

// Shows the rectangle (x, y, width, height) of a sprite's texture, in texels,
// at its own size: how a sheet's frame or an atlas's picture is put on a sprite.
inline void showRegion(Sprite& sprite, int x, int y, int width, int height) {
  float* rect = sprite.srcRect();
  rect[0] = static_cast<float>(x);
  rect[1] = static_cast<float>(y);
  rect[2] = static_cast<float>(width);
  rect[3] = static_cast<float>(height);
  sprite.width(static_cast<float>(width));
  sprite.height(static_cast<float>(height));
}

} // namespace KIVO
