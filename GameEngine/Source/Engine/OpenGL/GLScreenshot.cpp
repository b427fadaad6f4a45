#include "Engine/OpenGL/GLScreenshot.h"

#include <cstddef>
#include <ios>

#include "Engine/OpenGL/GLApi.h"

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/ScreenshotWriter.h"

namespace KIVO {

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
  return writeScreenshot(rgb.data(), width, height);
}

} // namespace KIVO
