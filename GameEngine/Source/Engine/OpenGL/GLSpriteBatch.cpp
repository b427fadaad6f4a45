#include "Engine/OpenGL/GLSpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "Engine/OpenGL/GLApi.h"

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLSpriteRenderer.h"
#include "Engine/OpenGL/GLTextRenderer.h"
#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/ShapeClipping.h"
#include "Engine/OpenGL/SpriteSlot.h"
#include "Engine/TextLayout.h"

namespace KIVO {

namespace {

// The one type test: a GLSprite with a texture, or null. An exact type test
// costs a fraction of a dynamic_cast, and it is asked for every sprite.
const GLSprite* texturedSprite(const Sprite& spr) {
  const GLSprite* sprite =
      typeid(spr) == typeid(GLSprite) ? static_cast<const GLSprite*>(&spr) : nullptr;
  // hasTexture is also false for a texture its cache has since deleted.
  return sprite != nullptr && sprite->hasTexture() ? sprite : nullptr;
}

// The three kinds of request as the batch's policy takes them (see
// BatchQueue): each writes itself into its drawer or into a held request.
struct SpriteRequest {
  static constexpr bool HEAP_VERTICES = false;
  GLSpriteRenderer& drawer;
  const GLSprite& sprite;        // has a texture
  const unsigned int texture_id; // its texture's, read once

  unsigned int texture() const { return texture_id; }
  bool anyTexture() const { return false; }
  bool fits() const { return !drawer.isBufferFull(1); }
  [[gnu::always_inline]] SlotBatch write() {
    return SlotBatch{drawer.writeSprite(sprite), texture_id};
  }
  void hold(FutureRenderBatch& out) {
    out.render_type = FutureRenderBatch::SPRITE;
    drawer.writeFutureRenderBatch(sprite, out);
  }
  unsigned int sortTexture(const FutureRenderBatch& held) const { return held.texture_id; }
};

// A shape in the sprites' slots; it may join a run of any texture.
struct ShapeRequest {
  static constexpr bool HEAP_VERTICES = false;
  GLSpriteRenderer& drawer;
  float kind;
  const float (&placement)[6];
  glm::vec4 colour;
  bool any_texture;

  unsigned int texture() const { return drawer.whiteTexture(); }
  bool anyTexture() const { return any_texture; }
  bool fits() const { return !drawer.isBufferFull(1); }
  RenderBatch write() {
    return RenderBatch{drawer.writeShape(kind, placement, colour),
                       1,
                       texture(),
                       glm::vec3(1.0f),
                       RenderBatch::SPRITE,
                       any_texture};
  }
  void hold(FutureRenderBatch& out) {
    out.render_type = FutureRenderBatch::SPRITE;
    drawer.writeFutureShape(kind, placement, colour, out);
    out.any_texture = any_texture;
  }
  // Shapes sort as texture 0: in TEXTURE mode before every texture, and at
  // an equal depth before the sprites.
  unsigned int sortTexture(const FutureRenderBatch&) const { return 0u; }
};

// A string with the active font; `text` is moved from when written or held.
struct TextRequest {
  static constexpr bool HEAP_VERTICES = true; // its vertices
  GLTextRenderer& drawer;
  std::string& text;
  float x;
  float y;
  float scale;
  glm::vec3 colour;
  float opacity;

  unsigned int texture() const { return drawer.activeAtlasTexture(); }
  bool anyTexture() const { return false; }
  bool fits() const { return !drawer.isBufferFull(static_cast<int>(text.size())); }
  RenderBatch write() { return drawer.renderText(std::move(text), x, y, scale, colour, opacity); }
  void hold(FutureRenderBatch& out) {
    out = drawer.createFutureRenderBatch(std::move(text), x, y, scale, colour, opacity);
  }
  unsigned int sortTexture(const FutureRenderBatch& held) const { return held.texture_id; }
};

// One page's quads of shaped text, placed on pages already.
struct ShapedRequest {
  static constexpr bool HEAP_VERTICES = true; // its vertices
  GLTextRenderer& drawer;
  const TEXT::ShapedText& text;
  size_t run;
  float x;
  float y;
  float scale;
  glm::vec3 colour;
  float opacity;

  unsigned int texture() const { return text.placed_runs[run].texture; }
  bool anyTexture() const { return false; }
  bool fits() const { return !drawer.isBufferFull(text.placed_runs[run].count); }
  RenderBatch write() { return drawer.renderPlaced(text, run, x, y, scale, colour, opacity); }
  void hold(FutureRenderBatch& out) {
    out = drawer.createFuturePlaced(text, run, x, y, scale, colour, opacity);
  }
  unsigned int sortTexture(const FutureRenderBatch& held) const { return held.texture_id; }
};

} // namespace

GLSpriteBatch::GLSpriteBatch(GLBindings& bindings_) : bindings(bindings_) {}

void GLSpriteBatch::useDrawers(GLSpriteRenderer* sprites, GLTextRenderer* text) {
  queue.drawers().use(sprites, text);
}

void GLSpriteBatch::useVertexDrawer(GLVertexBatch* vertices) {
  queue.drawers().useVertices(vertices);
  if (vertices != nullptr) {
    vertices->projection(vertex_projection, vertices_into_target);
  }
}

void GLSpriteBatch::vertexProjection(const glm::mat4& projection, bool into_target) {
  vertex_projection = projection;
  vertices_into_target = into_target;
  if (GLVertexBatch* vertices = queue.drawers().vertexBatch()) {
    vertices->projection(projection, into_target);
  }
}

void GLSpriteBatch::begin() {
  KIVO_GL(glEnable(GL_BLEND));
  KIVO_GL(glBlendEquation(GL_FUNC_ADD));
  KIVO_GL(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
  KIVO_GL(glDisable(GL_DEPTH_TEST));
  KIVO_GL(glDisable(GL_CULL_FACE));
  KIVO_GL(glCullFace(GL_BACK));
  KIVO_GL(glFrontFace(GL_CCW));
  KIVO_GL(glActiveTexture(GL_TEXTURE0));
  // Nothing waits to be drawn from a glyph page: they may be let go now.
  GLTextRenderer* text = queue.drawers().textRenderer();
  if (text != nullptr && queue.pending().empty() && queue.heldRequests().size() == 0) {
    text->trimGlyphPages();
  }
}

void GLSpriteBatch::renderSprite(const Sprite& spr, float z_order) {
  GLSpriteRenderer* sprites = queue.drawers().spriteRenderer();
  if (sprites == nullptr) {
    return;
  }
  const GLSprite* sprite = texturedSprite(spr);
  if (sprite == nullptr) {
    reportSpriteWithoutTexture();
    return;
  }
  SpriteRequest request{*sprites, *sprite, sprite->texture->id};
  queue.submit(request, sprites->programCurrent(bindings.program), z_order);
}

[[gnu::cold, gnu::noinline]] void GLSpriteBatch::reportSpriteWithoutTexture() {
  if (!reported_missing_texture) {
    DebugPrinter() << "KIVO RENDERER error: renderSprite: a sprite without a texture was not drawn"
                   << std::endl;
    reported_missing_texture = true;
  }
}

bool GLSpriteBatch::refuseShape(bool bad, const char* call) {
  if (bad && !reported_bad_shape) {
    DebugPrinter() << "KIVO RENDERER error: " << call
                   << ": a negative or non-finite value was given; not drawn (reported once)"
                   << std::endl;
    reported_bad_shape = true;
  }
  return bad;
}

void GLSpriteBatch::shapeReach(double left, double top, double right, double bottom) {
  if (allFinite(left, top, right, bottom) && left < right && top < bottom) {
    reach[0] = left;
    reach[1] = top;
    reach[2] = right;
    reach[3] = bottom;
  } else {
    reach[0] = reach[1] = -UNBOUNDED_REACH;
    reach[2] = reach[3] = UNBOUNDED_REACH;
  }
  for (int i = 0; i < 4; ++i) {
    float_reach[i] = static_cast<float>(reach[i]);
  }
  const double w = reach[2] - reach[0];
  const double h = reach[3] - reach[1];
  reach_diagonal = std::sqrt(w * w + h * h);
}

void GLSpriteBatch::renderRectangle(float x, float y, float width, float height, const Colour& rgb,
                                    float opacity, float z_order) {
  // The common case first, in floats: a size and well inside the reach (a
  // NaN fails every comparison, an infinity the reach).
  if (width > 0.0f && height > 0.0f && x >= float_reach[0] && y >= float_reach[1] &&
      x + width <= float_reach[2] && y + height <= float_reach[3]) {
    const float placement[6] = {x, y, width, 0.0f, 0.0f, height};
    renderShape(GLSpriteRenderer::SOLID_SLOT, placement, rgb, opacity, z_order);
    return;
  }
  if (refuseShape(!allFinite(x, y, width, height) || width < 0.0f || height < 0.0f,
                  "renderRectangle") ||
      width == 0.0f || height == 0.0f) {
    return;
  }
  float placement[6];
  if (placeRectangle(x, y, width, height, reach, placement)) {
    renderShape(GLSpriteRenderer::SOLID_SLOT, placement, rgb, opacity, z_order);
  }
}

void GLSpriteBatch::renderRectangleOutline(float x, float y, float width, float height,
                                           float thickness, const Colour& rgb, float opacity,
                                           float z_order) {
  if (refuseShape(!allFinite(x, y, width, height, thickness) || width < 0.0f || height < 0.0f ||
                      thickness < 0.0f,
                  "renderRectangleOutline") ||
      width == 0.0f || height == 0.0f || thickness == 0.0f) {
    return;
  }
  const double left = x;
  const double top = y;
  const double w = width;
  const double h = height;
  const double t = thickness;
  if (2.0 * t >= w || 2.0 * t >= h) { // no hole left
    renderRectangle(x, y, width, height, rgb, opacity, z_order);
    return;
  }
  // Four bands that do not overlap, so a translucent outline is even.
  const double side = h - 2.0 * t;
  const double bands[4][4] = {{left, top, w, t},
                              {left, top + h - t, w, t},
                              {left, top + t, t, side},
                              {left + w - t, top + t, t, side}};
  for (const auto& band : bands) {
    float placement[6];
    if (placeRectangle(band[0], band[1], band[2], band[3], reach, placement)) {
      renderShape(GLSpriteRenderer::SOLID_SLOT, placement, rgb, opacity, z_order);
    }
  }
}

void GLSpriteBatch::renderLine(float x1, float y1, float x2, float y2, float width,
                               const Colour& rgb, float opacity, float z_order) {
  if (refuseShape(!allFinite(x1, y1, x2, y2, width) || width < 0.0f, "renderLine") ||
      (x1 == x2 && y1 == y2) || width == 0.0f) {
    return;
  }
  // In double: the run between two far points, and its square, are no floats.
  double ax = x1;
  double ay = y1;
  double bx = x2;
  double by = y2;
  // Cut to the reach grown by half the width, so that no point of the band
  // in reach is lost; the width held to what covers the reach from anywhere
  // in it. FIXME: a band wider than that whose segment passes outside the
  // reach can lose some of its width in reach.
  const double half = std::min(0.5 * width, 2.0 * reach_diagonal);
  const double box[4] = {reach[0] - half, reach[1] - half, reach[2] + half, reach[3] + half};
  if (!clipSegment(ax, ay, bx, by, box)) {
    return;
  }
  const double dx = bx - ax;
  const double dy = by - ay;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0) {
    return;
  }
  // The quad runs along the segment (u) and across it (v), centred on it.
  const double across_x = -dy / length * 2.0 * half;
  const double across_y = dx / length * 2.0 * half;
  const float placement[6] = {static_cast<float>(ax - 0.5 * across_x),
                              static_cast<float>(ay - 0.5 * across_y),
                              static_cast<float>(dx),
                              static_cast<float>(dy),
                              static_cast<float>(across_x),
                              static_cast<float>(across_y)};
  renderShape(GLSpriteRenderer::SOLID_SLOT, placement, rgb, opacity, z_order);
}

void GLSpriteBatch::renderCircle(float centre_x, float centre_y, float radius, const Colour& rgb,
                                 float opacity, float z_order) {
  if (refuseShape(!allFinite(centre_x, centre_y, radius) || radius < 0.0f, "renderCircle") ||
      radius == 0.0f) {
    return;
  }
  const double cx = centre_x;
  const double cy = centre_y;
  const double r = radius;
  const bool in_reach = centre_x - radius >= float_reach[0] &&
                        centre_y - radius >= float_reach[1] &&
                        centre_x + radius <= float_reach[2] && centre_y + radius <= float_reach[3];
  if (!in_reach) {
    // The disc's edge is drawn from its square, which cannot be cut.
    const double near_x = std::clamp(cx, reach[0], reach[2]) - cx;
    const double near_y = std::clamp(cy, reach[1], reach[3]) - cy;
    if (near_x * near_x + near_y * near_y >= r * r) {
      return; // nothing of it in reach
    }
    const double far_x = std::max(std::abs(reach[0] - cx), std::abs(reach[2] - cx));
    const double far_y = std::max(std::abs(reach[1] - cy), std::abs(reach[3] - cy));
    if (far_x * far_x + far_y * far_y <= r * r) { // it holds the whole reach
      float placement[6];
      if (placeRectangle(reach[0], reach[1], reach[2] - reach[0], reach[3] - reach[1], reach,
                         placement)) {
        renderShape(GLSpriteRenderer::SOLID_SLOT, placement, rgb, opacity, z_order);
      }
      return;
    }
    // FIXME: an edge crossing the reach from a square far larger is drawn
    // whole, and clipped only as finely as the GPU does; from a square
    // beyond the float range it is not drawn.
    if (std::abs(cx) + r > std::numeric_limits<float>::max() / 2.0 ||
        std::abs(cy) + r > std::numeric_limits<float>::max() / 2.0) {
      return;
    }
  }
  const float diameter = 2.0f * radius;
  const float placement[6] = {centre_x - radius, centre_y - radius, diameter, 0.0f, 0.0f, diameter};
  renderShape(GLSpriteRenderer::DISC_SLOT, placement, rgb, opacity, z_order);
}

void GLSpriteBatch::renderShape(float kind, const float (&placement)[6], const Colour& rgb,
                                float opacity, float z_order) {
  GLSpriteRenderer* sprites = queue.drawers().spriteRenderer();
  if (sprites == nullptr) {
    return;
  }
  if (refuseShape(std::isnan(opacity), "renderShape (opacity)")) {
    return;
  }
  const glm::vec4 colour(rgb.r, rgb.g, rgb.b, std::clamp(opacity, 0.0f, 1.0f));
  ShapeRequest request{*sprites, kind, placement, colour, sprites->shapesJoinAnyTexture()};
  // As for sprites: after a change of program the shape is drawn at once.
  queue.submit(request, sprites->programCurrent(bindings.program), z_order);
}

void GLSpriteBatch::renderString(std::string str, int x, int y, float scale, const Colour& rgb,
                                 float z_order) {
  renderString(std::move(str), x, y, scale, rgb, z_order, 1.0f);
}

void GLSpriteBatch::renderString(std::string str, int x, int y, float scale, const Colour& rgb,
                                 float z_order, float opacity) {
  GLTextRenderer* text = queue.drawers().textRenderer();
  if (text == nullptr || !text->hasFont()) {
    return;
  }
  if (!TEXT_LAYOUT::plainAscii(str)) {
    // Shaped at the font's own size, scaled as the atlas would be.
    renderShaped(str, x, y, text->getActiveFont().font_size, scale, rgb, z_order, opacity);
    return;
  }
  // A string the empty buffer cannot hold would never fit: draw what does.
  if (str.size() > static_cast<size_t>(GLTextRenderer::QUAD_LIMIT)) {
    DebugPrinter() << "KIVO RENDERER warning: renderText: text of " << str.size()
                   << " characters cut to " << GLTextRenderer::QUAD_LIMIT << std::endl;
    str.resize(GLTextRenderer::QUAD_LIMIT);
  }
  TextRequest request{*text,
                      str,
                      static_cast<float>(x),
                      static_cast<float>(y),
                      scale,
                      glm::vec3(rgb.r, rgb.g, rgb.b),
                      opacity};
  queue.submit(request, true, z_order); // text makes its own program current when drawn
}

void GLSpriteBatch::renderDrawnText(const std::string& str, int x, int y, float scale,
                                    const Colour& rgb, float z_order, float opacity) {
  const GLTextRenderer* text = queue.drawers().textRenderer();
  if (text != nullptr && text->hasFont()) {
    const int pixels = GLTextRenderer::pixelsFor(text->getActiveFont().font_size, scale);
    renderShaped(str, x, y, pixels, 1.0f, rgb, z_order, opacity);
  }
}

void GLSpriteBatch::renderShaped(const std::string& str, int x, int y, int pixels, float scale,
                                 const Colour& rgb, float z_order, float opacity) {
  GLTextRenderer* text = queue.drawers().textRenderer();
  if (text == nullptr || !text->hasFont()) {
    return;
  }
  const int raster = std::min(pixels, GLTextRenderer::MAX_PIXEL_SIZE);
  const TEXT::ShapedText* shaped = text->layout(str, text->activeFontId(), pixels);
  if (shaped == nullptr) {
    return;
  }
  // A size past the largest page size is drawn scaled up from it.
  const float offsets = raster > 0 ? scale * static_cast<float>(pixels) / raster : scale;
  for (size_t run = 0; run < shaped->placed_runs.size(); ++run) {
    ShapedRequest request{*text,
                          *shaped,
                          run,
                          static_cast<float>(x),
                          static_cast<float>(y),
                          offsets,
                          glm::vec3(rgb.r, rgb.g, rgb.b),
                          opacity};
    queue.submit(request, true, z_order);
  }
}

void GLSpriteBatch::addRenderBatch(RenderBatch&& batch) {
  queue.add(batch);
}

void GLSpriteBatch::flush() {
  queue.flush();
}

void GLSpriteBatch::end() {
  queue.flush();
  KIVO_GL(glBindTexture(GL_TEXTURE_2D, 0));
  bindings.forget();
  KIVO_GL(glBindVertexArray(0));
  queue.resetDrawCount();
}

void GLSpriteBatch::setSpriteMode(SpriteSortMode mode) {
  if (!queue.setMode(mode) && !reported_unknown_mode) {
    DebugPrinter() << "KIVO RENDERER error: setSpriteMode: " << static_cast<int>(mode)
                   << " is not a sort mode; the mode stays as it was (reported once)" << std::endl;
    reported_unknown_mode = true;
  }
}

} // namespace KIVO
