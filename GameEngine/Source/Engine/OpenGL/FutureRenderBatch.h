#pragma once

#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace KIVO {

// A draw request held back by a sorting mode until the batch is flushed.
struct FutureRenderBatch {
  enum RenderType {
    INVALID = 0,
    TEXT = 1,
    SPRITE = 2,
  };

  explicit FutureRenderBatch(RenderType type) : render_type(type) {}
  FutureRenderBatch(FutureRenderBatch&&) noexcept = default;
  FutureRenderBatch& operator=(FutureRenderBatch&&) noexcept = default;
  FutureRenderBatch(const FutureRenderBatch&) = delete;
  FutureRenderBatch& operator=(const FutureRenderBatch&) = delete;

  RenderType render_type;
  unsigned int texture_id = 0;
  // Sprites: the 12 UV floats. Text: four floats (x, y, u, v) per vertex.
  std::unique_ptr<float[]> vertex_data;
  float z_order = 0.0f;
  // Sprites: 12 (floats). Text: the number of vertices.
  int vertex_data_count = 0;
  glm::vec4 render_colour{1.0f, 1.0f, 1.0f, 1.0f};
  glm::mat4 model_matrix{1.0f}; // sprites only
};

} // namespace KIVO
