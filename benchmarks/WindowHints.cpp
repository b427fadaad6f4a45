// --depth-stencil: the engine's window as it was before it asked for colour
// only, so that both windows can be measured with one build. The program's
// own definition of the window library's hint call comes first in symbol
// lookup; it passes every hint on, except that it puts back the library's
// default depth and stencil sizes (24 and 8 bits) when asked to.
#include "WindowHints.h"

#include <dlfcn.h>

#include <GLFW/glfw3.h>

namespace kivo_bench {
namespace {
bool with_depth_stencil = false;
}

void windowWithDepthStencil(bool on) {
  with_depth_stencil = on;
}
} // namespace kivo_bench

extern "C" void glfwWindowHint(int hint, int value) {
  using Hint = void (*)(int, int);
  static const Hint library = reinterpret_cast<Hint>(dlsym(RTLD_NEXT, "glfwWindowHint"));
  if (kivo_bench::with_depth_stencil) {
    if (hint == GLFW_DEPTH_BITS) {
      value = 24;
    } else if (hint == GLFW_STENCIL_BITS) {
      value = 8;
    }
  }
  library(hint, value);
}
