#pragma once

#include "Engine/Texture.h"

namespace kivotest {
// A texture that knows only its size and channel count, read from an
// image file's header. Holds no pixels.
class TestTexture : public KIVO::Texture2D {
public:
  TestTexture(int width, int height, int channels);

  // Keeps the pointer so a test can see what was handed over; not copied.
  void setData(void* data) override;
  // The pointer last given to setData, or null.
  void* getData() override;

private:
  void* data = nullptr;
};
} // namespace kivotest
