#pragma once

#include <algorithm>
#include <cmath>

namespace KIVO {

// Geometry the batch's shapes are cut with before they reach the GPU.

// True when every value is a finite number. Tested one by one: a sum of
// large finite values can overflow.
template <class... Values> inline bool allFinite(Values... values) {
  return (std::isfinite(values) && ...);
}

// The placement of the rectangle from (x, y), w x h (w, h >= 0), cut to the
// reach (left, top, right, bottom); false when none of it is in reach. In
// double: a far rectangle's sides are no float sums.
inline bool placeRectangle(double x, double y, double w, double h, const double (&reach)[4],
                           float (&placement)[6]) {
  double right = x + w;
  double bottom = y + h;
  if (x < reach[0] || y < reach[1] || right > reach[2] || bottom > reach[3]) {
    x = std::max(x, reach[0]);
    y = std::max(y, reach[1]);
    right = std::min(right, reach[2]);
    bottom = std::min(bottom, reach[3]);
    if (!(x < right && y < bottom)) {
      return false;
    }
    w = right - x;
    h = bottom - y;
  }
  const float inside[6] = {
      static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), 0.0f, 0.0f,
      static_cast<float>(h)};
  std::copy_n(inside, 6, placement);
  return true;
}

// Cuts the segment from a to b to the box (left, top, right, bottom); false
// when none of it lies inside. A cut end takes the box's side exactly and
// the other coordinate from the segment's slope, measured from the end
// inside, so that a far segment keeps its place where it crosses the box.
inline bool clipSegment(double& ax, double& ay, double& bx, double& by, const double (&box)[4]) {
  for (int side = 0; side < 4; ++side) {
    const bool on_x = side % 2 == 0;
    const bool low = side < 2;
    const double edge = box[side];
    double& a_along = on_x ? ax : ay;
    double& b_along = on_x ? bx : by;
    double& a_other = on_x ? ay : ax;
    double& b_other = on_x ? by : bx;
    const bool a_out = low ? a_along < edge : a_along > edge;
    const bool b_out = low ? b_along < edge : b_along > edge;
    if (a_out && b_out) {
      return false;
    }
    if (a_out || b_out) {
      double& out_along = a_out ? a_along : b_along;
      double& out_other = a_out ? a_other : b_other;
      const double in_along = a_out ? b_along : a_along;
      const double in_other = a_out ? b_other : a_other;
      out_other = in_other + (out_other - in_other) * ((edge - in_along) / (out_along - in_along));
      out_along = edge;
    }
  }
  return true;
}

} // namespace KIVO
