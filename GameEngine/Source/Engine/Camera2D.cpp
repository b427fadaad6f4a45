#include "Engine/Camera2D.h"

#include <cmath>
#include <limits>

#include "Engine/DebugPrinter.h"

namespace KIVO {

namespace {
// The nearest float, infinite past the float range (where a plain conversion
// is undefined): a point that far from the view has no place on it. NaN, from
// a NaN point, stays NaN.
float toFloat(double value) {
  constexpr double LARGEST = std::numeric_limits<float>::max();
  if (!(std::abs(value) > LARGEST)) {
    return static_cast<float>(value);
  }
  return value > 0.0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
}
} // namespace

Camera2D::Camera2D(float view_width, float view_height) {
  if (viewSize(view_width, view_height)) {
    centre = Point2D(view_width / 2.0f, view_height / 2.0f);
  }
}

void Camera2D::position(Point2D world) {
  if (!std::isfinite(world.x) || !std::isfinite(world.y)) {
    DebugPrinter() << "KIVO CAMERA error: position: (" << world.x << ", " << world.y
                   << ") refused: not finite" << std::endl;
    return;
  }
  centre = world;
}

void Camera2D::zoom(float factor) {
  if (!std::isfinite(factor) || factor <= 0.0f) {
    DebugPrinter() << "KIVO CAMERA error: zoom: " << factor << " refused: not positive and finite"
                   << std::endl;
    return;
  }
  if (factor < MIN_ZOOM || factor > MAX_ZOOM) {
    DebugPrinter() << "KIVO CAMERA error: zoom: " << factor << " refused: outside " << MIN_ZOOM
                   << " .. " << MAX_ZOOM << std::endl;
    return;
  }
  magnification = factor;
}

void Camera2D::rotation(float radians) {
  if (!std::isfinite(radians)) {
    DebugPrinter() << "KIVO CAMERA error: rotation: " << radians << " refused: not finite"
                   << std::endl;
    return;
  }
  angle = radians;
}

bool Camera2D::viewSize(float width, float height) {
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0.0f || height <= 0.0f) {
    DebugPrinter() << "KIVO CAMERA error: viewSize: " << width << " x " << height
                   << " refused: not positive and finite" << std::endl;
    return false;
  }
  view_w = width;
  view_h = height;
  return true;
}

// In double: a far position times a large zoom stays a number, and the
// translation does not lose the view's own pixels to the position's size.
void Camera2D::viewMatrix(float (&m)[6]) const {
  const double c = std::cos(static_cast<double>(angle)) * magnification;
  const double s = std::sin(static_cast<double>(angle)) * magnification;
  // Turn and scale about the position, then move it to the view's centre.
  m[0] = static_cast<float>(c);
  m[1] = static_cast<float>(s);
  m[2] = static_cast<float>(-s);
  m[3] = static_cast<float>(c);
  m[4] = toFloat(view_w / 2.0 - (c * centre.x - s * centre.y));
  m[5] = toFloat(view_h / 2.0 - (s * centre.x + c * centre.y));
}

Point2D Camera2D::worldToScreen(Point2D world) const {
  const double c = std::cos(static_cast<double>(angle)) * magnification;
  const double s = std::sin(static_cast<double>(angle)) * magnification;
  const double dx = static_cast<double>(world.x) - centre.x;
  const double dy = static_cast<double>(world.y) - centre.y;
  return {toFloat(view_w / 2.0 + c * dx - s * dy), toFloat(view_h / 2.0 + s * dx + c * dy)};
}

Point2D Camera2D::screenToWorld(Point2D screen) const {
  // The inverse turn, divided by the zoom, about the view's centre.
  const double dx = (screen.x - view_w / 2.0) / magnification;
  const double dy = (screen.y - view_h / 2.0) / magnification;
  const double c = std::cos(static_cast<double>(angle));
  const double s = std::sin(static_cast<double>(angle));
  return {toFloat(centre.x + c * dx + s * dy), toFloat(centre.y - s * dx + c * dy)};
}

} // namespace KIVO
