#pragma once

// What a sprite puts into a slot of the sprite renderer (model matrix,
// colour, UV pairs), written out where the per-sprite paths can inline it:
// this runs once per sprite per frame.

#include <cmath>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLSpriteRenderer.h"
#include "Engine/OpenGL/GLTexture.h"

namespace KIVO {

// translate(position) * translate(centre) * rotate(angle) * translate(-centre)
// * scale(w*s, h*s), written out as the affine transform it is: a handful of
// multiplies instead of five 4x4 products.
inline void generateMatrixData(const Sprite& sprite, glm::mat4& m) {
  const float w = sprite.width() * sprite.scale();
  const float h = sprite.height() * sprite.scale();
  const float angle = sprite.rotationInRadians();
  if (angle == 0.0f) { // most sprites: scale and place, nothing to turn
    m[0] = glm::vec4(w, 0.0f, 0.0f, 0.0f);
    m[1] = glm::vec4(0.0f, h, 0.0f, 0.0f);
    m[2] = glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
    m[3] = glm::vec4(sprite.xPos(), sprite.yPos(), 0.0f, 1.0f);
    return;
  }
  float sin_a = 0.0f;
  float cos_a = 1.0f;
  ::sincosf(angle, &sin_a, &cos_a); // one call for both
  const float half_w = 0.5f * w;
  const float half_h = 0.5f * h;
  m[0] = glm::vec4(cos_a * w, sin_a * w, 0.0f, 0.0f);
  m[1] = glm::vec4(-sin_a * h, cos_a * h, 0.0f, 0.0f);
  m[2] = glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
  m[3] = glm::vec4(sprite.xPos() + half_w - cos_a * half_w + sin_a * half_h,
                   sprite.yPos() + half_h - sin_a * half_w - cos_a * half_h, 0.0f, 1.0f);
}

// Tint and opacity; the fragment stage multiplies the texel by it.
inline void generateColourData(const Sprite& sprite, glm::vec4& colour) {
  const Colour tint = sprite.colour();
  colour = glm::vec4(tint.r, tint.g, tint.b, sprite.opacity());
}

// Maps the quad's corners onto the source rectangle; flips mirror about the
// middle of the whole texture.
inline void generateUvData(const Sprite& sprite, const Texture2D& texture, float* out) {
  const float* src = sprite.srcRect();
  const float tex_w = static_cast<float>(texture.getWidth());
  const float tex_h = static_cast<float>(texture.getHeight());
  const float base_u = src[0] / tex_w;
  const float base_v = src[1] / tex_h;
  float u0 = base_u;
  float u1 = src[2] / tex_w + base_u;
  float v0 = base_v;
  float v1 = src[3] / tex_h + base_v;
  if (sprite.isFlippedOnX()) {
    u0 = 1.0f - u0;
    u1 = 1.0f - u1;
  }
  if (sprite.isFlippedOnY()) {
    v0 = 1.0f - v0;
    v1 = 1.0f - v1;
  }
  // Vertex order (0,1) (1,0) (0,0) (0,1) (1,1) (1,0).
  out[0] = u0;
  out[1] = v1;
  out[2] = u1;
  out[3] = v0;
  out[4] = u0;
  out[5] = v0;
  out[6] = u0;
  out[7] = v1;
  out[8] = u1;
  out[9] = v1;
  out[10] = u1;
  out[11] = v0;
}

// Always inlined: called once per sprite, and a call would cost as much as
// the unrotated matrix.
[[gnu::always_inline]] inline int GLSpriteRenderer::writeSprite(const GLSprite& sprite) {
  const int slot = buffer_usage_count;
  const GLTexture* texture = sprite.texture;
  if (slot >= MAX_BATCH_COUNT || texture == nullptr) {
    return -1;
  }
  openSlots();
  generateMatrixData(sprite, matrix_out[slot]);
  generateColourData(sprite, colour_out[slot]);
  generateUvData(sprite, *texture, &uv_out[slot * UVS_PER_QUAD]);
  buffer_usage_count = slot + 1;
  return slot;
}

// Inlined where sorting modes hold a sprite, for the same reason.
inline void GLSpriteRenderer::writeFutureRenderBatch(const GLSprite& sprite,
                                                     FutureRenderBatch& out) const {
  static_assert(UVS_PER_QUAD <= FutureRenderBatch::VertexData::INLINE_FLOATS,
                "a sprite's UVs must fit inside its request");
  const GLTexture* texture = sprite.texture;
  if (texture == nullptr) {
    return;
  }
  generateMatrixData(sprite, out.model_matrix);
  generateColourData(sprite, out.render_colour);
  generateUvData(sprite, *texture, out.vertex_data.useInline());
  out.vertex_data_count = UVS_PER_QUAD;
  out.texture_id = texture->id;
  out.any_texture = false;
}

} // namespace KIVO
