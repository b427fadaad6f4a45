#include "Engine/Picture.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include <stb_image.h>

#include "Engine/FileIO.h"
#include "Engine/ImageDecoder.h"

namespace KIVO {

namespace {
constexpr size_t IHDR_AT = 8;       // the first chunk, right after the signature
constexpr size_t IHDR_LENGTH = 13;  // bytes of data in the header chunk
constexpr size_t IHDR_DATA_AT = 16; // signature, chunk length and type
constexpr uint32_t INT_SIDE = INT_MAX;

uint32_t bigEndian(const unsigned char* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         uint32_t{bytes[3]};
}

// A PNG's size from its header chunk, whatever else the file holds; false
// when the first chunk is not a header.
bool pngHeaderSize(const unsigned char* bytes, size_t length, PictureInfo& info) {
  if (length < IHDR_DATA_AT + IHDR_LENGTH || bigEndian(bytes + IHDR_AT) != IHDR_LENGTH ||
      std::memcmp(bytes + IHDR_AT + 4, "IHDR", 4) != 0) {
    return false;
  }
  const uint32_t width = bigEndian(bytes + IHDR_DATA_AT);
  const uint32_t height = bigEndian(bytes + IHDR_DATA_AT + 4);
  // The format allows up to 2^31 - 1 on a side.
  if (width > INT_SIDE || height > INT_SIDE) {
    return false;
  }
  info.width = static_cast<int>(width);
  info.height = static_cast<int>(height);
  return true;
}

// Checksums and structure only: decoding every pixel would cost as much as
// loading the picture, and a file whose chunks all match their checksums
// holds what its writer wrote. stb still reads the header, so a size or
// layout it cannot decode is not called intact.
bool pngIntact(const unsigned char* bytes, size_t length) {
  size_t end = 0;
  if (walkPngChunks(bytes, length, end) != PngChunks::WHOLE || end != length ||
      length > static_cast<size_t>(INT_MAX)) {
    return false;
  }
  int width = 0;
  int height = 0;
  int channels = 0;
  return stbi_info_from_memory(bytes, static_cast<int>(length), &width, &height, &channels) != 0;
}
} // namespace

PictureInfo probePicture(const std::string& vfs_path) {
  PictureInfo info;
  FILEIO::File file;
  if (!file.open(vfs_path, FILEIO::File::READ)) {
    return info;
  }
  FILEIO::IOBuffer buffer = file.read();
  const unsigned char* bytes = buffer.as_unsigned_char();
  const size_t length = buffer.length;
  if (bytes == nullptr || length == 0) {
    return info;
  }
  info.readable = true;
  if (isPng(bytes, length)) {
    info.intact = pngHeaderSize(bytes, length, info) && pngIntact(bytes, length);
    return info;
  }
  DecodedImage image;
  info.intact = image.decode(bytes, length, DecodedImage::MAX_SIDE);
  if (info.intact) {
    info.width = image.width();
    info.height = image.height();
  } else if (length <= static_cast<size_t>(INT_MAX)) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(bytes, static_cast<int>(length), &width, &height, &channels) != 0) {
      info.width = width;
      info.height = height;
    }
  }
  return info;
}

} // namespace KIVO
