#include "Engine/Batch/BatchList.h"

#include <algorithm>

namespace KIVO {

namespace {
// Enough for a frame of many textures without growing during play.
constexpr size_t RESERVED_BATCHES = 256;
} // namespace

BatchList::BatchList() {
  batches.reserve(RESERVED_BATCHES);
}

void BatchList::append(RenderBatch batch) {
  batches.push_back(batch);
}

void BatchList::remove(RenderBatch::Type type) {
  batches.erase(std::remove_if(batches.begin(), batches.end(),
                               [type](const RenderBatch& b) { return b.render_type == type; }),
                batches.end());
}

} // namespace KIVO
