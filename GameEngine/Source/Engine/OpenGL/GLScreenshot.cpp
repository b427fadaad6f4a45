#include "Engine/OpenGL/GLScreenshot.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <ios>

#include "Engine/OpenGL/GLApi.h"

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/ScreenshotWriter.h"

namespace KIVO {

namespace {
// KIVO_SCREENSHOT_HASH=1: a screenshot logs its pixels' hash instead of
// writing a file, so a replay can be checked frame by frame at full speed.
bool hashOnly() {
  static const bool on = [] {
    const char* value = std::getenv("KIVO_SCREENSHOT_HASH");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return on;
}
} // namespace

bool GLScreenshot::save(int width, int height) {
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * static_cast<size_t>(height));
  GLint read_buffer = GL_BACK;
  GLint pack_alignment = 4;
  KIVO_GL(glGetIntegerv(GL_READ_BUFFER, &read_buffer));
  KIVO_GL(glGetIntegerv(GL_PACK_ALIGNMENT, &pack_alignment));
  while (glGetError() != GL_NO_ERROR) {
  } // older errors belong to other calls
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  const GLenum error = glGetError();
  KIVO_GL(glPixelStorei(GL_PACK_ALIGNMENT, pack_alignment));
  KIVO_GL(glReadBuffer(static_cast<GLenum>(read_buffer)));
  if (error != GL_NO_ERROR) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: reading the frame failed (GL error 0x"
                   << std::hex << error << ")" << std::endl;
    return false;
  }
  // GL's rows run bottom-up and carry alpha; the picture's run top-down without.
  rgb.resize(static_cast<size_t>(width) * 3 * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const unsigned char* from = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
    unsigned char* to = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    for (int x = 0; x < width; ++x) {
      to[x * 3] = from[x * 4];
      to[x * 3 + 1] = from[x * 4 + 1];
      to[x * 3 + 2] = from[x * 4 + 2];
    }
  }
  if (hashOnly()) {
    DebugPrinter() << "KIVO RENDERER info: saveScreenshot: hash " << std::hex << std::setw(16)
                   << std::setfill('0') << screenshotHash(rgb.data(), rgb.size()) << std::dec
                   << " (" << width << "x" << height << ")" << std::endl;
    return true;
  }
  return writeScreenshot(rgb.data(), width, height);
}

} // namespace KIVO
