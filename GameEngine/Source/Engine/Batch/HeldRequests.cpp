#include "Engine/Batch/HeldRequests.h"

#include <memory>
#include <utility>

namespace KIVO {

namespace {
// Enough for a frame of many sprites without growing during play.
constexpr size_t RESERVED_REQUESTS = 1024;

// A least-significant-digit radix sort on the keys' low KEY_BITS bits (32 or
// 64): a few linear passes instead of a comparison sort's n log n, no
// allocation once `scratch` has grown, and stable, so equal keys keep their
// order. Each 32-bit half is cut into digits of 11, 11 and 10 bits: the
// counts fit the L1 cache, and a depth and a texture never share a digit, so
// digits that do not vary (a texture name's high bits) cost no pass.
template <int KEY_BITS, typename Entry>
void radixSort(std::vector<Entry>& entries, std::vector<Entry>& scratch) {
  constexpr int DIGITS = KEY_BITS / 32 * 3;
  constexpr int SHIFT[6] = {0, 11, 22, 32, 43, 54};
  constexpr uint64_t MASK[6] = {0x7ff, 0x7ff, 0x3ff, 0x7ff, 0x7ff, 0x3ff};
  const size_t n = entries.size();
  if (n < 2) {
    return;
  }
  scratch.resize(n);
  uint32_t counts[DIGITS][2048] = {};
  for (const Entry& e : entries) {
#pragma GCC unroll 6
    for (int d = 0; d < DIGITS; ++d) {
      ++counts[d][(e.key >> SHIFT[d]) & MASK[d]];
    }
  }
  Entry* from = entries.data();
  Entry* to = scratch.data();
  for (int d = 0; d < DIGITS; ++d) {
    uint32_t* count = counts[d];
    const int shift = SHIFT[d];
    const uint64_t mask = MASK[d];
    // A digit every key shares would leave the order as it is.
    if (count[(from[0].key >> shift) & mask] == n) {
      continue;
    }
    uint32_t offset = 0;
    for (uint64_t digit = 0; digit <= mask; ++digit) {
      const uint32_t c = count[digit];
      count[digit] = offset;
      offset += c;
    }
    for (size_t i = 0; i < n; ++i) {
      to[count[(from[i].key >> shift) & mask]++] = from[i];
    }
    std::swap(from, to);
  }
  if (from != entries.data()) {
    entries.swap(scratch);
  }
}
} // namespace

HeldRequests::HeldRequests() {
  requests.reserve(RESERVED_REQUESTS);
  entries.reserve(RESERVED_REQUESTS);
  scratch.reserve(RESERVED_REQUESTS);
}

void HeldRequests::sort(SpriteSortMode mode) {
  // TEXTURE keys are texture names alone.
  if (mode == TEXTURE) {
    radixSort<32>(entries, scratch);
  } else {
    radixSort<64>(entries, scratch);
  }
}

void HeldRequests::clear() {
  if (holding_heap) { // the spares keep nothing as large as a string's vertices
    for (size_t i = 0; i < entries.size(); ++i) {
      if (requests[i].render_type == FutureRenderBatch::TEXT) {
        requests[i].vertex_data = std::unique_ptr<float[]>();
      }
    }
    holding_heap = false;
  }
  entries.clear();
}

} // namespace KIVO
