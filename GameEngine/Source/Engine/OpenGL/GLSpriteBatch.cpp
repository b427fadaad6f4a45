#include "Engine/OpenGL/GLSpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <typeinfo>

#include <GL/glew.h>

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLSpriteRenderer.h"
#include "Engine/OpenGL/GLTextRenderer.h"
#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/SpriteSlot.h"

namespace KIVO {

namespace {
// Enough for a frame of many textures without growing during play.
constexpr size_t RESERVED_BATCHES = 256;
constexpr size_t RESERVED_REQUESTS = 1024;

// An unsigned integer in the same order as the float (-0 and +0 alike).
uint32_t orderedBits(float value) {
  value += 0.0f; // -0 becomes +0
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  // Negative: every bit flipped; positive: the sign bit set.
  const uint32_t flip = static_cast<uint32_t>(-static_cast<int32_t>(bits >> 31)) | 0x80000000u;
  return bits ^ flip;
}

// A least-significant-digit radix sort on the keys' low KEY_BITS bits (32 or
// 64): a few linear passes instead of a comparison sort's n log n, no
// allocation once `scratch` has grown, and stable, so equal keys keep their
// order. Each 32-bit half is cut into digits of 11, 11 and 10 bits: the
// counts fit the L1 cache, and a depth and a texture never share a digit, so
// digits that do not vary (a texture name's high bits) cost no pass.
template <int KEY_BITS, typename Entry>
void radixSort(std::vector<Entry>& entries, std::vector<Entry>& scratch) {
  constexpr int DIGITS = KEY_BITS / 32 * 3;
  constexpr int SHIFT[6] = {0, 11, 22, 32, 43, 54};
  constexpr uint64_t MASK[6] = {0x7ff, 0x7ff, 0x3ff, 0x7ff, 0x7ff, 0x3ff};
  const size_t n = entries.size();
  if (n < 2) {
    return;
  }
  scratch.resize(n);
  uint32_t counts[DIGITS][2048] = {};
  for (const Entry& e : entries) {
#pragma GCC unroll 6
    for (int d = 0; d < DIGITS; ++d) {
      ++counts[d][(e.key >> SHIFT[d]) & MASK[d]];
    }
  }
  Entry* from = entries.data();
  Entry* to = scratch.data();
  for (int d = 0; d < DIGITS; ++d) {
    uint32_t* count = counts[d];
    const int shift = SHIFT[d];
    const uint64_t mask = MASK[d];
    // A digit every key shares would leave the order as it is.
    if (count[(from[0].key >> shift) & mask] == n) {
      continue;
    }
    uint32_t offset = 0;
    for (uint64_t digit = 0; digit <= mask; ++digit) {
      const uint32_t c = count[digit];
      count[digit] = offset;
      offset += c;
    }
    for (size_t i = 0; i < n; ++i) {
      to[count[(from[i].key >> shift) & mask]++] = from[i];
    }
    std::swap(from, to);
  }
  if (from != entries.data()) {
    entries.swap(scratch);
  }
}

// True when every value is a finite number. Tested one by one: a sum of
// large finite values can overflow.
template <class... Values> bool allFinite(Values... values) {
  return (std::isfinite(values) && ...);
}

// The placement of the rectangle from (x, y), w x h (w, h >= 0), cut to the
// reach (left, top, right, bottom); false when none of it is in reach. In
// double: a far rectangle's sides are no float sums.
bool placeRectangle(double x, double y, double w, double h, const double (&reach)[4],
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
bool clipSegment(double& ax, double& ay, double& bx, double& by, const double (&box)[4]) {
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
} // namespace

GLSpriteBatch::GLSpriteBatch(unsigned int& shared_texture_ref, unsigned int& shared_shader_ref)
    : current_loaded_shader(shared_shader_ref), current_loaded_texture(shared_texture_ref) {
  batches.reserve(RESERVED_BATCHES);
  future_batches.reserve(RESERVED_REQUESTS);
  sort_entries.reserve(RESERVED_REQUESTS);
  sort_scratch.reserve(RESERVED_REQUESTS);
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
}

bool GLSpriteBatch::isSorting() const {
  return render_mode == TEXTURE || render_mode == BACK_TO_FRONT || render_mode == FRONT_TO_BACK;
}

inline FutureRenderBatch& GLSpriteBatch::nextRequest() {
  // A spare request is written over, so holding a sprite neither builds nor
  // frees one once the list has grown.
  const size_t held = sort_entries.size();
  if (held == future_batches.size()) {
    future_batches.emplace_back(FutureRenderBatch::INVALID);
  }
  return future_batches[held];
}

inline uint64_t GLSpriteBatch::sortKey(unsigned int texture_id, float z_order) const {
  // Ascending keys: TEXTURE by texture; the depth modes by depth (descending
  // for BACK_TO_FRONT), then texture.
  if (render_mode == TEXTURE) {
    return texture_id;
  }
  const uint32_t descending = render_mode == FRONT_TO_BACK ? 0u : ~0u;
  return static_cast<uint64_t>(orderedBits(z_order) ^ descending) << 32 | texture_id;
}

void GLSpriteBatch::renderSprite(const Sprite& spr, float z_order) {
  if (sprite_renderer == nullptr) {
    return;
  }
  // An exact type test: a fraction of the cost of a dynamic_cast per sprite.
  const GLSprite* sprite =
      typeid(spr) == typeid(GLSprite) ? static_cast<const GLSprite*>(&spr) : nullptr;
  // hasTexture is also false for a texture its cache has since deleted.
  if (sprite == nullptr || !sprite->hasTexture()) {
    reportSpriteWithoutTexture();
    return;
  }
  if (sprite_renderer->programCurrent(current_loaded_shader)) {
    if (render_mode == DEFERRED) {
      deferSprite(*sprite);
      return;
    }
    if (render_mode != IMMEDIATE) { // the sorting modes
      holdSprite(*sprite, z_order);
      return;
    }
  }
  renderSpriteOtherwise(*sprite, z_order);
}

inline void GLSpriteBatch::holdSprite(const GLSprite& sprite, float z_order) {
  // Written where it is kept: a request is too big to move for nothing.
  const auto index = static_cast<uint32_t>(sort_entries.size());
  FutureRenderBatch& future = nextRequest();
  future.render_type = FutureRenderBatch::SPRITE;
  sprite_renderer->writeFutureRenderBatch(sprite, future);
  future.z_order = z_order;
  sort_entries.push_back(SortEntry{sortKey(future.texture_id, z_order), index});
}

inline void GLSpriteBatch::deferSprite(const GLSprite& sprite) {
  const unsigned int texture_id = sprite.texture->id;
  if (!batches.empty() && batches.back().texture_id != texture_id) {
    RenderBatch& last = batches.back();
    if (last.any_texture) { // a run of shapes takes the first sprite's texture
      last.texture_id = texture_id;
      last.any_texture = false;
    } else {
      flush();
    }
  }
  if (sprite_renderer->isBufferFull(1)) {
    flush();
  }
  const int slot = sprite_renderer->writeSprite(sprite);
  // Most sprites continue the run before them: one more slot for it.
  if (!batches.empty()) {
    RenderBatch& last = batches.back();
    if (last.render_type == RenderBatch::SPRITE && last.texture_id == texture_id &&
        last.start_idx + last.count == slot) {
      ++last.count;
      return;
    }
  }
  addRenderBatch(RenderBatch{slot, 1, texture_id, glm::vec3(1.0f), RenderBatch::SPRITE});
}

[[gnu::noinline]] void GLSpriteBatch::renderSpriteOtherwise(const GLSprite& sprite, float z_order) {
  // Another program is current (text was drawn, a pixel shader was picked, or
  // the frame just began): this sprite is drawn at once, whatever the mode.
  if (!sprite_renderer->programCurrent(current_loaded_shader)) {
    if (sprite_renderer->isBufferFull(1)) {
      flush();
    }
    addRenderBatch(sprite_renderer->createRenderBatch(sprite));
    flush();
    return;
  }

  switch (render_mode) {
  case IMMEDIATE:
    if (sprite_renderer->isBufferFull(1)) {
      flush();
    }
    addRenderBatch(sprite_renderer->createRenderBatch(sprite));
    flush();
    break;
  case DEFERRED:
    deferSprite(sprite);
    break;
  default:
    holdSprite(sprite, z_order);
    break;
  }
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

inline void GLSpriteBatch::addShape(int slot, bool any_texture) {
  const unsigned int white = sprite_renderer->whiteTexture();
  if (!batches.empty()) {
    RenderBatch& last = batches.back();
    if (last.render_type == RenderBatch::SPRITE && last.start_idx + last.count == slot &&
        (any_texture || last.texture_id == white)) {
      ++last.count;
      return;
    }
  }
  batches.push_back(RenderBatch{slot, 1, white, glm::vec3(1.0f), RenderBatch::SPRITE, any_texture});
}

void GLSpriteBatch::renderShape(float kind, const float (&placement)[6], const Colour& rgb,
                                float opacity, float z_order) {
  if (sprite_renderer == nullptr) {
    return;
  }
  if (refuseShape(std::isnan(opacity), "renderShape (opacity)")) {
    return;
  }
  const glm::vec4 colour(rgb.r, rgb.g, rgb.b, std::clamp(opacity, 0.0f, 1.0f));
  const bool any_texture = sprite_renderer->shapesJoinAnyTexture();

  // As for sprites: after a change of program the shape is drawn at once.
  if (!sprite_renderer->programCurrent(current_loaded_shader)) {
    if (sprite_renderer->isBufferFull(1)) {
      flush();
    }
    addShape(sprite_renderer->writeShape(kind, placement, colour), any_texture);
    flush();
    return;
  }

  switch (render_mode) {
  case DEFERRED:
    if (sprite_renderer->isBufferFull(1)) {
      flush();
    }
    addShape(sprite_renderer->writeShape(kind, placement, colour), any_texture);
    break;
  case IMMEDIATE:
    if (sprite_renderer->isBufferFull(1)) {
      flush();
    }
    addShape(sprite_renderer->writeShape(kind, placement, colour), any_texture);
    flush();
    break;
  default: {
    const auto index = static_cast<uint32_t>(sort_entries.size());
    FutureRenderBatch& future = nextRequest();
    future.render_type = FutureRenderBatch::SPRITE;
    sprite_renderer->writeFutureShape(kind, placement, colour, future);
    future.any_texture = any_texture;
    future.z_order = z_order;
    // Shapes sort as texture 0: in TEXTURE mode before every texture, and at
    // an equal depth before the sprites.
    sort_entries.push_back(SortEntry{sortKey(0u, z_order), index});
    break;
  }
  }
}

void GLSpriteBatch::renderString(std::string str, int x, int y, float scale, const Colour& rgb,
                                 float z_order) {
  renderString(std::move(str), x, y, scale, rgb, z_order, 1.0f);
}

void GLSpriteBatch::renderString(std::string str, int x, int y, float scale, const Colour& rgb,
                                 float z_order, float opacity) {
  if (text_renderer == nullptr || !text_renderer->hasFont()) {
    return;
  }
  // A string the empty buffer cannot hold would never fit: draw what does.
  if (str.size() > static_cast<size_t>(GLTextRenderer::QUAD_LIMIT)) {
    DebugPrinter() << "KIVO RENDERER warning: renderText: text of " << str.size()
                   << " characters cut to " << GLTextRenderer::QUAD_LIMIT << std::endl;
    str.resize(GLTextRenderer::QUAD_LIMIT);
  }
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  const glm::vec3 colour(rgb.r, rgb.g, rgb.b);

  switch (render_mode) {
  case DEFERRED:
    if ((!batches.empty() && batches.back().texture_id != text_renderer->activeAtlasTexture()) ||
        text_renderer->isBufferFull(static_cast<int>(str.size()))) {
      flush();
    }
    addRenderBatch(text_renderer->renderText(std::move(str), fx, fy, scale, colour, opacity));
    break;
  case IMMEDIATE:
    if (text_renderer->isBufferFull(static_cast<int>(str.size()))) {
      flush();
    }
    batches.push_back(text_renderer->renderText(std::move(str), fx, fy, scale, colour, opacity));
    flush();
    break;
  default: {
    const auto index = static_cast<uint32_t>(sort_entries.size());
    FutureRenderBatch& future = nextRequest();
    future = text_renderer->createFutureRenderBatch(std::move(str), fx, fy, scale, colour, opacity);
    future.z_order = z_order;
    holding_text = true;
    sort_entries.push_back(SortEntry{sortKey(future.texture_id, z_order), index});
    break;
  }
  }
}

void GLSpriteBatch::addRenderBatch(RenderBatch&& batch) {
  for (RenderBatch& existing : batches) {
    const bool same_texture = existing.texture_id == batch.texture_id;
    const bool same_colour = batch.render_type == RenderBatch::SPRITE ||
                             (existing.colour == batch.colour && existing.opacity == batch.opacity);
    const bool continues = existing.start_idx + existing.count == batch.start_idx;
    if (same_texture && same_colour && continues) {
      existing.count += batch.count;
      return;
    }
  }
  batches.push_back(batch);
}

void GLSpriteBatch::sortFutures() {
  // The requests stay where they are; their keys are sorted. Stable, so
  // requests with equal keys keep the order they were made in.
  if (render_mode == TEXTURE) {
    radixSort<32>(sort_entries, sort_scratch);
  } else {
    radixSort<64>(sort_entries, sort_scratch);
  }
}

void GLSpriteBatch::removeBatches(RenderBatch::Type type) {
  batches.erase(std::remove_if(batches.begin(), batches.end(),
                               [type](const RenderBatch& b) { return b.render_type == type; }),
                batches.end());
}

void GLSpriteBatch::findLatestBatches() {
  latest_sprite_batch = -1;
  latest_text_batch = -1;
  for (size_t i = 0; i < batches.size(); ++i) {
    if (batches[i].render_type == RenderBatch::SPRITE) {
      latest_sprite_batch = static_cast<int>(i);
    } else if (batches[i].render_type == RenderBatch::TEXT) {
      latest_text_batch = static_cast<int>(i);
    }
  }
}

inline void GLSpriteBatch::appendOrMerge(const RenderBatch& batch) {
  // Each drawer fills its buffer in creation order, so a new batch can only
  // continue the range of that drawer's latest batch (the other drawer's
  // batches use other textures): the search addRenderBatch makes over the
  // whole list, which grows to a batch per sprite when depth sorting
  // scatters the textures, comes down to one comparison. It must also be the
  // last batch: continuing it past the other drawer's batch would draw this
  // request before something the sort put under it.
  int& latest = batch.render_type == RenderBatch::TEXT ? latest_text_batch : latest_sprite_batch;
  if (latest >= 0 && static_cast<size_t>(latest) + 1 == batches.size()) {
    RenderBatch& existing = batches[static_cast<size_t>(latest)];
    const bool same_colour = batch.render_type == RenderBatch::SPRITE ||
                             (existing.colour == batch.colour && existing.opacity == batch.opacity);
    // A shape joins any run; a run of shapes only takes the sprite's texture.
    const bool texture_fits =
        existing.texture_id == batch.texture_id || batch.any_texture || existing.any_texture;
    if (texture_fits && same_colour && existing.start_idx + existing.count == batch.start_idx) {
      if (existing.any_texture && !batch.any_texture) {
        existing.texture_id = batch.texture_id;
        existing.any_texture = false;
      }
      existing.count += batch.count;
      return;
    }
  }
  latest = static_cast<int>(batches.size());
  batches.push_back(batch);
}

void GLSpriteBatch::createBatchesFromFutures() {
  findLatestBatches();
  for (const SortEntry& entry : sort_entries) {
    const FutureRenderBatch& future = future_batches[entry.index];
    if (future.render_type == FutureRenderBatch::SPRITE) {
      if (sprite_renderer == nullptr) {
        continue;
      }
      if (sprite_renderer->isBufferFull(1)) {
        flushBatches(RenderBatch::SPRITE);
        removeBatches(RenderBatch::SPRITE);
        sprite_renderer->emptyBuffers();
        findLatestBatches();
      }
      const int slot = sprite_renderer->copyToSlot(future);
      appendOrMerge(RenderBatch{slot, 1, future.texture_id, glm::vec3(1.0f), RenderBatch::SPRITE,
                                future.any_texture});
    } else {
      if (text_renderer == nullptr) {
        continue;
      }
      const int quads = static_cast<int>(future.vertex_data_count * 0.25);
      if (text_renderer->isBufferFull(quads)) {
        flushBatches(RenderBatch::TEXT);
        removeBatches(RenderBatch::TEXT);
        text_renderer->empty();
        findLatestBatches();
      }
      appendOrMerge(text_renderer->createRenderBatch(future));
    }
  }
}

void GLSpriteBatch::flush() {
  if (isSorting()) {
    sortFutures();
    createBatchesFromFutures();
    if (holding_text) { // the spares keep nothing as large as a string's vertices
      for (size_t i = 0; i < sort_entries.size(); ++i) {
        if (future_batches[i].render_type == FutureRenderBatch::TEXT) {
          future_batches[i].vertex_data = std::unique_ptr<float[]>();
        }
      }
      holding_text = false;
    }
    sort_entries.clear();
  }
  flushBatches(RenderBatch::INVALID);
  if (sprite_renderer != nullptr) {
    sprite_renderer->emptyBuffers();
  }
  if (text_renderer != nullptr) {
    text_renderer->empty();
  }
  batches.clear();
}

void GLSpriteBatch::flushBatches(RenderBatch::Type type) {
  for (const RenderBatch& batch : batches) {
    if (type != RenderBatch::INVALID && type != batch.render_type) {
      continue;
    }
    if (batch.render_type == RenderBatch::TEXT && text_renderer != nullptr) {
      text_renderer->flush(batch);
    } else if (batch.render_type == RenderBatch::SPRITE && sprite_renderer != nullptr) {
      sprite_renderer->flush(batch);
    } else if (batch.render_type != RenderBatch::TEXT && batch.render_type != RenderBatch::SPRITE) {
      throw std::runtime_error("unsupported render type");
    }
    ++current_draw_count;
  }
}

void GLSpriteBatch::end() {
  flush();
  KIVO_GL(glBindTexture(GL_TEXTURE_2D, 0));
  current_loaded_texture = 0;
  current_loaded_shader = 0;
  KIVO_GL(glBindVertexArray(0));
  current_draw_count = 0;
}

void GLSpriteBatch::setSpriteMode(SpriteSortMode mode) {
  flush();
  render_mode = mode;
}

} // namespace KIVO
