#pragma once

#include <glm/vec3.hpp>

#include "Engine/Batch/FutureRenderBatch.h"
#include "Engine/Batch/RenderBatch.h"
#include "Engine/OpenGL/GLSpriteRenderer.h"
#include "Engine/OpenGL/GLTextRenderer.h"
#include "Engine/OpenGL/GLVertexBatch.h"

namespace KIVO {

// The sprite batch's drawers (sprites, text, triangles) as its policy
// (BatchQueue) sees them: held requests go to the drawer of their type,
// batches are drawn by it. Any drawer may be missing (before the renderer's init, after its exit):
// its requests are then dropped and its batches draw nothing.
class GLBatchDrawers {
public:
  void use(GLSpriteRenderer* sprites_, GLTextRenderer* text_) {
    sprites = sprites_;
    text = text_;
  }
  void useVertices(GLVertexBatch* vertices_) { vertices = vertices_; }
  GLSpriteRenderer* spriteRenderer() const { return sprites; }
  GLVertexBatch* vertexBatch() const { return vertices; }
  GLTextRenderer* textRenderer() const { return text; }

  bool full(const FutureRenderBatch& request) const {
    if (request.render_type == FutureRenderBatch::VERTEX) {
      return vertices != nullptr && vertices->full(request);
    }
    if (request.render_type != FutureRenderBatch::TEXT) {
      return sprites != nullptr && sprites->isBufferFull(1);
    }
    // One quad per four vertices.
    return text != nullptr &&
           text->isBufferFull(static_cast<int>(request.vertex_data_count * 0.25));
  }

  // A batch of count 0 when the drawer is missing.
  RenderBatch copy(const FutureRenderBatch& request) {
    if (request.render_type == FutureRenderBatch::VERTEX) {
      return vertices != nullptr ? vertices->copy(request)
                                 : RenderBatch{0, 0, 0, glm::vec3(1.0f), RenderBatch::VERTEX};
    }
    if (request.render_type != FutureRenderBatch::TEXT) {
      if (sprites == nullptr) {
        return RenderBatch{0, 0, 0, glm::vec3(1.0f), RenderBatch::SPRITE};
      }
      const int slot = sprites->copyToSlot(request);
      return RenderBatch{
          slot, 1, request.texture_id, glm::vec3(1.0f), RenderBatch::SPRITE, request.any_texture};
    }
    return text != nullptr ? text->createRenderBatch(request)
                           : RenderBatch{0, 0, 0, glm::vec3(1.0f), RenderBatch::TEXT};
  }

  void draw(const RenderBatch& batch) {
    if (batch.render_type == RenderBatch::VERTEX) {
      if (vertices != nullptr) {
        vertices->draw(batch);
      }
    } else if (batch.render_type == RenderBatch::TEXT) {
      if (text != nullptr) {
        text->flush(batch);
      }
    } else if (sprites != nullptr) {
      sprites->flush(batch);
    }
  }

  void empty(RenderBatch::Type type) {
    if (type == RenderBatch::VERTEX) {
      if (vertices != nullptr) {
        vertices->empty();
      }
    } else if (type == RenderBatch::TEXT) {
      if (text != nullptr) {
        text->empty();
      }
    } else if (sprites != nullptr) {
      sprites->emptyBuffers();
    }
  }

  void releaseHeld() {
    if (vertices != nullptr) {
      vertices->releaseHeld();
    }
  }

private:
  GLSpriteRenderer* sprites = nullptr; // not owned
  GLVertexBatch* vertices = nullptr;   // not owned
  GLTextRenderer* text = nullptr;      // not owned
};

} // namespace KIVO
