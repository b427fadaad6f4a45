// Text layout against the built-in font: a position and a scale, then the
// string, all from the input. Each string is laid out both ways the renderer
// does it (straight into the shared buffer, and as a request kept for
// sorting that is copied in later).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "Engine/OpenGL/GLTextRenderer.h"
#include "GLContext.h"

namespace {
float takeFloat(const uint8_t*& data, size_t& size) {
  float value = 0.0f;
  if (size >= sizeof(value)) {
    std::memcpy(&value, data, sizeof(value));
    data += sizeof(value);
    size -= sizeof(value);
  }
  return value;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kivotest::glRenderer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KIVO::GLTextRenderer& text = *kivotest::glRenderer().getTextRenderer();
  const float x = takeFloat(data, size);
  const float y = takeFloat(data, size);
  const float scale = takeFloat(data, size);
  const std::string string(reinterpret_cast<const char*>(data), size);
  const glm::vec3 colour(1.0f, 1.0f, 1.0f);

  text.empty();
  try {
    const KIVO::RenderBatch direct = text.renderText(string, x, y, scale, colour);
    if (direct.count < 0 || static_cast<size_t>(direct.count) > string.size() * 4 ||
        direct.start_idx != 0 || text.vertexCount() != direct.count) {
      abort();
    }
    const KIVO::FutureRenderBatch future =
        text.createFutureRenderBatch(string, x, y, scale, colour);
    if (future.vertex_data_count != direct.count) {
      abort();
    }
    const KIVO::RenderBatch copied = text.createRenderBatch(future);
    if (copied.start_idx != direct.count || copied.count != direct.count ||
        std::memcmp(text.vertexData(), text.vertexData() + static_cast<size_t>(direct.count) * 4,
                    static_cast<size_t>(direct.count) * 4 * sizeof(float)) != 0) {
      abort(); // the same layout twice must give the same vertices
    }
  } catch (const std::runtime_error&) {
    // A string too long for the shared buffer is refused on purpose (a runtime error).
  }
  text.empty();
  return 0;
}
