#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "Engine/Batch/RenderBatch.h"

namespace KIVO {

// The batches waiting to be drawn, in draw order, and the one rule by which a
// new batch joins the last one instead of being drawn on its own.
class BatchList {
public:
  BatchList();

  // Whether a batch of this texture can share the last batch's: the same
  // texture, or a run of shapes (any_texture) on either side. True when
  // the list is empty.
  bool textureFits(unsigned int texture_id, bool any_texture) const {
    if (batches.empty()) {
      return true;
    }
    const RenderBatch& last = batches.back();
    return last.texture_id == texture_id || any_texture || last.any_texture;
  }

  // Whether `next` can be drawn by the same draw as `last`: one drawer, a
  // range that continues last's in that drawer's buffer, a texture that fits
  // and, for text, the same colour and opacity. Only the last batch is ever
  // continued: each drawer fills its buffer in creation order, and joining a
  // batch past another would draw the request before what was put after it.
  // `Batch` is a RenderBatch or a SlotBatch.
  template <class Batch> static bool joins(const RenderBatch& last, const Batch& next) {
    if (last.render_type != next.render_type || last.start_idx + last.count != next.start_idx ||
        !(last.texture_id == next.texture_id || last.any_texture || next.any_texture)) {
      return false;
    }
    if constexpr (std::is_same_v<Batch, RenderBatch>) {
      return next.render_type != RenderBatch::TEXT ||
             (last.colour == next.colour && last.opacity == next.opacity);
    }
    return true; // a slot of the sprites' drawer
  }

  // Appends `batch`, or adds it to the last batch when it joins it. A run of
  // shapes takes the texture of the first sprite that joins it.
  template <class Batch> void add(const Batch& batch) {
    if (!batches.empty()) {
      RenderBatch& last = batches.back();
      if (__builtin_expect(joins(last, batch), 1)) { // most requests continue a run
        if (last.any_texture) {
          last.texture_id = batch.texture_id;
          last.any_texture = batch.any_texture;
        }
        last.count += batch.count;
        return;
      }
    }
    append(batch);
  }

  // Drops every batch of that drawer (its buffer was drawn and emptied).
  void remove(RenderBatch::Type type);
  void clear() { batches.clear(); }

  bool empty() const { return batches.empty(); }
  size_t size() const { return batches.size(); }
  const RenderBatch& operator[](size_t i) const { return batches[i]; }
  const std::vector<RenderBatch>& items() const { return batches; }

private:
  // Out of line and by value: the batch is then built in memory only when
  // it is appended, not for every request that joins the last batch.
  void append(RenderBatch batch);

  std::vector<RenderBatch> batches;
};

} // namespace KIVO
