#pragma once

#include <cstdint>
#include <cstring>

#include "Engine/Renderer.h"

namespace KIVO {

// Whether the mode holds requests back and sorts them at the next flush.
inline bool isSortingMode(SpriteSortMode mode) {
  return mode == TEXTURE || mode == BACK_TO_FRONT || mode == FRONT_TO_BACK;
}

// Whether `mode` is one of the five modes.
inline bool isKnownMode(SpriteSortMode mode) {
  return mode == IMMEDIATE || mode == DEFERRED || isSortingMode(mode);
}

// An unsigned integer in the same order as the float (-0 and +0 alike).
inline uint32_t orderedBits(float value) {
  value += 0.0f; // -0 becomes +0
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  // Negative: every bit flipped; positive: the sign bit set.
  const uint32_t flip = static_cast<uint32_t>(-static_cast<int32_t>(bits >> 31)) | 0x80000000u;
  return bits ^ flip;
}

// A held request's place in the sorting mode's order, ascending: TEXTURE by
// texture (the key fits 32 bits); the depth modes by depth (descending for
// BACK_TO_FRONT), then texture.
inline uint64_t sortKey(SpriteSortMode mode, unsigned int texture_id, float z_order) {
  if (mode == TEXTURE) {
    return texture_id;
  }
  const uint32_t descending = mode == FRONT_TO_BACK ? 0u : ~0u;
  return static_cast<uint64_t>(orderedBits(z_order) ^ descending) << 32 | texture_id;
}

} // namespace KIVO
