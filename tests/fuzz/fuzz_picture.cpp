// Picture bytes decoded as the texture cache decodes them, up to the point
// where the pixels would go to the GPU.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <zlib.h>

#include "Engine/ImageDecoder.h"

namespace {

void decodeAndTouch(const uint8_t* data, size_t size) {
  KIVO::DecodedImage image;
  if (!image.decode(data, size, KIVO::DecodedImage::MAX_SIDE)) {
    return;
  }
  const int side = KIVO::DecodedImage::MAX_SIDE;
  if (image.width() < 1 || image.height() < 1 || image.width() > side || image.height() > side ||
      image.channels() < 1 || image.channels() > 4 || image.pixels() == nullptr) {
    abort();
  }
  // Touch the first and last byte the upload would read.
  const size_t bytes = static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()) *
                       static_cast<size_t>(image.channels());
  volatile unsigned char ends = image.pixels()[0] ^ image.pixels()[bytes - 1];
  (void)ends;
}

// The decoder refuses a PNG chunk whose checksum does not match, and a
// mutation almost never keeps one matching: the PNG is decoded again with
// every checksum that fits in the file recomputed, so that the fuzzer gets
// past the checksums to the decoder.
std::string withChunkChecksums(const uint8_t* data, size_t size) {
  std::string png(reinterpret_cast<const char*>(data), size);
  size_t at = 8; // the signature
  while (size - at >= 12) {
    const size_t length = (size_t{data[at]} << 24) | (size_t{data[at + 1]} << 16) |
                          (size_t{data[at + 2]} << 8) | size_t{data[at + 3]};
    if (length > size - at - 12) {
      break;
    }
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), data + at + 4, static_cast<uInt>(4 + length));
    for (int i = 0; i < 4; ++i) {
      png[at + 8 + length + static_cast<size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
    }
    at += 12 + length;
  }
  return png;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  decodeAndTouch(data, size);
  if (KIVO::isPng(data, size)) {
    const std::string fixed = withChunkChecksums(data, size);
    decodeAndTouch(reinterpret_cast<const uint8_t*>(fixed.data()), fixed.size());
  }
  return 0;
}
