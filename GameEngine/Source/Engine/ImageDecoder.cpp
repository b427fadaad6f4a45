#include "Engine/ImageDecoder.h"

#include <algorithm>
#include <climits>
#include <cstring>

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

// Whether every chunk of a PNG up to its end marker lies inside the bytes.
// The decoder grows its buffer by the length a chunk declares before reading
// it, so a few hundred bytes could otherwise ask for gigabytes.
bool pngChunksFit(const unsigned char* bytes, size_t length) {
  size_t at = sizeof(PNG_SIGNATURE);
  while (length - at >= PNG_CHUNK_FRAME) {
    const size_t declared = (size_t{bytes[at]} << 24) | (size_t{bytes[at + 1]} << 16) |
                            (size_t{bytes[at + 2]} << 8) | size_t{bytes[at + 3]};
    if (declared > length - at - PNG_CHUNK_FRAME) {
      return false;
    }
    if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) {
      return true;
    }
    at += PNG_CHUNK_FRAME + declared;
  }
  return false;
}

bool isPng(const unsigned char* bytes, size_t length) {
  return length >= sizeof(PNG_SIGNATURE) &&
         std::memcmp(bytes, PNG_SIGNATURE, sizeof(PNG_SIGNATURE)) == 0;
}
} // namespace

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
  if (isPng(bytes, length) && !pngChunksFit(bytes, length)) {
    reason = "a chunk runs past the end of the file";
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
