// Font bytes loaded from memory at a size taken from the input, then every
// printable character laid out with the loaded face.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Engine/OpenGL/GLTextRenderer.h"
#include "GLContext.h"

namespace {
constexpr int MAX_PIXEL_SIZE = 48; // pixels; the game asks for 18

std::string printable() {
  std::string all;
  for (char c = 32; c < 127; ++c) {
    all += c;
  }
  return all + "\n" + all;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kivotest::glRenderer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) {
    return 0;
  }
  const int pixels = 1 + data[0] % MAX_PIXEL_SIZE;
  KIVO::GLBindings bindings;
  KIVO::GLTextRenderer text(bindings);
  const int id =
      text.loadFontFromMem("fuzz", data + 1, static_cast<unsigned int>(size - 1), pixels);
  if (id < 0) {
    return 0;
  }
  text.setFont(id);
  const std::string all = printable();
  const KIVO::RenderBatch batch = text.renderText(all, 0.0f, 0.0f, 1.0f, glm::vec3(1.0f));
  if (batch.count < 0 || static_cast<size_t>(batch.count) > all.size() * 4) {
    abort();
  }
  return 0;
}
