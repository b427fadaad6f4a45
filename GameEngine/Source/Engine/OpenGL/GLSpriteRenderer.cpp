/*
 * Draws textured quads as GL instances. Each sprite takes one slot, the same index in three
 * parallel stores: matrices, colours and UVs. Slots are written through pointers that lead either
 * into mapped GL buffers or into arrays in memory; in_buffer marks the border, with slots below it
 * in the buffers and the rest in memory. After init, sprites become batches, flush draws a range
 * of slots, and emptyBuffers starts the next fill. The bindings record is shared state: it lets a
 * draw skip binding a program or texture that is already current.
 */
#include "Engine/OpenGL/GLSpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#ifdef __EMSCRIPTEN__
#include <vector>

#include "Engine/DebugPrinter.h"
#endif

#include "Engine/OpenGL/GLApi.h"

#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/GLShader.h"
#include "Engine/OpenGL/GLShaderList.h"
#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/ScopedTextureBinding.h"
#include "Engine/OpenGL/Shaders/InstancingShaders.h"
#include "Engine/OpenGL/SpriteSlot.h"

namespace KIVO {

namespace {

// Two triangles of the unit quad; the UV pairs follow the same vertex order.
constexpr float QUAD_VERTICES[12] = {0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f};

// These sizes serve as attribute strides, upload offsets and buffer sizes alike, so they have to
// match the arrays in memory. A mat4 takes 64 bytes, so slot 10 starts at byte 640 of the matrix
// buffer.
constexpr GLsizeiptr COLOUR_BYTES = sizeof(glm::vec4);                          // per slot
constexpr GLsizeiptr UV_BYTES = sizeof(float) * GLSpriteRenderer::UVS_PER_QUAD; // per slot
constexpr GLsizeiptr MATRIX_BYTES = sizeof(glm::mat4);                          // per slot
constexpr GLsizeiptr SLOTS = GLSpriteRenderer::MAX_BATCH_COUNT;

// Maps `bytes` of `buffer` at `offset` for writing; `whole` discards the old
// contents of the whole buffer (so GL need not wait for earlier draws),
// otherwise only of the range. Null when the map fails.
void* mapForWriting(GLuint buffer, GLsizeiptr offset, GLsizeiptr bytes, bool whole) {
  // The buffer is bound just long enough to map it. A mapping belongs to the buffer object and not
  // to the binding, so it outlives the unbind below.
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, buffer));
  void* mapped = nullptr;
  const GLbitfield discard = whole ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT;
  KIVO_GL(mapped = glMapBufferRange(GL_ARRAY_BUFFER, offset, bytes, GL_MAP_WRITE_BIT | discard));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
  return mapped;
}

void unmap(GLuint buffer) {
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, buffer));
  KIVO_GL(glUnmapBuffer(GL_ARRAY_BUFFER));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
}

// Copies `bytes` from `data` into `buffer` at `offset`; `whole` as above.
// Re-specifying the buffer is the fallback if the map fails.
void upload(GLuint buffer, GLsizeiptr capacity, GLsizeiptr offset, GLsizeiptr bytes,
            const void* data, bool whole) {
  // The mapping is closed before returning, because GL refuses to draw from a buffer that is still
  // mapped this way.
  if (void* mapped = mapForWriting(buffer, offset, bytes, whole)) {
    std::memcpy(mapped, data, static_cast<size_t>(bytes));
    unmap(buffer);
    return;
  }
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, buffer));
  // Null data gives the buffer fresh storage of its full capacity, so the range written next fits
  // at any slot. The attribute pointers stay valid: they name the buffer and an offset, not the
  // storage.
  if (whole) {
    KIVO_GL(glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW));
  }
  KIVO_GL(glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, data));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
}

} // namespace

// The body makes no GL objects; that is left to init. The slot pointers lead to memory from the
// start, so they are set before any mapping exists.
GLSpriteRenderer::GLSpriteRenderer(GLBindings& bindings_, GLShaderList& programs)
    : shader_list(programs), bindings(bindings_) {
  pointAtMemory();
}

GLSpriteRenderer::~GLSpriteRenderer() {
  releaseBuffers();
}

// Needs the GL context that made the objects. Every id goes back to 0, so a second call, such as
// the destructor's after an explicit one, deletes nothing twice.
void GLSpriteRenderer::releaseBuffers() {
  const GLuint buffers[] = {vertex_buffer, uvs_buffer, colour_buffer, model_matrix_buffer};
  // Deleting a mapped buffer unmaps it.
  slots_mapped = false;
  slots_open = false;
  pointAtMemory();
  // The four buffers are generated together in init, so one id answers for all of them.
  if (vertex_buffer != 0) {
    KIVO_GL(glDeleteBuffers(4, buffers));
  }
  if (quadVAO != 0) {
    KIVO_GL(glDeleteVertexArrays(1, &quadVAO));
  }
  vertex_buffer = uvs_buffer = colour_buffer = model_matrix_buffer = quadVAO = 0;
  white.reset();
  white_texture_id = 0;
  sprites_only.reset();
  sprites_only_shader = 0;
  // With the twin gone, the requested program stands in for it.
  requested_twin = requested_shader;
}

// Pairs the given fragment source with the shared instancing vertex stage. The list owns the
// finished program; the caller gets a pointer into it, or null when the list is full or the
// compile fails. Room is checked first so that no program is compiled for nothing.
SHADER_LIB::GLShader* GLSpriteRenderer::initShader(const std::string& fragment_shader) {
  if (!shader_list.roomForAnother()) {
    return nullptr;
  }
  SHADER_LIB::GLShader shader;
  if (!shader.compile(vs_instancing, fragment_shader.c_str(), nullptr)) {
    return nullptr;
  }
  return shader_list.add(std::move(shader));
}

SHADER_LIB::GLShader* GLSpriteRenderer::findProgram(unsigned int id) {
  return shader_list.find(id);
}

// Returns false when the default program cannot be made, before any buffer exists. The
// sprites-only twin may fail without failing init.
bool GLSpriteRenderer::init() {
  SHADER_LIB::GLShader* shader = initShader(fs_instancing);
  if (shader == nullptr) {
    return false;
  }
  requested_shader = static_cast<unsigned int>(shader->getShaderID());
  default_shader = requested_shader;
  // Without the twin every draw takes the full program: slower, same pixels.
  sprites_only = std::make_unique<SHADER_LIB::GLShader>();
  if (sprites_only->compile(vs_instancing, fs_instancing_sprites, nullptr)) {
    sprites_only_shader = static_cast<unsigned int>(sprites_only->getShaderID());
  } else {
    sprites_only.reset();
  }
  setRequestedShader(requested_shader);
  // One opaque white texel: sampling it gives white at any UV.
  const unsigned char white_texel[4] = {255, 255, 255, 255};
  white = std::make_unique<GLTexture>(1, 1);
  white->upload(1, 1, Texture2D::RGBA, white_texel);
  white_texture_id = white->id;
  shader->use();
  // Records what use() has just bound, so that bindProgram does not bind it again.
  bindings.program = requested_shader;

  KIVO_GL(glGenVertexArrays(1, &quadVAO));
  KIVO_GL(glBindVertexArray(quadVAO));

  // The locations are kept because pointAttributesAt has to set the per-slot pointers again later.
  const GLint position_loc = shader->getLocation("position");
  const GLint uvs_loc = shader->getLocation("uvs");
  const GLint colour_loc = shader->getLocation("colour");
  const GLint matrix_loc = shader->getLocation("model_matrix");
  uvs_location = uvs_loc;
  colour_location = colour_loc;
  matrix_location = matrix_loc;
  // The pointers set below start at slot 0, and this records it.
  attribute_base = 0;
  // Where the context has it, a draw starts at its first slot by itself;
  // pointing eight attributes elsewhere makes the driver check the arrays
  // again, which costs more than a short draw.
#ifdef __EMSCRIPTEN__
  has_base_instance = false; // not in OpenGL ES 3.0
#else
  has_base_instance =
      (GLEW_VERSION_4_2 || GLEW_ARB_base_instance) && glDrawArraysInstancedBaseInstance != nullptr;
#endif
  use_base_instance = has_base_instance;

  KIVO_GL(glGenBuffers(1, &vertex_buffer));
  // glVertexAttribPointer captures the buffer bound at the time of the call, so each buffer is
  // bound before its own pointers are set.
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer));
  KIVO_GL(glBufferData(GL_ARRAY_BUFFER, sizeof(QUAD_VERTICES), QUAD_VERTICES, GL_STATIC_DRAW));
  KIVO_GL(glEnableVertexAttribArray(position_loc));
  KIVO_GL(glVertexAttribPointer(position_loc, 2, GL_FLOAT, GL_FALSE, 0, nullptr));

  // Six UV pairs per instance, as three vec4 columns of one mat3x4 attribute.
  KIVO_GL(glGenBuffers(1, &uvs_buffer));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, uvs_buffer));
  KIVO_GL(glBufferData(GL_ARRAY_BUFFER, UV_BYTES * SLOTS, nullptr, GL_STREAM_DRAW));
  // A matrix attribute takes one location per column. The columns start at bytes 0, 16 and 32 of a
  // slot. The divisor of 1 moves the data on once per sprite instead of once per vertex.
  for (GLint column = 0; column < 3; ++column) {
    const GLuint loc = static_cast<GLuint>(uvs_loc + column);
    KIVO_GL(glEnableVertexAttribArray(loc));
    KIVO_GL(glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(UV_BYTES),
                                  reinterpret_cast<void*>(column * 4 * sizeof(float))));
    KIVO_GL(glVertexAttribDivisor(loc, 1));
  }

  KIVO_GL(glGenBuffers(1, &colour_buffer));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, colour_buffer));
  KIVO_GL(glBufferData(GL_ARRAY_BUFFER, COLOUR_BYTES * SLOTS, nullptr, GL_STREAM_DRAW));
  KIVO_GL(glEnableVertexAttribArray(colour_loc));
  KIVO_GL(glVertexAttribPointer(colour_loc, 4, GL_FLOAT, GL_FALSE, 0, nullptr));
  KIVO_GL(glVertexAttribDivisor(colour_loc, 1));

  KIVO_GL(glGenBuffers(1, &model_matrix_buffer));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, model_matrix_buffer));
  KIVO_GL(glBufferData(GL_ARRAY_BUFFER, MATRIX_BYTES * SLOTS, nullptr, GL_STREAM_DRAW));
  // Four columns at bytes 0, 16, 32 and 48 of each 64-byte slot.
  for (GLint column = 0; column < 4; ++column) {
    const GLuint loc = static_cast<GLuint>(matrix_loc + column);
    KIVO_GL(glEnableVertexAttribArray(loc));
    KIVO_GL(glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(MATRIX_BYTES),
                                  reinterpret_cast<void*>(column * sizeof(glm::vec4))));
    KIVO_GL(glVertexAttribDivisor(loc, 1));
  }

  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
  KIVO_GL(glBindVertexArray(0));
  return true;
}

// Takes a slot for the sprite at once and describes it as a batch of one.
RenderBatch GLSpriteRenderer::createRenderBatch(const GLSprite& sprite) {
  const int slot = writeSprite(sprite);
  if (slot < 0) {
    // No slot was given: a batch with count 0, which flush passes over.
    return RenderBatch{buffer_usage_count, 0, 0, glm::vec3(1.0f), RenderBatch::SPRITE};
  }
  RenderBatch batch;
  batch.start_idx = slot;
  batch.count = 1;
  batch.texture_id = sprite.texture->id;
  batch.render_type = RenderBatch::SPRITE;
  return batch;
}

// Holds the sprite's data for later without taking a slot; the overload below takes one when the
// held sprite is turned into a batch.
FutureRenderBatch GLSpriteRenderer::createFutureRenderBatch(const GLSprite& sprite) const {
  FutureRenderBatch future(FutureRenderBatch::SPRITE);
  writeFutureRenderBatch(sprite, future);
  return future;
}

RenderBatch GLSpriteRenderer::createRenderBatch(const FutureRenderBatch& future) {
  const int slot = copyToSlot(future);
  if (slot < 0) {
    return RenderBatch{buffer_usage_count, 0, 0, glm::vec3(1.0f), RenderBatch::SPRITE};
  }

  RenderBatch batch;
  batch.start_idx = slot;
  batch.count = 1;
  batch.texture_id = future.texture_id;
  batch.render_type = RenderBatch::SPRITE;
  return batch;
}

// Draws one range of slots with a single instanced call. Empty ranges and ranges that leave the
// slot arrays are ignored, and so is a range whose program cannot be found.
void GLSpriteRenderer::flush(const RenderBatch& range) {
  if (range.count <= 0 || range.start_idx < 0 || range.start_idx + range.count > MAX_BATCH_COUNT) {
    return;
  }
  if (!bindProgram(programFor(range))) {
    return;
  }
  KIVO_GL(glBindVertexArray(quadVAO));
  // The check trusts bindings.texture, so code that binds another texture here has to restore it
  // or update the record.
  if (bindings.texture != range.texture_id) {
    KIVO_GL(glBindTexture(GL_TEXTURE_2D, range.texture_id));
    bindings.texture = range.texture_id;
  }

  // Slots written straight into the buffers are in place; the rest of the
  // range is copied in from memory.
  closeSlots();
  // in_buffer is read after closeSlots, which may just have moved it. With in_buffer at 12, a
  // range of 6 slots from 10 ends at 16: slots 10 and 11 are in place, and 12 to 15 are uploaded.
  const int end = range.start_idx + range.count;
  const int from_memory = std::max(range.start_idx, in_buffer);
  if (from_memory < end) {
    uploadSlots(from_memory, end - from_memory);
  }

  // The vertex array stays bound for the next draw (rebinding it makes the
  // driver check the arrays again); the frame's end unbinds it.
#ifndef __EMSCRIPTEN__
  if (use_base_instance) {
    // The base instance is added to the slot index by GL itself, so the pointers must start at
    // slot 0; otherwise the offset would count twice.
    pointAttributesAt(0);
    KIVO_GL(glDrawArraysInstancedBaseInstance(GL_TRIANGLES, 0, 6, range.count,
                                              static_cast<GLuint>(range.start_idx)));
  } else
#endif
  {
    // Without a base instance, instance 0 reads wherever the pointers start, so they are moved to
    // the range's first slot.
    pointAttributesAt(range.start_idx);
    KIVO_GL(glDrawArraysInstanced(GL_TRIANGLES, 0, 6, range.count));
  }
}

// Can switch the feature off and back on, but not on where the context lacks it. Switching between
// draws is fine, since flush sets the pointers to suit either path.
void GLSpriteRenderer::useBaseInstance(bool on) {
  use_base_instance = on && has_base_instance;
}

// The arrays and the mappings both begin at slot 0, so a slot has the same index in either.
void GLSpriteRenderer::pointAtMemory() {
  matrix_out = model_matrices;
  colour_out = sprite_colours;
  uv_out = uvs;
}

// slots_open is set whether or not the mapping succeeds; a failed mapping leaves the fill's slots
// in memory, and flush uploads them.
void GLSpriteRenderer::openSlotsFirst() {
  slots_open = true;
  // Mapped only from a fill's first slot: a fill already drawn from keeps
  // its slots in memory until it ends.
  if (buffer_usage_count == 0 && mapSlots()) {
    return;
  }
  pointAtMemory();
}

// Maps all three buffers or none, so a slot's matrix, colour and UVs never end up split between GL
// and memory.
bool GLSpriteRenderer::mapSlots() {
  // There are no buffers before init or after releaseBuffers.
  if (model_matrix_buffer == 0) {
    return false;
  }
  void* matrices = mapForWriting(model_matrix_buffer, 0, MATRIX_BYTES * SLOTS, true);
  void* colours =
      matrices != nullptr ? mapForWriting(colour_buffer, 0, COLOUR_BYTES * SLOTS, true) : nullptr;
  void* slot_uvs =
      colours != nullptr ? mapForWriting(uvs_buffer, 0, UV_BYTES * SLOTS, true) : nullptr;
  // Each map is tried after the one before it succeeded, so a null here covers a failure of any of
  // the three. Those that did succeed are unmapped again.
  if (slot_uvs == nullptr) {
    if (colours != nullptr) {
      unmap(colour_buffer);
    }
    if (matrices != nullptr) {
      unmap(model_matrix_buffer);
    }
    return false;
  }
  matrix_out = static_cast<glm::mat4*>(matrices);
  colour_out = static_cast<glm::vec4*>(colours);
  uv_out = static_cast<float*>(slot_uvs);
  slots_mapped = true;
  // Mapping has already discarded the old contents. Later uploads in this fill must discard just
  // their own range, or the slots written through the mapping would be lost.
  storage_renewed = true;
  return true;
}

// Ends direct writing for this fill; calling it with nothing mapped does nothing. If 40 slots were
// written, in_buffer becomes 40: slot 40 and later ones go to memory, and flush uploads them from
// there.
void GLSpriteRenderer::closeSlots() {
  if (!slots_mapped) {
    return;
  }
  // An unmap can report the data lost (the display changed mode): those
  // slots then draw wrongly for this one fill; nothing can bring them back.
  unmap(model_matrix_buffer);
  unmap(colour_buffer);
  unmap(uvs_buffer);
  slots_mapped = false;
  in_buffer = buffer_usage_count;
  pointAtMemory();
}

void GLSpriteRenderer::uploadSlots(int first, int count) {
  // The fill's first upload discards the storage earlier fills were drawn from.
  const bool whole = !storage_renewed;
  // Each buffer has its own storage to renew, so all three get the same `whole`, and the flag
  // changes after the last one.
  upload(model_matrix_buffer, MATRIX_BYTES * SLOTS, MATRIX_BYTES * first, MATRIX_BYTES * count,
         &model_matrices[first], whole);
  upload(colour_buffer, COLOUR_BYTES * SLOTS, COLOUR_BYTES * first, COLOUR_BYTES * count,
         &sprite_colours[first], whole);
  upload(uvs_buffer, UV_BYTES * SLOTS, UV_BYTES * first, UV_BYTES * count,
         &uvs[first * UVS_PER_QUAD], whole);
  storage_renewed = true;
}

// Moves the per-slot attributes so that instance 0 reads `slot`. The pointers are stored in the
// bound vertex array, so quadVAO must be bound. For slot 5, matrix column 3 starts at byte 5 * 64
// + 48 = 368. The quad's own corners are the same for every slot and stay put.
void GLSpriteRenderer::pointAttributesAt(int slot) {
  if (slot == attribute_base) {
    return;
  }
  // With a buffer bound, GL takes the byte offset in the form of a pointer.
  const auto offset = [slot](GLsizeiptr slot_bytes, GLsizeiptr column_bytes) {
    return reinterpret_cast<void*>(slot * slot_bytes + column_bytes);
  };
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, uvs_buffer));
  for (GLint column = 0; column < 3; ++column) {
    KIVO_GL(glVertexAttribPointer(static_cast<GLuint>(uvs_location + column), 4, GL_FLOAT, GL_FALSE,
                                  static_cast<GLsizei>(UV_BYTES),
                                  offset(UV_BYTES, column * 4 * sizeof(float))));
  }
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, colour_buffer));
  KIVO_GL(glVertexAttribPointer(static_cast<GLuint>(colour_location), 4, GL_FLOAT, GL_FALSE, 0,
                                offset(COLOUR_BYTES, 0)));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, model_matrix_buffer));
  for (GLint column = 0; column < 4; ++column) {
    KIVO_GL(glVertexAttribPointer(static_cast<GLuint>(matrix_location + column), 4, GL_FLOAT,
                                  GL_FALSE, static_cast<GLsizei>(MATRIX_BYTES),
                                  offset(MATRIX_BYTES, column * sizeof(glm::vec4))));
  }
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
  attribute_base = slot;
}

// GL does not read from a buffer mapped this way, so callers close the slots first. The read may
// wait for GL to finish earlier work.
void GLSpriteRenderer::readBack(unsigned int buffer, long offset, long bytes, void* out) {
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, buffer));
  KIVO_GL(glGetBufferSubData(GL_ARRAY_BUFFER, offset, bytes, out));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
}

// Reads a slot from wherever it lives: memory from in_buffer on, the GL buffer below it. Closing
// the slots is a side effect: the fill's later slots go to memory.
glm::mat4 GLSpriteRenderer::modelMatrix(int slot) {
  closeSlots();
  if (slot >= in_buffer) {
    return model_matrices[slot];
  }
  glm::mat4 m(0.0f);
  readBack(model_matrix_buffer, MATRIX_BYTES * slot, MATRIX_BYTES, &m);
  return m;
}

glm::vec4 GLSpriteRenderer::colour(int slot) {
  closeSlots();
  if (slot >= in_buffer) {
    return sprite_colours[slot];
  }
  glm::vec4 c(0.0f);
  readBack(colour_buffer, COLOUR_BYTES * slot, COLOUR_BYTES, &c);
  return c;
}

// A slot read back from GL lands in one shared array, so the next such call overwrites it; copy
// the values to compare two slots.
const float* GLSpriteRenderer::slotUVs(int slot) {
  closeSlots();
  if (slot >= in_buffer) {
    return &uvs[slot * UVS_PER_QUAD];
  }
  readBack(uvs_buffer, UV_BYTES * slot, UV_BYTES, inspected_uvs);
  return inspected_uvs;
}

bool GLSpriteRenderer::bindProgram(unsigned int wanted) {
  if (bindings.program == wanted) {
    return true;
  }
  // The twin is kept outside the shader list, so it has to be picked here by its id. An unknown id
  // leaves the current binding as it was.
  SHADER_LIB::GLShader* program =
      wanted == sprites_only_shader ? sprites_only.get() : findProgram(wanted);
  if (program == nullptr) {
    return false;
  }
  program->use();
  bindings.program = wanted;
  return true;
}

// Chooses the twin when the default program is requested and no slot in the range is marked as a
// shape. With a mark at slot 4 alone, slots 0 to 3 draw with the twin, while a range from 0 to 9
// takes the full program.
unsigned int GLSpriteRenderer::programFor(const RenderBatch& range) const {
  if (requested_shader != default_shader || sprites_only_shader == 0) {
    return requested_shader;
  }
  // A fill without shapes skips the scan.
  if (shape_slots > 0) {
    for (int slot = range.start_idx; slot < range.start_idx + range.count; ++slot) {
      if (shape_at[slot] != 0) {
        return default_shader;
      }
    }
  }
  return sprites_only_shader;
}

void GLSpriteRenderer::emptyBuffers() {
  if (shape_slots > 0) {
    // Clears the marks of the slots in use, so it has to run before buffer_usage_count, which
    // gives the length, is reset.
    std::memset(shape_at, 0, static_cast<size_t>(buffer_usage_count));
  }
  buffer_usage_count = 0;
  shape_slots = 0;
  // flush closes the mapping before it draws, so one still open here has not been drawn from and
  // can be written again from slot 0. Its storage is already new, so storage_renewed stays set.
  if (!slots_mapped) { // a mapping still open takes the next fill's slots
    slots_open = false;
    in_buffer = 0;
    storage_renewed = false;
  }
}

#ifdef __EMSCRIPTEN__
// OpenGL ES reads a texture back only through a framebuffer, and as RGBA;
// the texture's own channels are picked out of that.
std::unique_ptr<unsigned char[]> GLSpriteRenderer::getPixelData(GLTexture* texture) {
  // The caller owns the returned array; it is null for a missing texture or one that cannot be
  // read.
  if (texture == nullptr || texture->id == 0) {
    return nullptr;
  }
  const size_t width = texture->getWidth();
  const size_t height = texture->getHeight();
  const size_t channels = static_cast<size_t>(texture->getFormat());
  GLint old_framebuffer = 0;
  KIVO_GL(glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old_framebuffer));
  GLuint reader = 0;
  KIVO_GL(glGenFramebuffers(1, &reader));
  KIVO_GL(glBindFramebuffer(GL_FRAMEBUFFER, reader));
  KIVO_GL(
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->id, 0));
  std::unique_ptr<unsigned char[]> pixels;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    std::vector<unsigned char> rgba(width * height * 4);
    GLint old_alignment = 4;
    KIVO_GL(glGetIntegerv(GL_PACK_ALIGNMENT, &old_alignment));
    KIVO_GL(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    KIVO_GL(glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                         GL_UNSIGNED_BYTE, rgba.data()));
    KIVO_GL(glPixelStorei(GL_PACK_ALIGNMENT, old_alignment));
    pixels = std::make_unique<unsigned char[]>(width * height * channels);
    // Grey is stored spread over RGBA (GreyPixels.h): grey from red, opacity from alpha.
    const size_t grey_alpha[] = {0, 3};
    for (size_t texel = 0; texel < width * height; ++texel) {
      for (size_t channel = 0; channel < channels; ++channel) {
        // With two channels, texel 5 takes pixels[10] from rgba[20] and pixels[11] from rgba[23].
        // Other formats take their channels in order from the first.
        const size_t from = channels == 2 ? grey_alpha[channel] : channel;
        pixels[texel * channels + channel] = rgba[texel * 4 + from];
      }
    }
  } else {
    DebugPrinter() << "KIVO RENDERER error: getPixelData: the browser cannot read this texture back"
                   << std::endl;
  }
  // Runs after a failed read too, so the caller's framebuffer is bound again either way.
  KIVO_GL(glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old_framebuffer)));
  KIVO_GL(glDeleteFramebuffers(1, &reader));
  return pixels;
}
#else
std::unique_ptr<unsigned char[]> GLSpriteRenderer::getPixelData(GLTexture* texture) {
  if (texture == nullptr || texture->id == 0) {
    return nullptr;
  }
  // The unit is chosen before the guard is made, so that the guard and the bind below act on the
  // same unit. Unit 0 is left active.
  KIVO_GL(glActiveTexture(GL_TEXTURE0));
  ScopedTextureBinding keep_binding;
  KIVO_GL(glBindTexture(GL_TEXTURE_2D, texture->id));
  GLint width = 0;
  GLint height = 0;
  // The size comes from GL itself, since glGetTexImage writes the whole level and the array has to
  // hold all of it.
  KIVO_GL(glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width));
  KIVO_GL(glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height));
  const size_t channels = static_cast<size_t>(texture->getFormat());
  auto pixels = std::make_unique<unsigned char[]>(static_cast<size_t>(width) *
                                                  static_cast<size_t>(height) * channels);
  // Rows are read back tightly packed, matching the array's size.
  GLint old_alignment = 4;
  KIVO_GL(glGetIntegerv(GL_PACK_ALIGNMENT, &old_alignment));
  // An RGB row 3 texels wide is 9 bytes; with an alignment of 4 GL would pad it to 12 and write
  // past the array.
  KIVO_GL(glPixelStorei(GL_PACK_ALIGNMENT, 1));
  KIVO_GL(glGetTexImage(GL_TEXTURE_2D, 0, GLFormat(texture->getFormat()), GL_UNSIGNED_BYTE,
                        pixels.get()));
  KIVO_GL(glPixelStorei(GL_PACK_ALIGNMENT, old_alignment));
  return pixels;
}
#endif

} // namespace KIVO
