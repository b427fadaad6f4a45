/*
 * Keeps sprites and shapes in CPU-side slot arrays and draws a run of slots with one instanced
 * call. Filling and drawing are separate steps: a sprite is written straight into a slot, or kept
 * as a request and copied into one later; flush then uploads and draws the slots of one range, and
 * emptyBuffers frees them for reuse. The bound program and texture are tracked in two variables
 * passed in by reference, so flush can skip a bind whose id already matches. init has to succeed
 * before the first flush, because it makes the programs, the vertex array and the buffers that a
 * draw needs.
 */
#include "Engine/OpenGL/GLSpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <GL/glew.h>

#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/GLShader.h"
#include "Engine/OpenGL/GLShaderList.h"
#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/ScopedTextureBinding.h"
#include "Engine/OpenGL/SpriteSlot.h"
#include "Engine/OpenGL/Shaders/InstancingShaders.h"

namespace KIVO {

namespace {

// Two triangles of the unit quad; the UV pairs follow the same vertex order.
constexpr float QUAD_VERTICES[12] = {0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f};

// These sizes serve both as attribute strides and as upload sizes. A slot takes 16 bytes of
// colour, 48 of UVs and 64 of matrix, so 1000 slots need 16000, 48000 and 64000 bytes.
constexpr GLsizeiptr COLOUR_BYTES = sizeof(glm::vec4);                          // per slot
constexpr GLsizeiptr UV_BYTES = sizeof(float) * GLSpriteRenderer::UVS_PER_QUAD; // per slot
constexpr GLsizeiptr MATRIX_BYTES = sizeof(glm::mat4);                          // per slot
constexpr GLsizeiptr SLOTS = GLSpriteRenderer::MAX_BATCH_COUNT;

// Uploads `bytes` from `data` into a stream buffer whose old contents are
// discarded, so GL need not wait for earlier draws. Mapping it costs the
// driver less than re-specifying it and copying in (no new allocation per
// draw); re-specifying is the fallback if the map fails.
void orphanAndUpload(GLuint buffer, GLsizeiptr capacity, GLsizeiptr bytes, const void* data) {
  // Data lands at offset 0 of the buffer, whichever slot it came from. `bytes` must be above zero,
  // since GL refuses to map an empty range; flush ensures this by turning away empty batches.
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, buffer));
  void* mapped = nullptr;
  KIVO_GL(mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes,
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
  if (mapped != nullptr) {
    std::memcpy(mapped, data, static_cast<size_t>(bytes));
    KIVO_GL(glUnmapBuffer(GL_ARRAY_BUFFER));
  } else {
    // The store is allocated again at full capacity, not at `bytes`, so that a later and longer
    // run still fits when it is mapped.
    KIVO_GL(glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW));
    KIVO_GL(glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data));
  }
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
}

} // namespace

// Makes no GL call; the GL objects come from init. The two references must outlive the renderer,
// which reads and writes them on each draw.
GLSpriteRenderer::GLSpriteRenderer(unsigned int& shared_texture_ref,
                                   unsigned int& shared_shader_ref, GLShaderList& programs)
    : shader_list(programs), current_loaded_texture(shared_texture_ref),
      current_loaded_shader(shared_shader_ref) {}

GLSpriteRenderer::~GLSpriteRenderer() {
  releaseBuffers();
}

void GLSpriteRenderer::releaseBuffers() {
  // init generates the four buffers together, so a non-zero vertex_buffer stands for all of them.
  // The names are zeroed afterwards, which makes a second call harmless to objects that have since
  // taken the same names.
  const GLuint buffers[] = {vertex_buffer, uvs_buffer, colour_buffer, model_matrix_buffer};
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
  // The twin program is gone, so programCurrent must accept the requested id alone.
  requested_twin = requested_shader;
}

SHADER_LIB::GLShader* GLSpriteRenderer::initShader(const std::string& fragment_shader) {
  // Room is checked before compiling, so a full list costs no compile and leaves no program
  // without an owner.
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

bool GLSpriteRenderer::init() {
  SHADER_LIB::GLShader* shader = initShader(fs_instancing);
  if (shader == nullptr) {
    return false;
  }
  // default_shader has to be known before setRequestedShader runs below, as that compares against
  // it to decide whether the twin applies.
  requested_shader = static_cast<unsigned int>(shader->getShaderID());
  default_shader = requested_shader;
  // Without the twin every draw takes the full program: slower, same pixels.
  sprites_only = std::make_unique<SHADER_LIB::GLShader>();
  if (sprites_only->compile(vs_instancing, fs_instancing_sprites, nullptr)) {
    sprites_only_shader = static_cast<unsigned int>(sprites_only->getShaderID());
  } else {
    sprites_only.reset();
  }
  // Called again now that the twin's id is settled: requested_twin becomes the twin, or the
  // built-in program itself if the twin did not compile.
  setRequestedShader(requested_shader);
  const unsigned char white_texel[4] = {255, 255, 255, 255};
  white = std::make_unique<GLTexture>(1, 1);
  white->upload(1, 1, Texture2D::RGBA, white_texel);
  white_texture_id = white->id;
  shader->use();
  // The shared record must follow each direct use() call, or bindProgram would later skip a bind
  // that is needed.
  current_loaded_shader = requested_shader;

  KIVO_GL(glGenVertexArrays(1, &quadVAO));
  KIVO_GL(glBindVertexArray(quadVAO));

  const GLint position_loc = shader->getLocation("position");
  const GLint uvs_loc = shader->getLocation("uvs");
  const GLint colour_loc = shader->getLocation("colour");
  const GLint matrix_loc = shader->getLocation("model_matrix");

  KIVO_GL(glGenBuffers(1, &vertex_buffer));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer));
  KIVO_GL(glBufferData(GL_ARRAY_BUFFER, sizeof(QUAD_VERTICES), QUAD_VERTICES, GL_STATIC_DRAW));
  KIVO_GL(glEnableVertexAttribArray(position_loc));
  // An attribute pointer remembers the array buffer bound at the time of the call, so each buffer
  // below is bound before its pointers are set. This attribute has no divisor and advances per
  // vertex, giving the six corners of the quad.
  KIVO_GL(glVertexAttribPointer(position_loc, 2, GL_FLOAT, GL_FALSE, 0, nullptr));

  // Six UV pairs per instance, as three vec4 columns of one mat3x4 attribute.
  KIVO_GL(glGenBuffers(1, &uvs_buffer));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, uvs_buffer));
  KIVO_GL(glBufferData(GL_ARRAY_BUFFER, UV_BYTES * SLOTS, nullptr, GL_STREAM_DRAW));
  // The columns start at bytes 0, 16 and 32 of a 48-byte slot. The divisor of 1 makes all six
  // vertices of an instance see the same three columns.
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
  // A mat4 attribute takes four consecutive locations, one per column, here at bytes 0, 16, 32 and
  // 48 of each 64-byte matrix.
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

RenderBatch GLSpriteRenderer::createRenderBatch(const GLSprite& sprite) {
  const int slot = writeSprite(sprite);
  // Without a texture or a free slot the caller gets an empty batch, which flush ignores.
  if (slot < 0) {
    return RenderBatch{buffer_usage_count, 0, 0, glm::vec3(1.0f), RenderBatch::SPRITE};
  }
  RenderBatch batch;
  batch.start_idx = slot;
  batch.count = 1;
  batch.texture_id = sprite.texture->id;
  batch.render_type = RenderBatch::SPRITE;
  return batch;
}

FutureRenderBatch GLSpriteRenderer::createFutureRenderBatch(const GLSprite& sprite) const {
  FutureRenderBatch future(FutureRenderBatch::SPRITE);
  writeFutureRenderBatch(sprite, future);
  return future;
}

void GLSpriteRenderer::writeFutureRenderBatch(const GLSprite& sprite,
                                              FutureRenderBatch& out) const {
  static_assert(UVS_PER_QUAD <= FutureRenderBatch::VertexData::INLINE_FLOATS,
                "a sprite's UVs must fit inside its request");
  const GLTexture* texture = sprite.texture;
  if (texture == nullptr) {
    return;
  }
  // The finished matrix, colour and UVs are stored, not the sprite, so later changes to the sprite
  // do not reach a held request.
  generateMatrixData(sprite, out.model_matrix);
  generateColourData(sprite, out.render_colour);
  generateUvData(sprite, *texture, out.vertex_data.useInline());
  out.vertex_data_count = UVS_PER_QUAD;
  out.texture_id = texture->id;
  // `out` may be a reused request that last held a shape, so the flag is cleared explicitly; a
  // sprite has to be drawn with its own texture.
  out.any_texture = false;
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

void GLSpriteRenderer::flush(const RenderBatch& range) {
  // The range must lie inside the slot arrays: start 990 with count 10 ends at 1000 and is drawn,
  // while count 11 is refused.
  if (range.count <= 0 || range.start_idx < 0 || range.start_idx + range.count > MAX_BATCH_COUNT) {
    return;
  }
  if (!bindProgram(programFor(range))) {
    return;
  }
  KIVO_GL(glBindVertexArray(quadVAO));
  if (current_loaded_texture != range.texture_id) {
    KIVO_GL(glBindTexture(GL_TEXTURE_2D, range.texture_id));
    current_loaded_texture = range.texture_id;
  }

  // The run is copied to the front of each buffer, so instance 0 is the batch's first slot and the
  // draw needs no instance offset. For start 200 and count 50, colours 200 to 249 go to bytes 0 to
  // 799, and the UVs are read from float 2400 on.
  const GLsizeiptr first = range.start_idx;
  const GLsizeiptr count = range.count;
  orphanAndUpload(colour_buffer, COLOUR_BYTES * SLOTS, COLOUR_BYTES * count,
                  &sprite_colours[first]);
  orphanAndUpload(uvs_buffer, UV_BYTES * SLOTS, UV_BYTES * count, &uvs[first * UVS_PER_QUAD]);
  orphanAndUpload(model_matrix_buffer, MATRIX_BYTES * SLOTS, MATRIX_BYTES * count,
                  &model_matrices[first]);

  // The vertex array stays bound for the next draw (rebinding it makes the
  // driver check the arrays again); the frame's end unbinds it.
  KIVO_GL(glDrawArraysInstanced(GL_TRIANGLES, 0, 6, range.count));
}

bool GLSpriteRenderer::bindProgram(unsigned int wanted) {
  if (current_loaded_shader == wanted) {
    return true;
  }
  // The twin is not in the shader list, so its id has to be recognised before the list is
  // searched. When nothing is found, the shared record keeps naming the program that is still
  // bound.
  SHADER_LIB::GLShader* program =
      wanted == sprites_only_shader ? sprites_only.get() : findProgram(wanted);
  if (program == nullptr) {
    return false;
  }
  program->use();
  current_loaded_shader = wanted;
  return true;
}

unsigned int GLSpriteRenderer::programFor(const RenderBatch& range) const {
  // A custom program is used as requested; the twin stands in for the built-in program alone.
  if (requested_shader != default_shader || sprites_only_shader == 0) {
    return requested_shader;
  }
  // The count covers all slots in use, so a frame without shapes skips the scan. Otherwise a
  // single shape in the range is enough to need the full program.
  if (shape_slots > 0) {
    for (int slot = range.start_idx; slot < range.start_idx + range.count; ++slot) {
      if (model_matrices[slot][2][0] != SPRITE_SLOT) {
        return default_shader;
      }
    }
  }
  return sprites_only_shader;
}

void GLSpriteRenderer::emptyBuffers() {
  // The slot data stays in place and is overwritten from slot 0 on, so batches made earlier must
  // be drawn before this call.
  buffer_usage_count = 0;
  shape_slots = 0;
}

std::unique_ptr<unsigned char[]> GLSpriteRenderer::getPixelData(GLTexture* texture) {
  if (texture == nullptr || texture->id == 0) {
    return nullptr;
  }
  // The texture unit is chosen first, because the binding to be kept and the one made below both
  // belong to the active unit.
  KIVO_GL(glActiveTexture(GL_TEXTURE0));
  // The bind below is not entered in current_loaded_texture, so the earlier binding has to be back
  // when this function returns.
  ScopedTextureBinding keep_binding;
  KIVO_GL(glBindTexture(GL_TEXTURE_2D, texture->id));
  GLint width = 0;
  GLint height = 0;
  KIVO_GL(glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width));
  KIVO_GL(glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height));
  // The format's numeric value is used as the number of bytes per pixel.
  const size_t channels = static_cast<size_t>(texture->getFormat());
  auto pixels = std::make_unique<unsigned char[]>(static_cast<size_t>(width) *
                                                  static_cast<size_t>(height) * channels);
  // Rows are read back tightly packed, matching the array's size.
  GLint old_alignment = 4;
  KIVO_GL(glGetIntegerv(GL_PACK_ALIGNMENT, &old_alignment));
  // With an alignment of 4, a row of five 3-byte pixels would be padded from 15 to 16 bytes and
  // the read would run past the array. The setting is global GL state, so the old value is put
  // back afterwards.
  KIVO_GL(glPixelStorei(GL_PACK_ALIGNMENT, 1));
  KIVO_GL(glGetTexImage(GL_TEXTURE_2D, 0, GLFormat(texture->getFormat()), GL_UNSIGNED_BYTE,
                        pixels.get()));
  KIVO_GL(glPixelStorei(GL_PACK_ALIGNMENT, old_alignment));
  return pixels;
}

} // namespace KIVO
