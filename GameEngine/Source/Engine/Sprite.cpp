#include "Engine/Sprite.h"

#include <cmath>

namespace KIVO {

SpriteBounds Sprite::getLocalBounds() const {
  const float x = position[0];
  const float y = position[1];
  const float w = dims[0];
  const float h = dims[1];
  return SpriteBounds{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

SpriteBounds Sprite::getGlobalBounds() const {
  const float x = position[0];
  const float y = position[1];
  const float w = dims[0] * scale_factor;
  const float h = dims[1] * scale_factor;
  const float sin_a = std::sin(angle);
  const float cos_a = std::cos(angle);
  const float cx = x + w * 0.5f;
  const float cy = y + h * 0.5f;

  // Turns a corner about the centre; clockwise on screen since y points down.
  auto turn = [&](float px, float py) {
    const float dx = px - cx;
    const float dy = py - cy;
    return Point2D{cx + cos_a * dx - sin_a * dy, cy + sin_a * dx + cos_a * dy};
  };
  return SpriteBounds{turn(x, y), turn(x + w, y), turn(x + w, y + h), turn(x, y + h)};
}

} // namespace KIVO
