#pragma once

#include "Engine/Point2D.h"

namespace KIVO {

// Corners of a sprite: top-left, top-right, bottom-right, bottom-left.
struct SpriteBounds {
  Point2D v1{0.0f, 0.0f};
  Point2D v2{0.0f, 0.0f};
  Point2D v3{0.0f, 0.0f};
  Point2D v4{0.0f, 0.0f};
};

} // namespace KIVO

using KIVO::SpriteBounds;
