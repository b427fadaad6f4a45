#pragma once

#include "Engine/Point2D.h"

namespace KIVO {

// A disc in game pixels: the points closer to the centre than the radius.
// Its rim is not part of it, so two circles that touch do not overlap, and
// a circle of zero or negative radius holds no point.
struct Circle {
  Circle() = default;
  Circle(Point2D centre_, float radius_) : centre(centre_), radius(radius_) {}
  Circle(float x, float y, float radius_) : centre(x, y), radius(radius_) {}

  Point2D centre;
  float radius = 0.0f; // pixels
};

} // namespace KIVO
