#pragma once

#include "Engine/Sprite.h"
#include "Engine/Texture.h"

namespace KIVO {

// Shows the rectangle (x, y, width, height) of a sprite's texture, in texels,
// at its own size: how a sheet's frame or an atlas's picture is put on a sprite.
// A sprite mirrors about the middle of its whole texture, so a flipped sprite
// is given the rectangle that mirror carries back onto this one: it shows
// this region mirrored, not a neighbour of it.
inline void showRegion(Sprite& sprite, int x, int y, int width, int height) {
  if (const Texture2D* texture = sprite.getTexture()) {
    if (sprite.isFlippedOnX()) {
      x = static_cast<int>(texture->getWidth()) - x - width;
    }
    if (sprite.isFlippedOnY()) {
      y = static_cast<int>(texture->getHeight()) - y - height;
    }
  }
  float* rect = sprite.srcRect();
  rect[0] = static_cast<float>(x);
  rect[1] = static_cast<float>(y);
  rect[2] = static_cast<float>(width);
  rect[3] = static_cast<float>(height);
  sprite.width(static_cast<float>(width));
  sprite.height(static_cast<float>(height));
}

} // namespace KIVO
