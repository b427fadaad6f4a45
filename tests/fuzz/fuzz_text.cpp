// Text layout against the built-in font: a position and a scale, then the
// string, all from the input. Each string is laid out both ways the renderer
// does it (straight into the shared buffer, and as a request kept for
// sorting that is copied in later), then, taken as UTF-8, measured and drawn
// through the calls a game makes, and typed into a text field.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "Engine/OpenGL/GLTextRenderer.h"
#include "Engine/TextField.h"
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

bool finite(const KIVO::TextSize& size) {
  return std::isfinite(size.width) && std::isfinite(size.height) && std::isfinite(size.baseline) &&
         size.width >= 0.0f && size.height >= 0.0f;
}

// A frame drawn costs as much as a few hundred layouts on the software
// rasteriser: one input in DRAW_EVERY is drawn, picked by a hash of its text
// (the fuzz bytes' own values lean to zeros and would pick too many).
constexpr uint32_t DRAW_EVERY = 32;

bool drawn(const std::string& string) {
  uint32_t hash = 2166136261u; // FNV-1a
  for (const char c : string) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return hash % DRAW_EVERY == 0;
}

// What a game does with the string: measure it in the active font (the
// older layout, scaled from the font's own size) and by the font's name (laid
// out at the size drawn), draw it in a frame of its own.
void measureAndDraw(KIVO::Renderer& renderer, const std::string& string, float x, float y,
                    float scale) {
  const KIVO::TextSize active = renderer.measureText(string, scale);
  const KIVO::TextSize named = renderer.measureText(string, scale, "default");
  if (!finite(active) || !finite(named)) {
    abort();
  }
  if (!drawn(string)) {
    return;
  }
  renderer.preRender();
  renderer.drawText(string, x, y, scale, KIVO::Colour(1.0f, 1.0f, 1.0f));
  renderer.postRender();
}

// The string typed into a field: refused whole, or taken with its caret
// between characters, every character reachable one step at a time.
void typeInto(const KIVO::Renderer& renderer, const std::string& string) {
  KIVO::TextField field(64);
  field.insert(string);
  if (field.caret() > field.text().size() || field.length() > 64) {
    abort();
  }
  field.moveHome();
  std::size_t steps = 0;
  while (field.moveRight()) {
    ++steps;
  }
  if (steps != field.length() || field.caret() != field.text().size() ||
      !std::isfinite(field.caretX(renderer, "default", 1.0f))) {
    abort();
  }
  while (field.backspace()) {
  }
  if (!field.text().empty() || field.length() != 0) {
    abort();
  }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  KIVO::GLRenderer& renderer = kivotest::glRenderer();
  // A fallback font, for the characters the built-in one has no glyph for:
  // every input below is then also shaped in a second face, across scripts.
  const char* const fallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!renderer.loadFont("fallback", fallback, 18) || !renderer.addFallbackFont("fallback")) {
    std::fprintf(stderr, "fuzz_text: cannot load the fallback font %s\n", fallback);
    std::abort();
  }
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
  measureAndDraw(kivotest::glRenderer(), string, x, y, scale);
  typeInto(kivotest::glRenderer(), string);
  return 0;
}
