#include "Engine/Camera2D.h"

#include <cmath>

#include "Engine/DebugPrinter.h"

namespace KIVO {

Camera2D::Camera2D(float view_width, float view_height) {
  if (viewSize(view_width, view_height)) {
    centre = Point2D(view_width / 2.0f, view_height / 2.0f);
  }
}

void Camera2D::position(Point2D world) {
  if (!std::isfinite(world.x) || !std::isfinite(world.y)) {
    DebugPrinter() << "ERROR::CAMERA: position (" << world.x << ", " << world.y
                   << ") refused: not finite" << std::endl;
    return;
  }
  centre = world;
}

void Camera2D::zoom(float factor) {
  if (!std::isfinite(factor) || factor <= 0.0f) {
    DebugPrinter() << "ERROR::CAMERA: zoom " << factor << " refused: not positive and finite"
                   << std::endl;
    return;
  }
  magnification = factor;
}

void Camera2D::rotation(float radians) {
  if (!std::isfinite(radians)) {
    DebugPrinter() << "ERROR::CAMERA: rotation " << radians << " refused: not finite" << std::endl;
    return;
  }
  angle = radians;
}

bool Camera2D::viewSize(float width, float height) {
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0.0f || height <= 0.0f) {
    DebugPrinter() << "ERROR::CAMERA: view size " << width << " x " << height
                   << " refused: not positive and finite" << std::endl;
    return false;
  }
  view_w = width;
  view_h = height;
  return true;
}

void Camera2D::viewMatrix(float (&m)[6]) const {
  const float c = std::cos(angle) * magnification;
  const float s = std::sin(angle) * magnification;
  // Turn and scale about the position, then move it to the view's centre.
  m[0] = c;
  m[1] = s;
  m[2] = -s;
  m[3] = c;
  m[4] = view_w / 2.0f - (c * centre.x - s * centre.y);
  m[5] = view_h / 2.0f - (s * centre.x + c * centre.y);
}

Point2D Camera2D::worldToScreen(Point2D world) const {
  float m[6];
  viewMatrix(m);
  return {m[0] * world.x + m[2] * world.y + m[4], m[1] * world.x + m[3] * world.y + m[5]};
}

Point2D Camera2D::screenToWorld(Point2D screen) const {
  // The inverse turn, divided by the zoom, about the view's centre.
  const float dx = (screen.x - view_w / 2.0f) / magnification;
  const float dy = (screen.y - view_h / 2.0f) / magnification;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {centre.x + c * dx + s * dy, centre.y - s * dx + c * dy};
}

} // namespace KIVO
