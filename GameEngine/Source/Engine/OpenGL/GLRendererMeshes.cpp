// The OpenGL renderer's meshes and convex polygons (see Drawing).
#include "Engine/OpenGL/GLRenderer.h"

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLContextCheck.h"
#include "Engine/OpenGL/GLVertexBatch.h"

namespace KIVO {

void GLRenderer::initVertexBatch() {
  auto vertices = std::make_unique<GLVertexBatch>(bindings);
  if (!vertices->init()) {
    DebugPrinter() << "KIVO RENDERER error: init: the mesh shader program did not build; "
                      "meshes and polygons are refused"
                   << std::endl;
    return;
  }
  vertex_batch = std::move(vertices);
  batch.useVertexDrawer(vertex_batch.get());
}

bool GLRenderer::renderPolygon(const std::vector<Point2D>& points, const Colour& rgb, float opacity,
                               float z_order) {
  return drawingThread("renderPolygon") && batch.renderPolygon(points, rgb, opacity, z_order);
}

bool GLRenderer::renderPolygonOutline(const std::vector<Point2D>& points, float thickness,
                                      const Colour& rgb, float opacity, float z_order) {
  return drawingThread("renderPolygonOutline") &&
         batch.renderPolygonOutline(points, thickness, rgb, opacity, z_order);
}

bool GLRenderer::renderMesh(const Mesh& mesh, float z_order) {
  return drawingThread("renderMesh") && batch.renderMesh(mesh, z_order);
}

} // namespace KIVO
