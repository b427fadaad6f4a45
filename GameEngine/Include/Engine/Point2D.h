#pragma once

/// @file
/// Points and offsets in logical pixels, with their arithmetic.

/// A position or offset in logical pixels.
struct Point2D {
  /// The origin.
  Point2D() = default;
  /// The point (x_, y_).
  Point2D(float x_, float y_) : x(x_), y(y_) {}

  /// Copies two floats: x then y.
  Point2D& operator=(const float* rhs);

  /// Euclidean distance to another point.
  float distance(const Point2D& other) const;
  /// The point halfway between this one and another.
  Point2D midpoint(const Point2D& other) const;

  /// The dot product with another vector.
  float dot(const Point2D& other) const { return x * other.x + y * other.y; }
  /// Euclidean length, formed without overflowing for any finite x and y
  /// (a length beyond the float range is infinite).
  float length() const;
  /// The unit vector in the same direction. A zero vector, and one with a
  /// NaN or infinite component, has no direction: the result is (0, 0).
  Point2D normalised() const;

  /// Adds rhs, component by component.
  Point2D& operator+=(const Point2D& rhs) {
    x += rhs.x;
    y += rhs.y;
    return *this;
  }
  /// Subtracts rhs, component by component.
  Point2D& operator-=(const Point2D& rhs) {
    x -= rhs.x;
    y -= rhs.y;
    return *this;
  }
  /// Scales both components by s.
  Point2D& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  /// Plain float division: dividing by zero gives infinite or NaN components.
  Point2D& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }

  float x = 0.0f; ///< pixels, to the right
  float y = 0.0f; ///< pixels, downward
};

/// The sum, component by component.
inline Point2D operator+(Point2D a, const Point2D& b) {
  return a += b;
}
/// The difference, component by component.
inline Point2D operator-(Point2D a, const Point2D& b) {
  return a -= b;
}
/// The opposite vector.
inline Point2D operator-(const Point2D& p) {
  return Point2D(-p.x, -p.y);
}
///@{
/// Both components times s.
inline Point2D operator*(Point2D p, float s) {
  return p *= s;
}
inline Point2D operator*(float s, Point2D p) {
  return p *= s;
}
///@}
/// Both components divided by s, as plain float division.
inline Point2D operator/(Point2D p, float s) {
  return p /= s;
}
