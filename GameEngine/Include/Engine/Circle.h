#pragma once

/// @file
/// A disc in game pixels, for overlap tests.

#include "Engine/Point2D.h"

namespace KIVO {

/// A disc in game pixels: the points closer to the centre than the radius.
/// Its rim is not part of it, so two circles that touch do not overlap, and
/// a circle of zero or negative radius holds no point.
struct Circle {
  /// An empty circle: radius 0 at (0, 0).
  Circle() = default;
  /// A circle of `radius_` pixels about `centre_`.
  Circle(Point2D centre_, float radius_) : centre(centre_), radius(radius_) {}
  /// A circle of `radius_` pixels about (x, y).
  Circle(float x, float y, float radius_) : centre(x, y), radius(radius_) {}

  Point2D centre;      ///< pixels
  float radius = 0.0f; ///< pixels
};

} // namespace KIVO
