#pragma once

// Drawers and requests without a graphics API, for the batch's policy
// (Engine/Batch/BatchQueue.h): slots and text vertices are counted, every
// draw is recorded with the ids of the requests it draws.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "Engine/Batch/FutureRenderBatch.h"
#include "Engine/Batch/RenderBatch.h"

namespace kivotest {

using KIVO::FutureRenderBatch;
using KIVO::RenderBatch;

// One draw call: which drawer, the texture bound, the requests drawn (as ids,
// drawn[first] .. drawn[first + count - 1]).
struct Draw {
  RenderBatch::Type type;
  unsigned int texture;
  size_t first;
  size_t count;
};

// The two drawers' buffers and what was drawn from them.
struct FakeDevice {
  static constexpr int SLOTS = 8;           // sprite slots
  static constexpr int TEXT_QUADS = 8;      // text buffer, in quads
  static constexpr unsigned int ATLAS = 50; // the font atlas's texture

  FakeDevice() {
    slots.reserve(SLOTS);
    strings.reserve(TEXT_QUADS);
    draws.reserve(4096);
    drawn.reserve(65536);
  }

  // Forgets what was drawn (the buffers are the drawers').
  void clearLog() {
    draws.clear();
    drawn.clear();
  }
  // The ids drawn by draw `i`.
  std::vector<int> idsOf(size_t i) const {
    return std::vector<int>(drawn.begin() + static_cast<long>(draws[i].first),
                            drawn.begin() + static_cast<long>(draws[i].first + draws[i].count));
  }
  // Every id drawn so far, in draw order.
  const std::vector<int>& allDrawn() const { return drawn; }

  int writeSlot(int id) {
    slots.push_back(id);
    return static_cast<int>(slots.size()) - 1;
  }
  int writeString(int id, int quads) {
    const int first = text_vertices;
    strings.emplace_back(first, id);
    text_vertices += 4 * quads;
    return first;
  }

  std::vector<int> slots;                   // id per written sprite slot
  std::vector<std::pair<int, int>> strings; // first vertex and id per written string
  int text_vertices = 0;
  std::vector<Draw> draws;
  std::vector<int> drawn;
  int sprite_empties = 0;
};

class FakeDrawers {
public:
  explicit FakeDrawers(FakeDevice& device_) : device(&device_) {}

  bool full(const FutureRenderBatch& request) const {
    if (request.render_type == FutureRenderBatch::TEXT) {
      return device->text_vertices / 4 + request.vertex_data_count / 4 > FakeDevice::TEXT_QUADS;
    }
    return device->slots.size() >= static_cast<size_t>(FakeDevice::SLOTS);
  }

  RenderBatch copy(const FutureRenderBatch& request) {
    const int id = static_cast<int>(request.render_colour.a);
    if (request.render_type == FutureRenderBatch::TEXT) {
      const int first = device->writeString(id, request.vertex_data_count / 4);
      return RenderBatch{first, request.vertex_data_count, request.texture_id,
                         glm::vec3(request.render_colour), RenderBatch::TEXT};
    }
    return RenderBatch{device->writeSlot(id), 1,
                       request.texture_id,    glm::vec3(1.0f),
                       RenderBatch::SPRITE,   request.any_texture};
  }

  void draw(const RenderBatch& batch) {
    const size_t first = device->drawn.size();
    if (batch.render_type == RenderBatch::SPRITE) {
      for (int slot = batch.start_idx; slot < batch.start_idx + batch.count; ++slot) {
        device->drawn.push_back(device->slots[static_cast<size_t>(slot)]);
      }
    } else {
      for (const auto& string : device->strings) {
        if (string.first >= batch.start_idx && string.first < batch.start_idx + batch.count) {
          device->drawn.push_back(string.second);
        }
      }
    }
    device->draws.push_back(
        Draw{batch.render_type, batch.texture_id, first, device->drawn.size() - first});
  }

  void releaseHeld() {}

  void empty(RenderBatch::Type type) {
    if (type == RenderBatch::VERTEX) {
      return; // no triangles here
    }
    if (type == RenderBatch::TEXT) {
      device->strings.clear();
      device->text_vertices = 0;
    } else {
      device->slots.clear();
      ++device->sprite_empties;
    }
  }

private:
  FakeDevice* device;
};

// A sprite (or, with any_texture, a shape) request. Its id rides in the
// colour's alpha, which the fake drawers read back.
struct FakeSprite {
  static constexpr bool HEAP_VERTICES = false;
  FakeDevice& device;
  unsigned int texture_id;
  int id;
  bool any_texture = false;

  unsigned int texture() const { return texture_id; }
  bool anyTexture() const { return any_texture; }
  bool fits() const { return device.slots.size() < static_cast<size_t>(FakeDevice::SLOTS); }
  RenderBatch write() {
    return RenderBatch{device.writeSlot(id), 1,          texture_id, glm::vec3(1.0f),
                       RenderBatch::SPRITE,  any_texture};
  }
  void hold(FutureRenderBatch& out) {
    out.render_type = FutureRenderBatch::SPRITE;
    out.texture_id = texture_id;
    out.any_texture = any_texture;
    out.vertex_data.useInline();
    out.vertex_data_count = 12;
    out.render_colour = glm::vec4(1.0f, 1.0f, 1.0f, static_cast<float>(id));
  }
  // Shapes sort as texture 0.
  unsigned int sortTexture(const FutureRenderBatch& held) const {
    return any_texture ? 0u : held.texture_id;
  }
};

// A string of `quads` characters in `colour`, with the font atlas's texture.
struct FakeText {
  static constexpr bool HEAP_VERTICES = true;
  FakeDevice& device;
  int quads;
  int id;
  glm::vec3 colour{1.0f};

  unsigned int texture() const { return FakeDevice::ATLAS; }
  bool anyTexture() const { return false; }
  bool fits() const { return device.text_vertices / 4 + quads <= FakeDevice::TEXT_QUADS; }
  RenderBatch write() {
    return RenderBatch{device.writeString(id, quads), 4 * quads, FakeDevice::ATLAS, colour,
                       RenderBatch::TEXT};
  }
  void hold(FutureRenderBatch& out) {
    out = FutureRenderBatch(FutureRenderBatch::TEXT);
    out.texture_id = FakeDevice::ATLAS;
    out.vertex_data = std::make_unique<float[]>(static_cast<size_t>(16 * quads));
    out.vertex_data_count = 4 * quads;
    out.render_colour = glm::vec4(colour, static_cast<float>(id));
  }
  unsigned int sortTexture(const FutureRenderBatch& held) const { return held.texture_id; }
};

} // namespace kivotest
