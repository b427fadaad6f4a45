#include "Engine/Point2D.h"

#include <cmath>

Point2D& Point2D::operator=(const float* rhs) {
  x = rhs[0];
  y = rhs[1];
  return *this;
}

float Point2D::distance(const Point2D& other) const {
  return std::hypot(other.x - x, other.y - y);
}

Point2D Point2D::midpoint(const Point2D& other) const {
  return Point2D((x + other.x) / 2.0f, (y + other.y) / 2.0f);
}

// Squares of floats never overflow a double, so the length needs no scaling.
float Point2D::length() const {
  const double dx = x;
  const double dy = y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

Point2D Point2D::normalised() const {
  const double dx = x;
  const double dy = y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (!std::isfinite(len) || len == 0.0) {
    return Point2D(0.0f, 0.0f);
  }
  return Point2D(static_cast<float>(dx / len), static_cast<float>(dy / len));
}
