#pragma once

/// @file
/// The four corners of a sprite.

#include "Engine/Point2D.h"

namespace KIVO {

/// Corners of a sprite: top-left, top-right, bottom-right, bottom-left.
struct SpriteBounds {
  Point2D v1{0.0f, 0.0f}; ///< top-left
  Point2D v2{0.0f, 0.0f}; ///< top-right
  Point2D v3{0.0f, 0.0f}; ///< bottom-right
  Point2D v4{0.0f, 0.0f}; ///< bottom-left
};

} // namespace KIVO

using KIVO::SpriteBounds;
