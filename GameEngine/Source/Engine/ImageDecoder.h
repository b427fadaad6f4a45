#pragma once

#include <cstddef>
#include <string>

namespace KIVO {

// Whether the bytes start with the PNG signature.
bool isPng(const unsigned char* bytes, size_t length);

// What a walk over a PNG's chunks found, in the order checked per chunk.
enum class PngChunks {
  WHOLE,         // every chunk up to IEND fits and carries its checksum
  RUNS_PAST_END, // a chunk declares more bytes than the file has left
  BAD_CHECKSUM,  // a chunk's checksum does not match its type and data
  NO_END,        // the file ends before an IEND chunk
};

// Walks the chunks of a PNG (signature already checked) up to IEND; `end`
// receives the offset just past IEND when the walk gets there.
PngChunks walkPngChunks(const unsigned char* bytes, size_t length, size_t& end);

// Pixels decoded from a picture file: rows top first, `channels` bytes per
// pixel, tightly packed. Owns the pixels and frees them on every path.
class DecodedImage {
public:
  // Largest accepted side whatever the GPU allows, in pixels: 8192 x 8192 x 4
  // bytes is already 256 MiB decoded.
  static constexpr int MAX_SIDE = 8192;

  DecodedImage() = default;
  ~DecodedImage();
  DecodedImage(const DecodedImage&) = delete;
  DecodedImage& operator=(const DecodedImage&) = delete;

  // Reads the size from the header first and refuses, before any pixel is
  // decoded, a picture wider or taller than max_side (at most MAX_SIDE).
  // False with error() saying why; the previous pixels are dropped either way.
  bool decode(const unsigned char* bytes, size_t length, int max_side);

  const unsigned char* pixels() const { return data; }
  int width() const { return w; }
  int height() const { return h; }
  int channels() const { return c; }
  const std::string& error() const { return reason; }
  // The last refusal was for the picture's size, not for damaged data.
  bool tooLarge() const { return too_large; }

private:
  void release();

  unsigned char* data = nullptr;
  int w = 0; // pixels
  int h = 0; // pixels
  int c = 0; // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
  std::string reason;
  bool too_large = false;
};

} // namespace KIVO
