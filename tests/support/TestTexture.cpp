/*
 * Stores a size and, for channel counts from MONOCHROME to RGBA, the matching format; other counts
 * leave the format alone.
 */
#include "support/TestTexture.h"

namespace kivotest {
TestTexture::TestTexture(int width, int height, int channels) : KIVO::Texture2D(width, height) {
  if (channels >= KIVO::Texture2D::MONOCHROME && channels <= KIVO::Texture2D::RGBA) {
    setFormat(static_cast<Format>(channels));
  }
}

void TestTexture::setData(void* pixels) {
  data = pixels;
}

void* TestTexture::getData() {
  return data;
}
} // namespace kivotest
