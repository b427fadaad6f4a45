#include "Engine/Point2D.h"

#include <cmath>

Point2D::Point2D(float x_, float y_) : x(x_), y(y_) {}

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
