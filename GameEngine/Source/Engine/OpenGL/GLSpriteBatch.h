#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Colours.h"
#include "Engine/OpenGL/FutureRenderBatch.h"
#include "Engine/OpenGL/RenderBatch.h"
#include "Engine/Renderer.h"

namespace KIVO {

class GLSprite;
class GLSpriteRenderer;
class GLTextRenderer;
class Sprite;

// Turns sprite and text requests into draw batches: merges consecutive
// requests that can share a draw, holds requests back and sorts them in the
// sorting modes, and issues the draws.
class GLSpriteBatch {
public:
  GLSpriteBatch(unsigned int& shared_texture_ref, unsigned int& shared_shader_ref);
  GLSpriteBatch(const GLSpriteBatch&) = delete;
  GLSpriteBatch& operator=(const GLSpriteBatch&) = delete;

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
  // The region shapes are kept to, in the pixels they are given in: a few
  // views around what the projection shows. The GPU clips in floats, and a
  // shape reaching millions of views away (or past the float range) would
  // have its clipped edges land pixels off. Bounds that make no region give
  // a reach as large as is safe.
  void shapeReach(double left, double top, double right, double bottom);
  // Appends, or merges into the batch whose range it continues.
  void addRenderBatch(RenderBatch&& batch);
  // Draws everything collected and empties both drawers.
  void flush();
  // Flushes and forgets the shared binding state; ends the frame.
  void end();
  // Draws what the old mode holds, then switches.
  void setSpriteMode(SpriteSortMode mode);
  SpriteSortMode getSpriteMode() const { return render_mode; }

  const std::vector<RenderBatch>& pendingBatches() const { return batches; }
  size_t pendingRequests() const { return sort_entries.size(); }

private:
  // A held request's sort key and its place in future_batches.
  struct SortEntry {
    uint64_t key;
    uint32_t index;
  };

  bool isSorting() const;
  // renderSprite's paths: the common ones (DEFERRED or a sorting mode, the
  // sprite program current) are kept apart from the rest so that they stay
  // short.
  void deferSprite(const GLSprite& sprite);
  void holdSprite(const GLSprite& sprite, float z_order);
  void renderSpriteOtherwise(const GLSprite& sprite, float z_order);
  void reportSpriteWithoutTexture();
  // The request's place in the current sorting mode's order.
  uint64_t sortKey(unsigned int texture_id, float z_order) const;
  FutureRenderBatch& nextRequest();
  void sortFutures();
  void createBatchesFromFutures();
  void flushBatches(RenderBatch::Type type);
  void removeBatches(RenderBatch::Type type);
  // addRenderBatch for the batches a flush builds from held requests: only
  // the drawer's latest batch can be continued, so only it is looked at.
  void appendOrMerge(const RenderBatch& batch);
  void findLatestBatches();
  // placement: origin x, y; the quad's u edge x, y; its v edge x, y.
  void renderShape(float kind, const float (&placement)[6], const Colour& rgb, float opacity,
                   float z_order);
  // Adds the shape just written to `slot` to the latest run when it can join it.
  void addShape(int slot, bool any_texture);
  // Logs the first refused shape; returns true (refused) for `bad`.
  bool refuseShape(bool bad, const char* call);

  unsigned int& current_loaded_shader;
  unsigned int& current_loaded_texture;

public:
  unsigned int current_draw_count = 0;         // draw calls since the last end()
  GLSpriteRenderer* sprite_renderer = nullptr; // not owned
  GLTextRenderer* text_renderer = nullptr;     // not owned

private:
  SpriteSortMode render_mode = DEFERRED;
  std::vector<RenderBatch> batches;
  // The first pendingRequests() are held; the rest are spares from earlier
  // flushes, written over by the next requests.
  std::vector<FutureRenderBatch> future_batches;
  bool holding_text = false;
  // One per held request, made with it: the sorting modes sort these instead
  // of the requests themselves. Both keep their capacity from frame to frame.
  std::vector<SortEntry> sort_entries;
  std::vector<SortEntry> sort_scratch;
  int latest_sprite_batch = -1; // index in batches, -1 for none
  int latest_text_batch = -1;
  bool reported_missing_texture = false;
  bool reported_bad_shape = false;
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
