#include "Engine/OpenGL/GLCheck.h"

#include "Engine/OpenGL/GLApi.h"

#include "Engine/DebugPrinter.h"

namespace KIVO {

namespace {
const char* errorName(GLenum error) {
  switch (error) {
  case GL_INVALID_ENUM:
    return "GL_INVALID_ENUM";
  case GL_INVALID_VALUE:
    return "GL_INVALID_VALUE";
  case GL_INVALID_OPERATION:
    return "GL_INVALID_OPERATION";
  case GL_INVALID_FRAMEBUFFER_OPERATION:
    return "GL_INVALID_FRAMEBUFFER_OPERATION";
  case GL_OUT_OF_MEMORY:
    return "GL_OUT_OF_MEMORY";
  default:
    return "unknown GL error";
  }
}

// glGetError keeps returning GL_CONTEXT_LOST-like codes forever on some
// drivers; a bound keeps the drain finite.
constexpr int MAX_DRAINED_ERRORS = 32;
} // namespace

int reportGLErrors(const char* call, const char* file, int line) {
  int found = 0;
  for (GLenum error = glGetError(); error != GL_NO_ERROR && found < MAX_DRAINED_ERRORS;
       error = glGetError()) {
    ++found;
    DebugPrinter() << "KIVO GL error: " << call << ": " << errorName(error) << " (0x" << std::hex
                   << error << std::dec << ") at " << file << ":" << line << std::endl;
  }
  return found;
}

} // namespace KIVO
