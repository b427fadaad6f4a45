#pragma once

/// @file
/// Overlap tests between points, rectangles and circles, and path hits.

#include "Engine/Circle.h"
#include "Engine/Point2D.h"
#include "Engine/Rect.h"

namespace KIVO {

/// Whether two shapes overlap, and how to part them: moving the first shape by
/// `push` (the shortest such move, in game pixels) leaves the two touching but
/// no longer overlapping. Without an overlap `push` is (0, 0).
///
/// Shapes that only touch do not overlap; a rectangle of zero width or height
/// and a circle of zero or negative radius overlap nothing. A NaN or infinite
/// number anywhere means no overlap (and nothing is logged: these run per
/// object per frame). Where two directions are equally short the first of
/// left, right, up, down is taken, so a circle centred on another's centre is
/// pushed left.
struct Overlap {
  bool hit = false; ///< the shapes overlap
  Point2D push;     ///< pixels

  /// True when the shapes overlap.
  explicit operator bool() const { return hit; }
};

///@{
/// Whether `first` overlaps `second`, and the push that parts them (see Overlap).
Overlap overlap(const Rect& first, const Rect& second);
Overlap overlap(const Circle& first, const Circle& second);
Overlap overlap(const Circle& first, const Rect& second);
Overlap overlap(const Rect& first, const Circle& second);
///@}
///@{
/// A point on a rectangle's left or top edge is inside it; on its right or
/// bottom edge it is not (see Rect). A point on a circle's rim is outside.
Overlap overlap(Point2D first, const Rect& second);
Overlap overlap(Point2D first, const Circle& second);
///@}

/// Where a path from `from` to `to` first enters a rectangle.
struct SegmentHit {
  bool hit = false;   ///< the path enters the rectangle
  float along = 0.0f; ///< 0 at `from`, 1 at `to`
  Point2D point;      ///< pixels: where the path enters
  /// The outward direction of the side entered: (-1, 0) for the left side,
  /// (0, 1) for the bottom. A corner counts as its left or right side. (0, 0)
  /// when `from` is already inside, with `along` 0.
  Point2D normal;
  /// The shortest move of the whole path out of the rectangle, as for
  /// `overlap`: for a path that is a body (a beam, a pole), not a motion.
  Point2D push; ///< pixels

  /// True when the path enters the rectangle.
  explicit operator bool() const { return hit; }
};

/// A path hits when it passes through the inside of the rectangle: one that
/// only runs along an edge or touches a corner does not, nor does one that
/// ends on the rectangle's edge. A path of zero length hits when its point is
/// strictly inside. NaN or infinite numbers give no hit.
SegmentHit segmentHit(Point2D from, Point2D to, const Rect& rect);

} // namespace KIVO
