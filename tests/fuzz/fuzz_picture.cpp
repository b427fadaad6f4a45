// Picture bytes decoded as the texture cache decodes them, up to the point
// where the pixels would go to the GPU.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Engine/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KIVO::DecodedImage image;
  if (!image.decode(data, size, KIVO::DecodedImage::MAX_SIDE)) {
    return 0;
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
  return 0;
}
