#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Batch/FutureRenderBatch.h"
#include "Engine/Renderer.h"

namespace KIVO {

// The requests a sorting mode holds until the next flush, and their order.
// Requests are written in place and stay where they are; their sort keys are
// sorted. Flushed requests stay as spares that the next requests are written
// over, so holding a request neither builds nor frees one once the list has
// grown.
class HeldRequests {
public:
  HeldRequests();

  // The request to write the next one into; held once keep() is called.
  FutureRenderBatch& next() {
    const size_t held = entries.size();
    if (held == requests.size()) {
      requests.emplace_back(FutureRenderBatch::INVALID);
    }
    return requests[held];
  }
  // Holds the request next() gave, under `key` (see sortKey). `heap_vertices`:
  // it owns a heap array (a string's vertices), which clear() lets go.
  void keep(uint64_t key, bool heap_vertices) {
    entries.push_back(Entry{key, static_cast<uint32_t>(entries.size())});
    holding_heap |= heap_vertices;
  }

  // Puts the held requests in the mode's order. Stable: requests with equal
  // keys keep the order they were made in.
  void sort(SpriteSortMode mode);
  size_t size() const { return entries.size(); }
  // The i-th held request, in sorted order once sort() has run.
  const FutureRenderBatch& operator[](size_t i) const { return requests[entries[i].index]; }
  // Lets go of every held request; they stay as spares.
  void clear();
  // Requests built so far, held or spare.
  size_t built() const { return requests.size(); }

private:
  struct Entry {
    uint64_t key;
    uint32_t index; // in requests
  };

  // The first size() are held; the rest are spares.
  std::vector<FutureRenderBatch> requests;
  // One per held request; both keep their capacity from frame to frame.
  std::vector<Entry> entries;
  std::vector<Entry> scratch;
  bool holding_heap = false;
};

} // namespace KIVO
