#include "Engine/OpenGL/GLVersionProbe.h"

#include "Engine/OpenGL/GLContextCheck.h"

#include <cstdio>

#include "Engine/OpenGL/GLApi.h"
#include <GLFW/glfw3.h>

#include "Engine/DebugPrinter.h"

namespace KIVO {

void hintColourOnlyFramebuffer() {
  // Colour only: the engine never clears, tests or writes depth or stencil, and
  // their mere presence keeps software rasterisers off their fastest paths.
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
}

std::pair<int, int> leadingGLVersion(const char* version) {
  int major = 0;
  int minor = 0;
  if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2) {
    return {0, 0};
  }
  return {major, minor};
}

std::string offeredOpenGL() {
  struct Request {
    bool core;
    int major;
    int minor;
  };
  // A core request returns the newest core version the driver has.
  const Request requests[] = {{true, 3, 2}, {false, 1, 0}};
  for (const Request& request : requests) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    hintColourOnlyFramebuffer();
    if (request.core) {
      glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, request.major);
      glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, request.minor);
      glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
      glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    }
    GLFWwindow* probe = glfwCreateWindow(16, 16, "", nullptr, nullptr);
    if (probe == nullptr) {
      continue;
    }
    makeContextCurrent(probe);
    const auto version = leadingGLVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string offered = std::to_string(version.first) + "." + std::to_string(version.second);
    if (name != nullptr) {
      // "llvmpipe (LLVM 15.0.6, 256 bits)" is shown as "llvmpipe".
      const std::string full = name;
      offered += " (" + printable(full.substr(0, full.find(" ("))) + ")";
    }
    makeContextCurrent(nullptr);
    glfwDestroyWindow(probe);
    glfwDefaultWindowHints();
    return offered;
  }
  glfwDefaultWindowHints();
  return "";
}

void reportWindowFailure(const std::string& glfw_error) {
  const std::string offered = offeredOpenGL();
  const auto version = leadingGLVersion(offered.c_str());
  const bool too_old =
      offered.empty() || version < std::make_pair(REQUIRED_GL_MAJOR, REQUIRED_GL_MINOR);
  if (too_old) {
    DebugPrinter() << "KIVO RENDERER error: init: OpenGL " << REQUIRED_GL_MAJOR << "."
                   << REQUIRED_GL_MINOR << " core profile is required; this system offers "
                   << (offered.empty() ? "no OpenGL context at all" : offered)
                   << (offered.empty() && !glfw_error.empty() ? " (" + glfw_error + ")" : "")
                   << std::endl;
  } else {
    DebugPrinter() << "KIVO RENDERER error: init: cannot open the game window: " << glfw_error
                   << std::endl;
  }
}

} // namespace KIVO
