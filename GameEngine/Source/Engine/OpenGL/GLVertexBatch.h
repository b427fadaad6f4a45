#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "Engine/Batch/FutureRenderBatch.h"
#include "Engine/Batch/RenderBatch.h"
#include "Engine/OpenGL/GLBindings.h"

namespace KIVO {

class GLTexture;
namespace SHADER_LIB {
class GLShader;
}

// The drawer of triangles given corner by corner (meshes, polygons,
// particles), built for the software rasteriser's fastest case: corners
// already in clip space (the projection applied here), colours straight,
// premultiplied in the pixel stage and blended as such, no flat inputs, and
// plain GL_TRIANGLES draws cut into pieces of PIECE_VERTICES, which reach
// the rasteriser whole, so that two triangles forming an axis-aligned
// rectangle are filled as one. Each request starts on a whole quad (six
// vertices): an odd triangle count is padded with an empty triangle.
class GLVertexBatch {
public:
  // What the vertex stage reads: 20 bytes.
  struct Corner {
    float x, y;    // clip space
    float u, v;    // texture
    uint32_t rgba; // straight colour, one byte each, red first in memory
  };
  // A projection's 2-D part: clip = (a x + b y + tx, c x + d y + ty).
  struct Projection {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
  };
  static constexpr int CAPACITY = 6 * 8192; // vertices per fill of the buffer
  // 8 quads a draw: small enough that the software rasteriser fills each
  // quad's rectangle on its quickest path, large enough that the draws
  // themselves cost little (measured from 1 to 1000 quads a draw, see
  // docs/performance.md; any multiple of six below 1020 keeps the rectangles).
  static constexpr int PIECE_VERTICES = 48;

  explicit GLVertexBatch(GLBindings& bindings);
  ~GLVertexBatch();
  GLVertexBatch(const GLVertexBatch&) = delete;
  GLVertexBatch& operator=(const GLVertexBatch&) = delete;

  // Builds the program, the buffer and a white texture; false if any fails.
  bool init();
  // The projection of what is drawn into now (game area, camera or target);
  // `into_target`: a render target, whose alpha is then blended as the
  // sprites' is.
  void projection(const glm::mat4& m, bool into_target);
  const Projection& projection() const { return to_clip; }
  // Game pixels to clip space.
  void project(float x, float y, float& out_x, float& out_y) const {
    out_x = to_clip.a * x + to_clip.b * y + to_clip.tx;
    out_y = to_clip.c * x + to_clip.d * y + to_clip.ty;
  }
  unsigned int whiteTexture() const { return white_texture_id; }
  bool ready() const { return program != nullptr; }

  // Whether `count` more vertices fit in this fill.
  bool fits(int count) const { return used + count <= CAPACITY; }
  bool full(const FutureRenderBatch& request) const { return !fits(request.vertex_data_count); }
  // Room for `count` vertices (a multiple of six, fits()) at the end of the
  // fill; `first` is where they start. Null when no buffer can take them.
  Corner* reserve(int count, int& first);
  // Gives back the last reserve(): nothing was written after all.
  void unreserve(int count) { used -= count; }
  // Room for `count` vertices held back by a sorting mode until the flush.
  Corner* hold(int count, int& held_first);
  // Gives back the last hold().
  void unhold(int held_first) { held.resize(static_cast<size_t>(held_first)); }
  // Copies held vertices into the fill; a batch of count 0 when they do not fit.
  RenderBatch copy(const FutureRenderBatch& request);
  // One batch: its vertices in pieces of PIECE_VERTICES.
  void draw(const RenderBatch& batch);
  // Frees the fill; the next vertex starts a new one.
  void empty();
  // Lets go of the vertices held back (the sorting mode's flush is done).
  void releaseHeld();
  int verticesInUse() const { return used; }

private:
  void release();
  // Makes the buffer ready for vertices from `used` on.
  bool open();
  // Finishes the fill's writes so that it can be drawn.
  void close();

  GLBindings& bindings; // not owned
  std::unique_ptr<SHADER_LIB::GLShader> program;
  std::unique_ptr<GLTexture> white;
  unsigned int white_texture_id = 0;
  unsigned int vao = 0;
  unsigned int buffer = 0;
  Projection to_clip;
  bool into_target = false;

  Corner* out = nullptr; // where the fill's vertices go: vertex out_first
  int out_first = 0;
  bool mapped = false;              // out points into the mapped buffer
  int used = 0;                     // vertices in the fill
  int in_buffer = 0;                // of them, [0, in_buffer) are in the buffer
  std::unique_ptr<Corner[]> memory; // the fill when the buffer cannot be mapped
  std::vector<Corner> held;         // vertices held back; keeps its capacity
};

} // namespace KIVO
