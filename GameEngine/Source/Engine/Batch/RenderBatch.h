#pragma once

#include <glm/vec3.hpp>

namespace KIVO {

// One draw call's worth of sprites (a run of slots), text or triangles (a run
// of vertices).
struct RenderBatch {
  enum Type {
    INVALID = 0,
    TEXT = 1,
    SPRITE = 2,
    VERTEX = 3, // triangles in the vertex drawer's buffer
  };

  int start_idx = 0;                  // first slot, or first vertex of its buffer
  int count = 0;                      // slots, or vertices
  unsigned int texture_id = 0;        // GL texture name
  glm::vec3 colour{1.0f, 1.0f, 1.0f}; // text colour; sprites leave it alone
  Type render_type = INVALID;
  // Shapes only so far: the first sprite to continue the run gives the
  // texture (texture_id is the white texture until then).
  bool any_texture = false;
  float opacity = 1.0f; // text opacity, 0..1; sprites leave it alone
};

// The batch of one sprite in one slot, as a sprite request makes it: only
// what the merge rule reads varies, so a sprite that joins the last batch
// (most do) builds no RenderBatch.
struct SlotBatch {
  static constexpr int count = 1;
  static constexpr RenderBatch::Type render_type = RenderBatch::SPRITE;
  static constexpr bool any_texture = false;
  int start_idx;
  unsigned int texture_id;

  operator RenderBatch() const {
    return RenderBatch{start_idx, count, texture_id, glm::vec3(1.0f), render_type};
  }
};

} // namespace KIVO
