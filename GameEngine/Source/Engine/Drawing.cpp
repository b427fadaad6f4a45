#include "Engine/Drawing.h"

#include <cmath>
#include <limits>

#include "Engine/DebugPrinter.h"

namespace KIVO {

namespace {

// Text lies on whole pixels; a position past what an int holds cannot be
// placed at all.
bool wholePixel(float value, int& pixel) {
  constexpr float LIMIT = 1073741824.0f; // 2^30: room to add a line's width
  if (!std::isfinite(value) || std::fabs(value) > LIMIT) {
    return false;
  }
  pixel = static_cast<int>(std::lround(value));
  return true;
}

} // namespace

bool Drawing::textPosition(const std::string& str, float x, float y, float scale, float z_order,
                           int& pixel_x, int& pixel_y) {
  if (!wholePixel(x, pixel_x) || !wholePixel(y, pixel_y) || !std::isfinite(scale) ||
      !std::isfinite(z_order)) {
    DebugPrinter() << "KIVO TEXT error: drawText: refusing " << printable(str) << " at (" << x
                   << ", " << y << ") scale " << scale << " depth " << z_order
                   << ": not a finite position in range" << std::endl;
    return false;
  }
  return true;
}

void Drawing::drawText(const std::string& str, float x, float y, float scale, const Colour& rgb,
                       float opacity, float z_order) {
  int pixel_x = 0;
  int pixel_y = 0;
  if (textPosition(str, x, y, scale, z_order, pixel_x, pixel_y)) {
    renderText(str, pixel_x, pixel_y, scale, rgb, z_order, opacity);
  }
}

bool Drawing::createRenderTarget(const std::string& name, int, int) {
  DebugPrinter() << "KIVO RENDERER error: createRenderTarget: cannot make render target "
                 << printable(name) << ": this renderer has no render targets" << std::endl;
  return false;
}

bool Drawing::beginRenderTarget(const std::string& name, const Colour&, float) {
  DebugPrinter() << "KIVO RENDERER error: beginRenderTarget: cannot draw into render target "
                 << printable(name) << ": this renderer has no render targets" << std::endl;
  return false;
}

bool Drawing::endRenderTarget() {
  DebugPrinter() << "KIVO RENDERER error: endRenderTarget: this renderer has no render targets"
                 << std::endl;
  return false;
}

bool Drawing::beginCamera(const Camera2D&) {
  DebugPrinter() << "KIVO RENDERER error: beginCamera: this renderer has no camera" << std::endl;
  return false;
}

bool Drawing::endCamera() {
  DebugPrinter() << "KIVO RENDERER error: endCamera: this renderer has no camera" << std::endl;
  return false;
}

bool Drawing::renderPolygon(const std::vector<Point2D>& points, const Colour&, float, float) {
  DebugPrinter() << "KIVO RENDERER error: renderPolygon: " << points.size()
                 << " points not drawn: this renderer has no polygons" << std::endl;
  return false;
}

bool Drawing::renderPolygonOutline(const std::vector<Point2D>& points, float, const Colour&, float,
                                   float) {
  DebugPrinter() << "KIVO RENDERER error: renderPolygonOutline: " << points.size()
                 << " points not drawn: this renderer has no polygons" << std::endl;
  return false;
}

bool Drawing::renderMesh(const Mesh& mesh, float) {
  DebugPrinter() << "KIVO RENDERER error: renderMesh: " << mesh.vertices.size()
                 << " vertices not drawn: this renderer has no meshes" << std::endl;
  return false;
}

bool Drawing::useShader(const std::string& name) {
  DebugPrinter() << "KIVO SHADER error: useShader: cannot use " << printable(name)
                 << ": this renderer has no pixel shaders" << std::endl;
  return false;
}

} // namespace KIVO
