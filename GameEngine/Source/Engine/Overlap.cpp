#include "Engine/Overlap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KIVO {

namespace {

// Edges are formed in double: x + width of two finite floats cannot
// overflow there, and neither can the differences taken from them.
struct Box {
  double left;
  double right;
  double top;
  double bottom;
};

Box boxOf(const Rect& r) {
  const double x0 = r.x;
  const double x1 = x0 + r.width;
  const double y0 = r.y;
  const double y1 = y0 + r.height;
  return {std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)};
}

bool finite(Point2D p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}
bool finite(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
         std::isfinite(r.height);
}
bool finite(const Circle& c) {
  return finite(c.centre) && std::isfinite(c.radius);
}

struct Vec {
  double x;
  double y;
};

// Which of the four axis moves is shortest (0 left, 1 right, 2 up, 3 down),
// the first in that order on a tie. left and up are negative.
int shortestSide(double left, double right, double up, double down) {
  int side = 0;
  double size = -left;
  const double sizes[3] = {right, -up, down};
  for (int i = 0; i < 3; ++i) {
    if (sizes[i] < size) {
      side = i + 1;
      size = sizes[i];
    }
  }
  return side;
}

Vec shortestAxisMove(double left, double right, double up, double down) {
  switch (shortestSide(left, right, up, down)) {
  case 0:
    return {left, 0.0};
  case 1:
    return {right, 0.0};
  case 2:
    return {0.0, up};
  default:
    return {0.0, down};
  }
}

// The nearest float below an edge: a rectangle holds its left and top edges,
// so a point leaving that way has to pass them.
double justBelow(double edge) {
  float f = static_cast<float>(edge);
  if (f >= edge) {
    f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  }
  return f;
}

// Squared distance from a point to the nearest point of a closed box, and
// that nearest point.
double squaredDistanceToBox(const Box& b, double px, double py, double& qx, double& qy) {
  qx = std::clamp(px, b.left, b.right);
  qy = std::clamp(py, b.top, b.bottom);
  return (px - qx) * (px - qx) + (py - qy) * (py - qy);
}

bool hits(const Rect& a, const Rect& b) {
  const Box p = boxOf(a);
  const Box q = boxOf(b);
  return std::max(p.left, q.left) < std::min(p.right, q.right) &&
         std::max(p.top, q.top) < std::min(p.bottom, q.bottom);
}

bool hits(const Circle& a, const Circle& b) {
  if (!(a.radius > 0.0f && b.radius > 0.0f)) {
    return false;
  }
  const double dx = static_cast<double>(a.centre.x) - b.centre.x;
  const double dy = static_cast<double>(a.centre.y) - b.centre.y;
  const double reach = static_cast<double>(a.radius) + b.radius;
  return dx * dx + dy * dy < reach * reach;
}

bool hits(const Circle& c, const Rect& r) {
  const Box b = boxOf(r);
  if (!(c.radius > 0.0f && b.left < b.right && b.top < b.bottom)) {
    return false;
  }
  double qx = 0.0;
  double qy = 0.0;
  const double d2 = squaredDistanceToBox(b, c.centre.x, c.centre.y, qx, qy);
  return d2 < static_cast<double>(c.radius) * c.radius;
}

bool hits(const Rect& r, const Circle& c) {
  return hits(c, r);
}

bool hits(Point2D p, const Rect& r) {
  const Box b = boxOf(r);
  return b.left <= p.x && p.x < b.right && b.top <= p.y && p.y < b.bottom;
}

bool hits(Point2D p, const Circle& c) {
  if (!(c.radius > 0.0f)) {
    return false;
  }
  const double dx = static_cast<double>(p.x) - c.centre.x;
  const double dy = static_cast<double>(p.y) - c.centre.y;
  return dx * dx + dy * dy < static_cast<double>(c.radius) * c.radius;
}

Point2D positionOf(const Rect& r) {
  return Point2D(r.x, r.y);
}
Point2D positionOf(const Circle& c) {
  return c.centre;
}
Point2D positionOf(Point2D p) {
  return p;
}

Rect moved(Rect r, Point2D by) {
  r.x += by.x;
  r.y += by.y;
  return r;
}
Circle moved(Circle c, Point2D by) {
  c.centre += by;
  return c;
}
Point2D moved(Point2D p, Point2D by) {
  return p + by;
}

// Where the path first enters the open inside of the box.
SegmentHit trace(Point2D from, Point2D to, const Box& b) {
  const double start[2] = {from.x, from.y};
  const double delta[2] = {static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y};
  const double low[2] = {b.left, b.top};
  const double high[2] = {b.right, b.bottom};
  // The open span of path fractions inside the rectangle on both axes.
  double enter = -std::numeric_limits<double>::infinity();
  double leave = std::numeric_limits<double>::infinity();
  Point2D normal(0.0f, 0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    if (delta[axis] == 0.0) {
      if (!(low[axis] < start[axis] && start[axis] < high[axis])) {
        return {};
      }
      continue;
    }
    const double t_low = (low[axis] - start[axis]) / delta[axis];
    const double t_high = (high[axis] - start[axis]) / delta[axis];
    const double axis_enter = std::min(t_low, t_high);
    if (axis_enter > enter) {
      enter = axis_enter;
      const float side = delta[axis] > 0.0 ? -1.0f : 1.0f;
      normal = axis == 0 ? Point2D(side, 0.0f) : Point2D(0.0f, side);
    }
    leave = std::min(leave, std::max(t_low, t_high));
  }
  if (!(enter < leave && enter < 1.0 && leave > 0.0)) {
    return {};
  }
  if (enter < 0.0) {
    enter = 0.0;
    normal = Point2D(0.0f, 0.0f);
  }
  const Point2D point(static_cast<float>(start[0] + delta[0] * enter),
                      static_cast<float>(start[1] + delta[1] * enter));
  return {true, static_cast<float>(enter), point, normal, Point2D(0.0f, 0.0f)};
}

struct Segment {
  Point2D from;
  Point2D to;
};

bool finite(const Segment& s) {
  return finite(s.from) && finite(s.to);
}

bool hits(const Segment& s, const Rect& r) {
  return trace(s.from, s.to, boxOf(r)).hit;
}

// The larger coordinate of the two ends: the float grid is coarsest there.
Point2D positionOf(const Segment& s) {
  return Point2D(std::max(std::fabs(s.from.x), std::fabs(s.to.x)),
                 std::max(std::fabs(s.from.y), std::fabs(s.to.y)));
}

Segment moved(Segment s, Point2D by) {
  return {s.from + by, s.to + by};
}

// `move` lengthened by `steps` steps of the float grid at the larger of the
// move and the coordinate it is added to.
float lengthened(float move, float position, float steps) {
  if (move == 0.0f) {
    return move;
  }
  const float size = std::max(std::fabs(move), std::fabs(position));
  const float step = std::nextafter(size, std::numeric_limits<float>::infinity()) - size;
  return move > 0.0f ? move + steps * step : move - steps * step;
}

// The exact move, rounded to floats, can fall a rounding step short once the
// caller adds it to the shape's position: lengthen it, by 1, 2, 4... grid
// steps, until the moved shape really is clear. No overlap is reported when
// the move does not fit a float.
constexpr int MAX_LENGTHENINGS = 24;

template <typename First, typename Second> Overlap parted(const First& a, const Second& b, Vec v) {
  const Point2D exact(static_cast<float>(v.x), static_cast<float>(v.y));
  const Point2D at = positionOf(a);
  Point2D push = exact;
  float steps = 1.0f;
  for (int i = 0; i < MAX_LENGTHENINGS && finite(push) && hits(moved(a, push), b); ++i) {
    push = Point2D(lengthened(exact.x, at.x, steps), lengthened(exact.y, at.y, steps));
    steps *= 2.0f;
  }
  if (!finite(push) || !finite(moved(a, push))) {
    return {};
  }
  return {true, push};
}

// Moves a point at (px, py) out of a disc of radius `reach` about (cx, cy):
// away from the centre, or to the left when it is the centre.
Vec outOfDisc(double px, double py, double cx, double cy, double reach) {
  const double dx = px - cx;
  const double dy = py - cy;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d == 0.0) {
    return {-reach, 0.0};
  }
  const double scale = (reach - d) / d;
  return {dx * scale, dy * scale};
}

Vec circleOutOfRect(const Circle& c, const Rect& r) {
  const Box b = boxOf(r);
  const double radius = c.radius;
  double qx = 0.0;
  double qy = 0.0;
  if (squaredDistanceToBox(b, c.centre.x, c.centre.y, qx, qy) > 0.0) {
    return outOfDisc(c.centre.x, c.centre.y, qx, qy, radius);
  }
  // The centre is inside (or on the edge): out through the nearest side.
  return shortestAxisMove(b.left - c.centre.x - radius, b.right - c.centre.x + radius,
                          b.top - c.centre.y - radius, b.bottom - c.centre.y + radius);
}

// The shortest move of a path out of a box's inside: out past one of the four
// sides, or sideways across the path until the box is wholly on one side of
// it (the first of left, right, up, down, then across, on a tie).
Vec segmentOutOfBox(Point2D from, Point2D to, const Box& b) {
  const double x0 = std::min(from.x, to.x);
  const double x1 = std::max(from.x, to.x);
  const double y0 = std::min(from.y, to.y);
  const double y1 = std::max(from.y, to.y);
  const double left = b.left - x1;
  const double right = b.right - x0;
  const double up = b.top - y1;
  const double down = b.bottom - y0;
  Vec best = shortestAxisMove(left, right, up, down);
  double best_size = std::max(std::fabs(best.x), std::fabs(best.y));
  const double dx = static_cast<double>(to.x) - from.x;
  const double dy = static_cast<double>(to.y) - from.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0) {
    return best;
  }
  // The unit normal of the path, and how far along it the path and the
  // box's corners lie.
  const double nx = -dy / length;
  const double ny = dx / length;
  const double path = nx * from.x + ny * from.y;
  const double corners[4] = {nx * b.left + ny * b.top, nx * b.right + ny * b.top,
                             nx * b.left + ny * b.bottom, nx * b.right + ny * b.bottom};
  const double low = *std::min_element(corners, corners + 4);
  const double high = *std::max_element(corners, corners + 4);
  const double across[2] = {low - path, high - path};
  for (double shift : across) {
    if (std::fabs(shift) < best_size) {
      best = {nx * shift, ny * shift};
      best_size = std::fabs(shift);
    }
  }
  return best;
}

} // namespace

Overlap overlap(const Rect& first, const Rect& second) {
  if (!finite(first) || !finite(second) || !hits(first, second)) {
    return {};
  }
  const Box a = boxOf(first);
  const Box b = boxOf(second);
  return parted(
      first, second,
      shortestAxisMove(b.left - a.right, b.right - a.left, b.top - a.bottom, b.bottom - a.top));
}

Overlap overlap(const Circle& first, const Circle& second) {
  if (!finite(first) || !finite(second) || !hits(first, second)) {
    return {};
  }
  const double reach = static_cast<double>(first.radius) + second.radius;
  return parted(first, second,
                outOfDisc(first.centre.x, first.centre.y, second.centre.x, second.centre.y, reach));
}

Overlap overlap(const Circle& first, const Rect& second) {
  if (!finite(first) || !finite(second) || !hits(first, second)) {
    return {};
  }
  return parted(first, second, circleOutOfRect(first, second));
}

// Moving the rectangle one way parts the two exactly as moving the circle
// the other way does.
Overlap overlap(const Rect& first, const Circle& second) {
  if (!finite(first) || !finite(second) || !hits(first, second)) {
    return {};
  }
  const Vec v = circleOutOfRect(second, first);
  return parted(first, second, Vec{-v.x, -v.y});
}

Overlap overlap(Point2D first, const Rect& second) {
  if (!finite(first) || !finite(second) || !hits(first, second)) {
    return {};
  }
  const Box b = boxOf(second);
  const double left = b.left - first.x;
  const double right = b.right - first.x;
  const double up = b.top - first.y;
  const double down = b.bottom - first.y;
  switch (shortestSide(left, right, up, down)) {
  case 0:
    return parted(first, second, Vec{justBelow(b.left) - first.x, 0.0});
  case 1:
    return parted(first, second, Vec{right, 0.0});
  case 2:
    return parted(first, second, Vec{0.0, justBelow(b.top) - first.y});
  default:
    return parted(first, second, Vec{0.0, down});
  }
}

Overlap overlap(Point2D first, const Circle& second) {
  if (!finite(first) || !finite(second) || !hits(first, second)) {
    return {};
  }
  return parted(first, second,
                outOfDisc(first.x, first.y, second.centre.x, second.centre.y, second.radius));
}

SegmentHit segmentHit(Point2D from, Point2D to, const Rect& rect) {
  if (!finite(from) || !finite(to) || !finite(rect)) {
    return {};
  }
  SegmentHit hit = trace(from, to, boxOf(rect));
  if (hit.hit) {
    const Overlap parts = parted(Segment{from, to}, rect, segmentOutOfBox(from, to, boxOf(rect)));
    hit.hit = parts.hit;
    hit.push = parts.push;
  }
  return hit;
}

} // namespace KIVO
