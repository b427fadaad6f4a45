#include "Engine/OpenGL/GLContextCheck.h"

#include <GLFW/glfw3.h>

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLHeadless.h"

namespace KIVO {

void makeContextCurrent(GLFWwindow* window) {
  glfwMakeContextCurrent(window);
  made_context_current = window != nullptr && glfwGetCurrentContext() == window;
}

void forgetCurrentContext() {
  made_context_current = false;
}

bool onGraphicsThreadAsked(const char* call) {
  return onGraphicsThread(call);
}

bool onGraphicsThread(const char* call, const std::string& path) {
  // Null on every thread but the one the renderer made its context current
  // on, and before the window exists. A headless context is asked first:
  // there the window system was never started.
  if (GLHeadless::currentOnThisThread() || glfwGetCurrentContext() != nullptr) {
    return true;
  }
  DebugPrinter out;
  out << "KIVO RENDERER error: " << call
      << ": refused: this thread does not hold the graphics context";
  if (!path.empty()) {
    out << " (" << printable(path) << ")";
  }
  out << std::endl;
  return false;
}

} // namespace KIVO
