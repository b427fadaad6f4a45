#pragma once

/// @file
/// Axis-aligned rectangles in game pixels.

#include "Engine/Point2D.h"

namespace KIVO {

/// An axis-aligned rectangle in game pixels: (x, y) is a corner and the size
/// reaches right and down from it (y points down). A negative width or height
/// reaches the other way: Rect(20, 0, -10, 5) covers x from 10 to 20. The
/// edge helpers always give the smaller coordinate on the left and top.
///
/// The rectangle holds the points with left <= x < right and top <= y < bottom,
/// so rectangles laid edge to edge share no point, and one of zero width or
/// height holds none.
struct Rect {
  /// An empty rectangle at (0, 0).
  Rect() = default;
  /// A corner and a size, in pixels; the size may be negative.
  Rect(float x_, float y_, float width_, float height_)
      : x(x_), y(y_), width(width_), height(height_) {}

  /// The smaller x.
  float left() const { return width < 0.0f ? x + width : x; }
  /// The larger x (not inside).
  float right() const { return width < 0.0f ? x : x + width; }
  /// The smaller y.
  float top() const { return height < 0.0f ? y + height : y; }
  /// The larger y (not inside).
  float bottom() const { return height < 0.0f ? y : y + height; }
  /// The middle of the area.
  Point2D centre() const { return Point2D(x + width / 2.0f, y + height / 2.0f); }
  /// The same area with a size that is not negative.
  Rect normalised() const { return Rect(left(), top(), right() - left(), bottom() - top()); }

  float x = 0.0f;      ///< pixels
  float y = 0.0f;      ///< pixels
  float width = 0.0f;  ///< pixels
  float height = 0.0f; ///< pixels
};

} // namespace KIVO
