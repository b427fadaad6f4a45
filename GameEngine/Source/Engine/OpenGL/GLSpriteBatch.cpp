#include "Engine/OpenGL/GLSpriteBatch.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include <GL/glew.h>

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLSpriteRenderer.h"
#include "Engine/OpenGL/GLTextRenderer.h"
#include "Engine/OpenGL/GLTexture.h"

namespace KIVO {

namespace {
// Enough for a frame of many textures without growing during play.
constexpr size_t RESERVED_BATCHES = 256;
constexpr size_t RESERVED_REQUESTS = 1024;
} // namespace

GLSpriteBatch::GLSpriteBatch(unsigned int& shared_texture_ref, unsigned int& shared_shader_ref)
    : current_loaded_shader(shared_shader_ref), current_loaded_texture(shared_texture_ref) {
  batches.reserve(RESERVED_BATCHES);
  future_batches.reserve(RESERVED_REQUESTS);
}

void GLSpriteBatch::begin() {
  KIVO_GL(glEnable(GL_BLEND));
  KIVO_GL(glBlendEquation(GL_FUNC_ADD));
  KIVO_GL(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
  KIVO_GL(glDisable(GL_DEPTH_TEST));
  KIVO_GL(glDisable(GL_CULL_FACE));
  KIVO_GL(glCullFace(GL_BACK));
  KIVO_GL(glFrontFace(GL_CCW));
  KIVO_GL(glActiveTexture(GL_TEXTURE0));
}

bool GLSpriteBatch::isSorting() const {
  return render_mode == TEXTURE || render_mode == BACK_TO_FRONT || render_mode == FRONT_TO_BACK;
}

void GLSpriteBatch::renderSprite(const Sprite& spr, float z_order) {
  if (sprite_renderer == nullptr) {
    return;
  }
  // An exact type test: a fraction of the cost of a dynamic_cast per sprite.
  const GLSprite* sprite =
      typeid(spr) == typeid(GLSprite) ? static_cast<const GLSprite*>(&spr) : nullptr;
  if (sprite == nullptr || sprite->texture == nullptr) {
    if (!reported_missing_texture) {
      DebugPrinter() << "ERROR::RENDERER: a sprite without a texture was not drawn" << std::endl;
      reported_missing_texture = true;
    }
    return;
  }

  // Another program is current (text was drawn, a pixel shader was picked, or
  // the frame just began): this sprite is drawn at once, whatever the mode.
  if (current_loaded_shader != sprite_renderer->getRequested_shader()) {
    if (sprite_renderer->isBufferFull(1)) {
      flush();
    }
    addRenderBatch(sprite_renderer->createRenderBatch(*sprite));
    flush();
    return;
  }

  switch (render_mode) {
  case DEFERRED:
    if ((!batches.empty() && batches.back().texture_id != sprite->texture->id) ||
        sprite_renderer->isBufferFull(1)) {
      flush();
    }
    addRenderBatch(sprite_renderer->createRenderBatch(*sprite));
    break;
  case IMMEDIATE:
    if (sprite_renderer->isBufferFull(1)) {
      flush();
    }
    addRenderBatch(sprite_renderer->createRenderBatch(*sprite));
    flush();
    break;
  default: {
    FutureRenderBatch future = sprite_renderer->createFutureRenderBatch(*sprite);
    future.z_order = z_order;
    future_batches.push_back(std::move(future));
    break;
  }
  }
}

void GLSpriteBatch::renderString(std::string str, int x, int y, float scale, const Colour& rgb,
                                 float z_order) {
  if (text_renderer == nullptr || !text_renderer->hasFont()) {
    return;
  }
  // A string the empty buffer cannot hold would never fit: draw what does.
  if (str.size() > static_cast<size_t>(GLTextRenderer::QUAD_LIMIT)) {
    DebugPrinter() << "ERROR::RENDERER: text of " << str.size() << " characters cut to "
                   << GLTextRenderer::QUAD_LIMIT << std::endl;
    str.resize(GLTextRenderer::QUAD_LIMIT);
  }
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  const glm::vec3 colour(rgb.r, rgb.g, rgb.b);

  switch (render_mode) {
  case DEFERRED:
    if ((!batches.empty() && batches.back().texture_id != text_renderer->activeAtlasTexture()) ||
        text_renderer->isBufferFull(static_cast<int>(str.size()))) {
      flush();
    }
    addRenderBatch(text_renderer->renderText(std::move(str), fx, fy, scale, colour));
    break;
  case IMMEDIATE:
    if (text_renderer->isBufferFull(static_cast<int>(str.size()))) {
      flush();
    }
    batches.push_back(text_renderer->renderText(std::move(str), fx, fy, scale, colour));
    flush();
    break;
  default: {
    FutureRenderBatch future =
        text_renderer->createFutureRenderBatch(std::move(str), fx, fy, scale, colour);
    future.z_order = z_order;
    future_batches.push_back(std::move(future));
    break;
  }
  }
}

void GLSpriteBatch::addRenderBatch(RenderBatch&& batch) {
  for (RenderBatch& existing : batches) {
    const bool same_texture = existing.texture_id == batch.texture_id;
    const bool same_colour =
        batch.render_type == RenderBatch::SPRITE || existing.colour == batch.colour;
    const bool continues = existing.start_idx + existing.count == batch.start_idx;
    if (same_texture && same_colour && continues) {
      existing.count += batch.count;
      return;
    }
  }
  batches.push_back(batch);
}

void GLSpriteBatch::sortFutures() {
  // Stable, so requests with equal keys keep the order they were made in.
  switch (render_mode) {
  case TEXTURE:
    std::stable_sort(future_batches.begin(), future_batches.end(),
                     [](const FutureRenderBatch& a, const FutureRenderBatch& b) {
                       return a.texture_id < b.texture_id;
                     });
    break;
  case FRONT_TO_BACK:
    std::stable_sort(future_batches.begin(), future_batches.end(),
                     [](const FutureRenderBatch& a, const FutureRenderBatch& b) {
                       return a.z_order < b.z_order ||
                              (a.z_order == b.z_order && a.texture_id < b.texture_id);
                     });
    break;
  default:
    std::stable_sort(future_batches.begin(), future_batches.end(),
                     [](const FutureRenderBatch& a, const FutureRenderBatch& b) {
                       return a.z_order > b.z_order ||
                              (a.z_order == b.z_order && a.texture_id < b.texture_id);
                     });
    break;
  }
}

void GLSpriteBatch::removeBatches(RenderBatch::Type type) {
  batches.erase(std::remove_if(batches.begin(), batches.end(),
                               [type](const RenderBatch& b) { return b.render_type == type; }),
                batches.end());
}

void GLSpriteBatch::createBatchesFromFutures() {
  for (const FutureRenderBatch& future : future_batches) {
    if (future.render_type == FutureRenderBatch::SPRITE) {
      if (sprite_renderer == nullptr) {
        continue;
      }
      if (sprite_renderer->isBufferFull(1)) {
        flushBatches(RenderBatch::SPRITE);
        removeBatches(RenderBatch::SPRITE);
        sprite_renderer->emptyBuffers();
      }
      addRenderBatch(sprite_renderer->createRenderBatch(future));
    } else {
      if (text_renderer == nullptr) {
        continue;
      }
      const int quads = static_cast<int>(future.vertex_data_count * 0.25);
      if (text_renderer->isBufferFull(quads)) {
        flushBatches(RenderBatch::TEXT);
        removeBatches(RenderBatch::TEXT);
        text_renderer->empty();
      }
      addRenderBatch(text_renderer->createRenderBatch(future));
    }
  }
}

void GLSpriteBatch::flush() {
  if (isSorting()) {
    sortFutures();
    createBatchesFromFutures();
    future_batches.clear();
  }
  flushBatches(RenderBatch::INVALID);
  if (sprite_renderer != nullptr) {
    sprite_renderer->emptyBuffers();
  }
  if (text_renderer != nullptr) {
    text_renderer->empty();
  }
  batches.clear();
}

void GLSpriteBatch::flushBatches(RenderBatch::Type type) {
  for (const RenderBatch& batch : batches) {
    if (type != RenderBatch::INVALID && type != batch.render_type) {
      continue;
    }
    if (batch.render_type == RenderBatch::TEXT && text_renderer != nullptr) {
      text_renderer->flush(batch);
    } else if (batch.render_type == RenderBatch::SPRITE && sprite_renderer != nullptr) {
      sprite_renderer->flush(batch);
    } else if (batch.render_type != RenderBatch::TEXT && batch.render_type != RenderBatch::SPRITE) {
      throw std::runtime_error("unsupported render type");
    }
    ++current_draw_count;
  }
}

void GLSpriteBatch::end() {
  flush();
  KIVO_GL(glBindTexture(GL_TEXTURE_2D, 0));
  current_loaded_texture = 0;
  current_loaded_shader = 0;
  KIVO_GL(glBindVertexArray(0));
  current_draw_count = 0;
}

void GLSpriteBatch::setSpriteMode(SpriteSortMode mode) {
  flush();
  render_mode = mode;
}

} // namespace KIVO
