#include "Engine/ImageDecoder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include <zlib.h>

// The one translation unit that holds the image decoder.
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace KIVO {

namespace {
constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t PNG_CHUNK_FRAME = 12; // length, type and checksum, 4 bytes each

uint32_t bigEndian(const unsigned char* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         uint32_t{bytes[3]};
}
} // namespace

bool isPng(const unsigned char* bytes, size_t length) {
  return bytes != nullptr && length >= sizeof(PNG_SIGNATURE) &&
         std::memcmp(bytes, PNG_SIGNATURE, sizeof(PNG_SIGNATURE)) == 0;
}

// The lengths are checked before anything else: the decoder grows its buffer
// by the length a chunk declares before reading it, so a few hundred bytes
// could otherwise ask for gigabytes.
PngChunks walkPngChunks(const unsigned char* bytes, size_t length, size_t& end) {
  size_t at = sizeof(PNG_SIGNATURE);
  while (length - at >= PNG_CHUNK_FRAME) {
    const size_t declared = bigEndian(bytes + at);
    if (declared > length - at - PNG_CHUNK_FRAME) {
      return PngChunks::RUNS_PAST_END;
    }
    // The checksum covers the type and the data.
    const unsigned char* type = bytes + at + 4;
    const uLong expected = bigEndian(type + 4 + declared);
    if (::crc32(::crc32(0L, Z_NULL, 0), type, static_cast<uInt>(4 + declared)) != expected) {
      return PngChunks::BAD_CHECKSUM;
    }
    at += PNG_CHUNK_FRAME + declared;
    if (std::memcmp(type, "IEND", 4) == 0) {
      end = at;
      return PngChunks::WHOLE;
    }
  }
  return PngChunks::NO_END;
}

DecodedImage::~DecodedImage() {
  release();
}

void DecodedImage::release() {
  stbi_image_free(data);
  data = nullptr;
  w = h = c = 0;
}

bool DecodedImage::decode(const unsigned char* bytes, size_t length, int max_side) {
  release();
  reason.clear();
  too_large = false;
  // stb_image takes an int length; larger files are not pictures we can use.
  if (bytes == nullptr || length == 0 || length > static_cast<size_t>(INT_MAX)) {
    reason = length == 0 ? "empty file" : "file too large";
    too_large = length != 0;
    return false;
  }
  const int size = static_cast<int>(length);
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_memory(bytes, size, &width, &height, &channels) == 0) {
    reason = stbi_failure_reason();
    return false;
  }
  const int limit = std::min(max_side, MAX_SIDE);
  if (width > limit || height > limit) {
    reason = std::to_string(width) + "x" + std::to_string(height) + " is larger than " +
             std::to_string(limit) + " pixels on a side";
    too_large = true;
    return false;
  }
  // A picture the engine loads is one its probe calls intact (Picture.h).
  size_t end = 0;
  switch (isPng(bytes, length) ? walkPngChunks(bytes, length, end) : PngChunks::WHOLE) {
  case PngChunks::WHOLE:
    break;
  case PngChunks::RUNS_PAST_END:
    reason = "a chunk runs past the end of the file";
    return false;
  case PngChunks::BAD_CHECKSUM:
    reason = "a chunk's checksum does not match";
    return false;
  case PngChunks::NO_END:
    reason = "the file ends before its last chunk";
    return false;
  }
  data = stbi_load_from_memory(bytes, size, &w, &h, &c, 0);
  if (data == nullptr) {
    reason = stbi_failure_reason();
    release();
    return false;
  }
  if (c < 1 || c > 4 || w <= 0 || h <= 0 || w > limit || h > limit) {
    reason = "unexpected picture layout";
    release();
    return false;
  }
  return true;
}

} // namespace KIVO
