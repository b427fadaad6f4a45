/*
 * Collects triangle corners in one fixed-size vertex buffer and draws ranges of it. Space handed
 * out by reserve() lies in the mapped buffer, or in a plain array when mapping fails; draw()
 * finishes those writes first, and empty() starts the next fill. Corners from hold() wait in a
 * separate vector until copy() moves them into the fill. The program and texture last bound are
 * remembered in the shared bindings, so whoever else binds either must keep that record true.
 */
#include "Engine/OpenGL/GLVertexBatch.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Engine/OpenGL/GLApi.h"

#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/GLShader.h"
#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/Shaders/VertexShaders.h"

namespace KIVO {

namespace {
constexpr GLsizeiptr CORNER_BYTES = sizeof(GLVertexBatch::Corner);
// 20 bytes x 49152 corners = 983040 bytes.
constexpr GLsizeiptr BUFFER_BYTES = CORNER_BYTES * GLVertexBatch::CAPACITY;
} // namespace

GLVertexBatch::GLVertexBatch(GLBindings& bindings_) : bindings(bindings_) {}

GLVertexBatch::~GLVertexBatch() {
  release();
}

void GLVertexBatch::release() {
  // Deleting a mapped buffer unmaps it.
  out = nullptr;
  mapped = false;
  if (buffer != 0) {
    KIVO_GL(glDeleteBuffers(1, &buffer));
  }
  if (vao != 0) {
    KIVO_GL(glDeleteVertexArrays(1, &vao));
  }
  // Zeroed names make a second release() harmless and make open() refuse until init() has run
  // again.
  buffer = vao = 0;
  white.reset();
  white_texture_id = 0;
  program.reset();
}

bool GLVertexBatch::init() {
  auto shader = std::make_unique<SHADER_LIB::GLShader>();
  if (!shader->compile(vs_vertices, fs_vertices, nullptr)) {
    return false;
  }
  // Stored only once it has compiled, so after a failed first init() ready() stays false and
  // draw() does nothing.
  program = std::move(shader);
  const unsigned char white_texel[4] = {255, 255, 255, 255};
  white = std::make_unique<GLTexture>(1, 1);
  white->upload(1, 1, Texture2D::RGBA, white_texel);
  white_texture_id = white->id;
  // Allocated up front, so that open() has somewhere to write whenever mapping fails.
  memory = std::make_unique<Corner[]>(CAPACITY);
  held.reserve(CAPACITY);

  KIVO_GL(glGenVertexArrays(1, &vao));
  KIVO_GL(glBindVertexArray(vao));
  KIVO_GL(glGenBuffers(1, &buffer));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, buffer));
  KIVO_GL(glBufferData(GL_ARRAY_BUFFER, BUFFER_BYTES, nullptr, GL_STREAM_DRAW));
  const auto stride = static_cast<GLsizei>(CORNER_BYTES);
  // Each attribute pointer records the buffer bound at that moment in the vertex array, which is
  // why the buffer can be unbound below. Positions start at byte 0, texture coordinates at 8 and
  // colour at 16; the colour bytes are normalised, so 255 reaches the shader as 1.0.
  KIVO_GL(glEnableVertexAttribArray(0));
  KIVO_GL(glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr));
  KIVO_GL(glEnableVertexAttribArray(1));
  KIVO_GL(glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offsetof(Corner, u))));
  KIVO_GL(glEnableVertexAttribArray(2));
  KIVO_GL(glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                reinterpret_cast<void*>(offsetof(Corner, rgba))));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
  KIVO_GL(glBindVertexArray(0));
  return true;
}

void GLVertexBatch::projection(const glm::mat4& m, bool target) {
  into_target = target;
  // glm indexes by column, then row, so b, the share of y in clip x, is m[1][0]. The z and w parts
  // are dropped, which suits projections without perspective.
  to_clip.a = m[0][0];
  to_clip.b = m[1][0];
  to_clip.tx = m[3][0];
  to_clip.c = m[0][1];
  to_clip.d = m[1][1];
  to_clip.ty = m[3][1];
}

bool GLVertexBatch::open() {
  if (out != nullptr) {
    return true;
  }
  if (buffer == 0) {
    return false;
  }
  // A new fill discards the storage earlier fills were drawn from, so GL
  // need not wait for them; a fill drawn midway keeps what it drew.
  const GLbitfield discard = used == 0 ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT;
  // Only the free tail is mapped: with 600 vertices used, the range starts at byte 12000, and what
  // was drawn before it is left alone.
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, buffer));
  void* range = nullptr;
  KIVO_GL(range = glMapBufferRange(GL_ARRAY_BUFFER, CORNER_BYTES * used,
                                   CORNER_BYTES * (CAPACITY - used), GL_MAP_WRITE_BIT | discard));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
  if (range != nullptr) {
    out = static_cast<Corner*>(range);
    // The mapped range begins at vertex `used`, the fallback array at vertex 0; out_first records
    // which, so that reserve() can turn a vertex number into a pointer.
    out_first = used;
    mapped = true;
  } else {
    out = memory.get();
    out_first = 0;
    mapped = false;
  }
  return true;
}

void GLVertexBatch::close() {
  if (out == nullptr) {
    return;
  }
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, buffer));
  if (mapped) {
    KIVO_GL(glUnmapBuffer(GL_ARRAY_BUFFER));
  } else if (used > in_buffer) {
    // The first upload of a fill asks for new storage, so draws still pending keep the old one.
    // Later uploads append only what is new: with in_buffer 600 and used 900, 300 corners go in at
    // byte 12000.
    if (in_buffer == 0) {
      KIVO_GL(glBufferData(GL_ARRAY_BUFFER, BUFFER_BYTES, nullptr, GL_STREAM_DRAW));
    }
    KIVO_GL(glBufferSubData(GL_ARRAY_BUFFER, CORNER_BYTES * in_buffer,
                            CORNER_BYTES * (used - in_buffer), memory.get() + in_buffer));
  }
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
  in_buffer = used;
  out = nullptr;
  mapped = false;
}

GLVertexBatch::Corner* GLVertexBatch::reserve(int count, int& first) {
  // The room is checked before open(), so a full fill is never mapped with an empty range.
  if (count <= 0 || !fits(count) || !open()) {
    return nullptr;
  }
  first = used;
  used += count;
  // With out_first 600 and first 660, the caller writes from out + 60.
  return out + (first - out_first);
}

// The pointer lasts only until the vector next grows, since growing may move the corners;
// held_first stays good until releaseHeld() or an unhold() that reaches below it.
GLVertexBatch::Corner* GLVertexBatch::hold(int count, int& held_first) {
  held_first = static_cast<int>(held.size());
  held.resize(held.size() + static_cast<size_t>(count));
  return held.data() + held_first;
}

RenderBatch GLVertexBatch::copy(const FutureRenderBatch& request) {
  const int count = request.vertex_data_count;
  int first = 0;
  // The requested range must lie wholly inside the held corners; a request whose corners were
  // released falls through to the empty batch, which draw() ignores.
  const bool in_held =
      request.held_first >= 0 && static_cast<size_t>(request.held_first) + count <= held.size();
  Corner* to = in_held ? reserve(count, first) : nullptr;
  if (to == nullptr) {
    return RenderBatch{0, 0, 0, glm::vec3(1.0f), RenderBatch::VERTEX};
  }
  std::memcpy(static_cast<void*>(to), held.data() + request.held_first,
              sizeof(Corner) * static_cast<size_t>(count));
  return RenderBatch{first, count, request.texture_id, glm::vec3(1.0f), RenderBatch::VERTEX};
}

void GLVertexBatch::draw(const RenderBatch& batch) {
  // A range beyond `used` holds nothing written in this fill, so it is refused rather than drawn.
  if (batch.count <= 0 || batch.start_idx < 0 || batch.start_idx + batch.count > used ||
      program == nullptr) {
    return;
  }
  // GL does not draw from a buffer mapped this way, so the writes are finished first; the next
  // reserve() opens the rest again.
  close();
  const auto id = static_cast<unsigned int>(program->getShaderID());
  if (bindings.program != id) {
    program->use();
    bindings.program = id;
  }
  KIVO_GL(glBindVertexArray(vao));
  if (bindings.texture != batch.texture_id) {
    KIVO_GL(glBindTexture(GL_TEXTURE_2D, batch.texture_id));
    bindings.texture = batch.texture_id;
  }
  // Colour premultiplied by the pixel stage. In a render target the alpha
  // is blended as the sprites' is, so that the target's alpha is the same
  // either way; the window's alpha is never seen, and the one-function
  // blend keeps the rasteriser's blend shorter (see docs/performance.md).
  if (into_target) {
    KIVO_GL(
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
  } else {
    KIVO_GL(glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
  }
  for (int first = batch.start_idx; first < batch.start_idx + batch.count;
       first += PIECE_VERTICES) {
    // The last piece may be shorter: 102 vertices are drawn as 48, 48 and 6.
    const int piece = std::min(PIECE_VERTICES, batch.start_idx + batch.count - first);
    KIVO_GL(glDrawArrays(GL_TRIANGLES, first, piece));
  }
  KIVO_GL(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
}

void GLVertexBatch::empty() {
  // Corners in the fallback array are dropped without an upload, as nothing will draw them, but a
  // mapped buffer still has to be unmapped.
  if (out != nullptr && mapped) {
    close();
  }
  out = nullptr;
  // Zero also tells the next open() to discard the whole buffer instead of only a range.
  used = 0;
  in_buffer = 0;
}

void GLVertexBatch::releaseHeld() {
  held.clear();
}

} // namespace KIVO
