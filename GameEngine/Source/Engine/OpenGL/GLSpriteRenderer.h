#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "Engine/Batch/FutureRenderBatch.h"
#include "Engine/Batch/RenderBatch.h"
#include "Engine/OpenGL/GLBindings.h"

namespace KIVO {

class GLShaderList;
class GLSprite;
class GLTexture;
namespace SHADER_LIB {
class GLShader;
}

// Draws sprites as instances of one unit quad. Each sprite fills one slot
// (model matrix, colour, six UV pairs); a run of slots sharing a texture is
// one instanced draw. When to draw is the sprite batch's decision.
class GLSpriteRenderer {
public:
  static constexpr int MAX_BATCH_COUNT = 1000; // slots
  static constexpr int UVS_PER_QUAD = 12;      // floats: six vertices, u and v each
  // What a slot holds, kept in its model matrix's unused third column (the
  // quad has no depth, so that column never moves a vertex): a sprite
  // samples its texture, a shape is solid white (a disc fades out at its
  // edge) times its colour. A shape therefore draws with any texture bound
  // and never breaks a run of sprites.
  static constexpr float SPRITE_SLOT = 0.0f;
  static constexpr float SOLID_SLOT = 1.0f;
  static constexpr float DISC_SLOT = 2.0f;

  // `bindings` is the renderer's record of what is bound; `programs` holds
  // the programs this renderer builds and draws with. Both must outlive it.
  GLSpriteRenderer(GLBindings& bindings, GLShaderList& programs);
  ~GLSpriteRenderer();
  GLSpriteRenderer(const GLSpriteRenderer&) = delete;
  GLSpriteRenderer& operator=(const GLSpriteRenderer&) = delete;

  // Builds the instancing program and the GL objects; false if the program fails.
  bool init();
  // Compiles the instancing vertex stage with `fragment_shader` and stores the
  // program in the shader list. Null when it fails to build or the list is
  // full (its size is fixed so that returned pointers stay valid).
  SHADER_LIB::GLShader* initShader(const std::string& fragment_shader);

  // Writes the sprite into the next free slot and returns it; -1 (nothing
  // written) without a texture or a free slot. Defined in SpriteSlot.h.
  inline int writeSprite(const GLSprite& sprite);
  // The same, as a batch of that one slot. Needs a texture and a free slot.
  RenderBatch createRenderBatch(const GLSprite& sprite);
  // The same data kept in a request instead of a slot.
  FutureRenderBatch createFutureRenderBatch(const GLSprite& sprite) const;
  // The same, written into a sprite request already in place (no move, no
  // allocation). A sprite without a texture leaves `out` as it is. Defined
  // in SpriteSlot.h.
  inline void writeFutureRenderBatch(const GLSprite& sprite, FutureRenderBatch& out) const;
  // Copies a sprite request into the next free slot. Needs a free slot.
  RenderBatch createRenderBatch(const FutureRenderBatch& future);
  // The same copy, returning the slot it filled (or -1 when none is free);
  // defined here so that the flush of sorted requests can inline it.
  int copyToSlot(const FutureRenderBatch& future) {
    const int slot = buffer_usage_count;
    if (slot >= MAX_BATCH_COUNT) {
      return -1;
    }
    openSlots();
    std::memcpy(&matrix_out[slot], &future.model_matrix, sizeof(glm::mat4));
    if (future.model_matrix[2][0] != SPRITE_SLOT) {
      markShape(slot);
    }
    std::memcpy(&colour_out[slot], &future.render_colour, sizeof(glm::vec4));
    float* slot_uvs = &uv_out[slot * UVS_PER_QUAD];
    if (future.vertex_data && future.vertex_data_count == UVS_PER_QUAD) {
      std::memcpy(slot_uvs, future.vertex_data.get(), sizeof(float) * UVS_PER_QUAD);
    } else if (future.vertex_data) {
      std::copy_n(future.vertex_data.get(), std::clamp(future.vertex_data_count, 0, UVS_PER_QUAD),
                  slot_uvs);
    }
    buffer_usage_count = slot + 1;
    return slot;
  }

  // Writes a shape into the next free slot and returns it (-1 when none is
  // free): the unit quad mapped to origin + u * edge_u + v * edge_v, in
  // `colour` (straight alpha). `kind` is SOLID_SLOT or DISC_SLOT.
  int writeShape(float kind, const float (&placement)[6], const glm::vec4& colour) {
    const int slot = buffer_usage_count;
    if (slot >= MAX_BATCH_COUNT) {
      return -1;
    }
    openSlots();
    shapeMatrix(kind, placement, matrix_out[slot]);
    markShape(slot);
    colour_out[slot] = colour;
    std::memcpy(&uv_out[slot * UVS_PER_QUAD], SHAPE_UVS, sizeof(SHAPE_UVS));
    buffer_usage_count = slot + 1;
    return slot;
  }
  // The same shape kept in a request (no allocation).
  void writeFutureShape(float kind, const float (&placement)[6], const glm::vec4& colour,
                        FutureRenderBatch& out) const {
    shapeMatrix(kind, placement, out.model_matrix);
    out.render_colour = colour;
    std::memcpy(out.vertex_data.useInline(), SHAPE_UVS, sizeof(SHAPE_UVS));
    out.vertex_data_count = UVS_PER_QUAD;
    out.texture_id = white_texture_id;
  }
  // Bound for a run of shapes only: a custom pixel shader then samples white.
  unsigned int whiteTexture() const { return white_texture_id; }
  // Whether the built-in program is requested: only it knows shapes from
  // sprites, so only under it may a shape join a run of sprites.
  bool shapesJoinAnyTexture() const { return requested_shader == default_shader; }

  // Draws the slots of one batch with one instanced draw call.
  void flush(const RenderBatch& range);
  // With n > 0: whether n more slots would not fit. With 0: whether no slot is free.
  // Asked once per sprite, so defined here where it can be inlined.
  bool isBufferFull(int additional_capacity_check) const {
    if (additional_capacity_check != 0) {
      return additional_capacity_check + buffer_usage_count > MAX_BATCH_COUNT;
    }
    return buffer_usage_count == MAX_BATCH_COUNT;
  }
  // Frees every slot. No GL call: buffers mapped for writing stay mapped for
  // the next slots.
  void emptyBuffers();

  // Level 0 of the texture read back in its own channel layout; null for no texture.
  std::unique_ptr<unsigned char[]> getPixelData(GLTexture* texture);

  unsigned int getRequested_shader() const { return requested_shader; }
  // Whether the program bound now is the one the requested program draws
  // with: under the built-in program, draws without shapes bind its
  // sprite-only twin, which counts as the same.
  bool programCurrent(unsigned int bound) const {
    return bound == requested_shader || bound == requested_twin;
  }
  void setRequestedShader(unsigned int shader_id) {
    requested_shader = shader_id;
    requested_twin =
        shader_id == default_shader && sprites_only_shader != 0 ? sprites_only_shader : shader_id;
  }

  // Whether a draw from a slot past the first starts there through the
  // context's base instance (on where the context has it) or by pointing
  // the per-instance attributes at it. Off only to test the second way.
  void useBaseInstance(bool on);
  bool usesBaseInstance() const { return use_base_instance; }

  int slotsInUse() const { return buffer_usage_count; }
  // Slot data, for inspection: read back from the GL buffers when the slot
  // was written into them. Slow, and the slots after it go through memory.
  glm::mat4 modelMatrix(int slot);
  glm::vec4 colour(int slot);
  const float* slotUVs(int slot);

private:
  // The quad's corners (u, v) in 0..1, in the sprites' vertex order: the
  // disc is drawn from them.
  static constexpr float SHAPE_UVS[UVS_PER_QUAD] = {0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                                                    0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f};

  // placement: origin x, y; u edge x, y; v edge x, y.
  static void shapeMatrix(float kind, const float (&p)[6], glm::mat4& m) {
    m[0] = glm::vec4(p[2], p[3], 0.0f, 0.0f);
    m[1] = glm::vec4(p[4], p[5], 0.0f, 0.0f);
    m[2] = glm::vec4(kind, 0.0f, 1.0f, 0.0f);
    m[3] = glm::vec4(p[0], p[1], 0.0f, 1.0f);
  }

  // Sets where this fill's slots go (see matrix_out); called before each
  // slot is written, so past a fill's first slot it is one test of a flag.
  void openSlots() {
    if (!slots_open) {
      openSlotsFirst();
    }
  }
  void openSlotsFirst();
  // Maps the three per-instance buffers whole for writing; false (nothing
  // mapped) when any map fails.
  bool mapSlots();
  // Unmaps the buffers if mapped: the slots written so far stay in them,
  // the rest of the fill is written to memory.
  void closeSlots();
  void pointAtMemory();
  // Copies slots [first, first + count) from memory into the buffers.
  void uploadSlots(int first, int count);
  // Makes instance 0 of the next draw read slot `slot` of the buffers.
  void pointAttributesAt(int slot);
  void markShape(int slot) {
    shape_at[slot] = 1;
    ++shape_slots;
  }
  // Reads `bytes` of `buffer` at `offset` back into `out`.
  void readBack(unsigned int buffer, long offset, long bytes, void* out);

  void releaseBuffers();
  // Binds the program with that id unless it is bound; false when there is none.
  bool bindProgram(unsigned int wanted);
  // The program that draws the slots of `range`.
  unsigned int programFor(const RenderBatch& range) const;
  SHADER_LIB::GLShader* findProgram(unsigned int id);

  GLShaderList& shader_list;        // not owned
  std::unique_ptr<GLTexture> white; // one opaque white texel
  unsigned int white_texture_id = 0;
  unsigned int default_shader = 0; // the built-in instancing program
  // The built-in program without the shape terms, for draws of sprites only;
  // kept out of the shader list, which counts the programs a game may add.
  std::unique_ptr<SHADER_LIB::GLShader> sprites_only;
  unsigned int sprites_only_shader = 0;
  // What else counts as the requested program bound: the built-in program's
  // sprite-only twin while the built-in program is requested.
  unsigned int requested_twin = 0;
  int shape_slots = 0; // slots in use that hold a shape

  unsigned int quadVAO = 0;
  unsigned int requested_shader = 0;
  unsigned int vertex_buffer = 0;
  unsigned int uvs_buffer = 0;
  unsigned int colour_buffer = 0;
  unsigned int model_matrix_buffer = 0;
  GLBindings& bindings; // not owned

  int uvs_location = -1; // first of the attribute's three columns
  int colour_location = -1;
  int matrix_location = -1; // first of four columns
  int attribute_base = 0;   // slot the per-instance attributes start at
  bool has_base_instance = false;
  bool use_base_instance = false;

  // Where the slots are written. While the buffers are mapped, straight into
  // them: the data is in place when drawn, with no copy per sprite. Otherwise
  // (mapping failed, or the fill was drawn or inspected before it ended)
  // into the arrays below, copied in when drawn.
  glm::mat4* matrix_out;
  glm::vec4* colour_out;
  float* uv_out;
  bool slots_open = false;      // the pointers are set for this fill
  bool slots_mapped = false;    // they point into the mapped buffers
  bool storage_renewed = false; // this fill has discarded the storage earlier fills drew from
  int in_buffer = 0;            // slots [0, in_buffer) of this fill are in the buffers

  glm::mat4 model_matrices[MAX_BATCH_COUNT];
  glm::vec4 sprite_colours[MAX_BATCH_COUNT];
  float uvs[MAX_BATCH_COUNT * UVS_PER_QUAD];
  unsigned char shape_at[MAX_BATCH_COUNT] = {}; // 1 where a slot holds a shape
  float inspected_uvs[UVS_PER_QUAD] = {};
  int buffer_usage_count = 0;
};

} // namespace KIVO
