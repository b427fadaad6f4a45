#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "Engine/Batch/BatchQueue.h"
#include "Engine/Batch/RenderBatch.h"
#include "Engine/Colours.h"
#include "Engine/Mesh.h"
#include "Engine/OpenGL/GLBatchDrawers.h"
#include "Engine/OpenGL/GLBindings.h"
#include "Engine/Point2D.h"
#include "Engine/Renderer.h"

namespace KIVO {

class GLSprite;
class GLSpriteRenderer;
class GLTextRenderer;
class GLTexture;
class GLVertexBatch;
class Sprite;

// The sprite batch on OpenGL: hands sprite, shape and text requests to the
// batch's policy (Batch/BatchQueue.h: merging, holding back, sorting, when
// to draw) and sets the GL state of a frame around it.
class GLSpriteBatch {
public:
  // `bindings` is the renderer's record of what is bound; it must outlive the batch.
  explicit GLSpriteBatch(GLBindings& bindings);
  GLSpriteBatch(const GLSpriteBatch&) = delete;
  GLSpriteBatch& operator=(const GLSpriteBatch&) = delete;

  // The drawers requests go to (not owned); null for none, which draws nothing.
  void useDrawers(GLSpriteRenderer* sprites, GLTextRenderer* text);
  // The drawer of meshes and polygons (not owned); null for none.
  void useVertexDrawer(GLVertexBatch* vertices);
  // The projection of what is drawn into now (`into_target`: a render
  // target): meshes are projected on the CPU.
  void vertexProjection(const glm::mat4& projection, bool into_target);

  // Blending on, depth test and culling off, texture unit 0.
  void begin();
  // A sprite without a texture is skipped (reported once).
  void renderSprite(const Sprite& spr, float z_order);
  // (x, y) is the baseline of the first line. Strings longer than the text
  // buffer holds are cut to fit (reported).
  void renderString(std::string str, int x, int y, float scale, const Colour& rgb, float z_order);
  // The same at `opacity` (0..1).
  void renderString(std::string str, int x, int y, float scale, const Colour& rgb, float z_order,
                    float opacity);
  // drawText's text: shaped at pixel size round(font size x scale).
  void renderDrawnText(const std::string& str, int x, int y, float scale, const Colour& rgb,
                       float z_order, float opacity);
  // Shaped text at `pixels` (the font's glyphs at that size), every offset
  // times `scale`; one request per glyph page it uses.
  void renderShaped(const std::string& str, int x, int y, int pixels, float scale,
                    const Colour& rgb, float z_order, float opacity);
  // Shapes in game pixels, drawn in the sprites' slots and runs (see
  // GLSpriteRenderer::SOLID_SLOT). A non-finite value or a negative size
  // draws nothing and is reported once; a zero size draws nothing. A shape
  // passing the reach is cut off there, quietly.
  void renderRectangle(float x, float y, float width, float height, const Colour& rgb,
                       float opacity, float z_order);
  void renderRectangleOutline(float x, float y, float width, float height, float thickness,
                              const Colour& rgb, float opacity, float z_order);
  void renderLine(float x1, float y1, float x2, float y2, float width, const Colour& rgb,
                  float opacity, float z_order);
  void renderCircle(float centre_x, float centre_y, float radius, const Colour& rgb, float opacity,
                    float z_order);
  // Meshes and convex polygons through the vertex drawer (see
  // Drawing::renderMesh for what is refused: false and one log line).
  bool renderMesh(const Mesh& mesh, float z_order);
  bool renderPolygon(const std::vector<Point2D>& points, const Colour& rgb, float opacity,
                     float z_order);
  bool renderPolygonOutline(const std::vector<Point2D>& points, float thickness, const Colour& rgb,
                            float opacity, float z_order);

  // The region shapes are kept to, in the pixels they are given in: a few
  // views around what the projection shows. The GPU clips in floats, and a
  // shape reaching millions of views away (or past the float range) would
  // have its clipped edges land pixels off. Bounds that make no region give
  // a reach as large as is safe.
  void shapeReach(double left, double top, double right, double bottom);
  // Appends, or joins the last batch (see BatchList::joins).
  void addRenderBatch(RenderBatch&& batch);
  // Draws everything collected and empties both drawers.
  void flush();
  // Flushes and forgets the shared binding state; ends the frame.
  void end();
  // Draws what the old mode holds, then switches. A value that is none of
  // the modes changes nothing and is reported once.
  void setSpriteMode(SpriteSortMode mode);
  SpriteSortMode getSpriteMode() const { return queue.mode(); }

  // Draw calls since the last end() (or resetDrawCount()).
  unsigned int drawCount() const { return queue.drawCount(); }
  void resetDrawCount() { queue.resetDrawCount(); }
  const std::vector<RenderBatch>& pendingBatches() const { return queue.pending().items(); }
  size_t pendingRequests() const { return queue.heldRequests().size(); }

private:
  // `count` corners (a multiple of three, at most the drawer's capacity) for
  // the vertex drawer, from `write(out)`, which fills them projected.
  template <class Writer>
  void submitVertices(unsigned int texture_id, int count, float z_order, const Writer& write);
  void reportSpriteWithoutTexture();
  // The texture of a mesh's picture (white for none); null, logged, when it
  // cannot be loaded. Recent names are remembered, so a frame's lookups
  // neither build nor copy a string.
  const GLTexture* meshTexture(const std::string& picture);
  // Whether `points` make a convex polygon (logged when not); `turning` is
  // +1 or -1, the sign of their area.
  bool convexPolygon(const std::vector<Point2D>& points, const char* call, float& turning);
  // placement: origin x, y; the quad's u edge x, y; its v edge x, y.
  void renderShape(float kind, const float (&placement)[6], const Colour& rgb, float opacity,
                   float z_order);
  // Logs the first refused shape; returns true (refused) for `bad`.
  bool refuseShape(bool bad, const char* call);

  GLBindings& bindings; // not owned
  BatchQueue<GLBatchDrawers> queue{GLBatchDrawers()};
  bool reported_missing_texture = false;
  bool reported_unknown_mode = false;
  bool reported_bad_shape = false;
  glm::mat4 vertex_projection{1.0f};
  bool vertices_into_target = false;
  struct KnownPicture {
    std::string name;
    const GLTexture* texture = nullptr;
    unsigned int generation = 0;
  };
  static constexpr int KNOWN_PICTURES = 8;
  KnownPicture known_pictures[KNOWN_PICTURES];
  int next_known = 0;              // the entry replaced next
  std::vector<Point2D> inner_ring; // an outline's inner corners; keeps its capacity
  // Far beyond any view, yet small enough that the shapes' sums stay floats.
  static constexpr double UNBOUNDED_REACH = 1267650600228229401496703205376.0; // 2^100 pixels
  // left, top, right, bottom
  double reach[4] = {-UNBOUNDED_REACH, -UNBOUNDED_REACH, UNBOUNDED_REACH, UNBOUNDED_REACH};
  // The same as floats, for the common test of a shape well inside.
  float float_reach[4] = {-static_cast<float>(UNBOUNDED_REACH),
                          -static_cast<float>(UNBOUNDED_REACH), static_cast<float>(UNBOUNDED_REACH),
                          static_cast<float>(UNBOUNDED_REACH)};
  double reach_diagonal = 2.0 * 1.4142135623730951 * UNBOUNDED_REACH; // pixels
};

} // namespace KIVO
