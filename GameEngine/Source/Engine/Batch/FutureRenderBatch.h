#pragma once

#include <algorithm>
#include <cstddef>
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
    VERTEX = 3,
  };

  // The request's own float array. A sprite's UVs fit inside the request, so
  // holding a sprite back never touches the heap; longer arrays (a string's
  // vertices) are owned on the heap. Moving hands the array over and leaves
  // the source without one.
  class VertexData {
  public:
    static constexpr int INLINE_FLOATS = 12; // a sprite's UVs

    VertexData() = default;
    VertexData(VertexData&& rhs) noexcept { take(rhs); }
    VertexData& operator=(VertexData&& rhs) noexcept {
      if (this != &rhs) {
        heap.reset();
        take(rhs);
      }
      return *this;
    }
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Takes ownership of a heap array.
    VertexData& operator=(std::unique_ptr<float[]> array) noexcept {
      heap = std::move(array);
      inline_in_use = false;
      return *this;
    }
    // The INLINE_FLOATS floats kept inside the request, now the array.
    float* useInline() noexcept {
      heap.reset();
      inline_in_use = true;
      return local;
    }

    float* get() noexcept { return inline_in_use ? local : heap.get(); }
    const float* get() const noexcept { return inline_in_use ? local : heap.get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    float& operator[](size_t i) noexcept { return get()[i]; }
    const float& operator[](size_t i) const noexcept { return get()[i]; }

  private:
    void take(VertexData& rhs) noexcept {
      heap = std::move(rhs.heap);
      inline_in_use = rhs.inline_in_use;
      if (inline_in_use) {
        std::copy(rhs.local, rhs.local + INLINE_FLOATS, local);
      }
      rhs.inline_in_use = false;
    }

    std::unique_ptr<float[]> heap;
    bool inline_in_use = false;
    float local[INLINE_FLOATS]; // written before use
  };

  explicit FutureRenderBatch(RenderType type) : render_type(type) {}
  FutureRenderBatch(FutureRenderBatch&&) noexcept = default;
  FutureRenderBatch& operator=(FutureRenderBatch&&) noexcept = default;
  FutureRenderBatch(const FutureRenderBatch&) = delete;
  FutureRenderBatch& operator=(const FutureRenderBatch&) = delete;

  RenderType render_type;
  unsigned int texture_id = 0;
  // Sprites: the 12 UV floats. Text: four floats (x, y, u, v) per vertex.
  VertexData vertex_data;
  float z_order = 0.0f;
  bool any_texture = false; // a shape that may join any sprite texture's run
  // Sprites: 12 (floats). Text and triangles: the number of vertices.
  int vertex_data_count = 0;
  // Triangles: their first vertex among those the vertex drawer holds back.
  int held_first = 0;
  glm::vec4 render_colour{1.0f, 1.0f, 1.0f, 1.0f};
  glm::mat4 model_matrix{1.0f}; // sprites only
};

} // namespace KIVO
