#pragma once

// A position or offset in logical pixels.
struct Point2D {
  Point2D() = default;
  Point2D(float x_, float y_);

  // Copies two floats: x then y.
  Point2D& operator=(const float* rhs);

  // Euclidean distance to another point.
  float distance(const Point2D& other) const;
  // The point halfway between this one and another.
  Point2D midpoint(const Point2D& other) const;

  float x = 0.0f;
  float y = 0.0f;
};
