#include "Engine/OpenGL/GLWindow.h"

#include <string>
#include <utility>

#include "Engine/OpenGL/GLApi.h"
#include <GLFW/glfw3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLContextCheck.h"
#include "Engine/OpenGL/GLVersionProbe.h"
#ifdef __EMSCRIPTEN__
#include "Engine/Web/BrowserPage.h"
#endif

namespace KIVO {

namespace {
constexpr int WINDOWED_POSITION = 50; // pixels from the desktop's corner

void reportGlfwError(int code, const char* description) {
  DebugPrinter() << "KIVO RENDERER error: GLFW: error " << code << ": "
                 << (description != nullptr ? description : "") << std::endl;
}
} // namespace

#ifdef __EMSCRIPTEN__
// In the browser the window is the page's canvas: it fills the page in every
// mode, has no monitor of its own and no title bar, and the page decides the
// size. Full screen needs a click of the player's own, which a game's call is not.
bool GLWindow::open(int width, int height, Renderer::WindowMode mode, bool) {
  glfwSetErrorCallback(reportGlfwError);
  glfw_started = glfwInit() == GLFW_TRUE;
  if (!glfw_started) {
    DebugPrinter() << "KIVO RENDERER error: init: cannot start the window system" << std::endl;
    return false;
  }
  if (mode != Renderer::WINDOWED) {
    DebugPrinter() << "KIVO RENDERER error: init: refused full screen: in a browser the game "
                      "fills the page instead"
                   << std::endl;
  }
  int page_w = 0;
  int page_h = 0;
  pageSize(page_w, page_h);
  desktop_res[0] = static_cast<unsigned int>(page_w > 0 ? page_w : width);
  desktop_res[1] = static_cast<unsigned int>(page_h > 0 ? page_h : height);
  window = glfwCreateWindow(width, height, "KIVO", nullptr, nullptr);
  if (window == nullptr) {
    DebugPrinter() << "KIVO RENDERER error: init: the browser gives no WebGL 2 context"
                   << std::endl;
    return false;
  }
  makeContextCurrent(window);
  glfwSetWindowUserPointer(window, this);
  glfwSetWindowSizeCallback(window, sizeCallback);
  glfwSetFramebufferSizeCallback(window, sizeCallback);
  fillPage([this](int, int) {
    if (resize_handler) {
      resize_handler();
    }
  });
  return true;
}

bool GLWindow::setMode(Renderer::WindowMode mode, int, int) {
  if (mode == Renderer::WINDOWED) {
    return true;
  }
  DebugPrinter() << "KIVO RENDERER error: setWindowedMode: refused: in a browser the game fills "
                    "the page instead"
                 << std::endl;
  return false;
}

void GLWindow::setTitle(const char* title) {
  if (window != nullptr && title != nullptr) {
    emscripten_set_window_title(title);
  }
}

void GLWindow::setResizable(bool) {}
#endif

GLWindow::~GLWindow() {
  close();
  if (glfw_started) {
    glfwTerminate();
  }
}

GLWindow* GLWindow::of(GLFWwindow* window) {
  return window != nullptr ? static_cast<GLWindow*>(glfwGetWindowUserPointer(window)) : nullptr;
}

void GLWindow::sizeCallback(GLFWwindow* window, int, int) {
  GLWindow* open = of(window);
  if (open != nullptr && open->resize_handler) {
    open->resize_handler();
  }
}

#ifndef __EMSCRIPTEN__
bool GLWindow::open(int width, int height, Renderer::WindowMode mode, bool resizable) {
  glfwSetErrorCallback(reportGlfwError);
  glfw_started = glfwInit() == GLFW_TRUE;
  if (!glfw_started) {
    DebugPrinter() << "KIVO RENDERER error: init: cannot start the window system (no display?)"
                   << std::endl;
    return false;
  }
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, REQUIRED_GL_MAJOR);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, REQUIRED_GL_MINOR);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
  hintColourOnlyFramebuffer();

  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* video_mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
  if (video_mode == nullptr) {
    DebugPrinter() << "KIVO RENDERER error: init: no monitor to open the game window on"
                   << std::endl;
    return false;
  }
  desktop_res[0] = static_cast<unsigned int>(video_mode->width);
  desktop_res[1] = static_cast<unsigned int>(video_mode->height);
  desktop_refresh = static_cast<unsigned int>(video_mode->refreshRate);

  int window_width = width;
  int window_height = height;
  GLFWmonitor* full_screen_on = nullptr;
  if (mode == Renderer::FULLSCREEN) {
    full_screen_on = monitor;
  } else if (mode == Renderer::BORDERLESS) {
    full_screen_on = monitor;
    window_width = static_cast<int>(desktop_res[0]);
    window_height = static_cast<int>(desktop_res[1]);
  }
  // While the window is made, GLFW's complaint is kept (GLFW holds the last
  // one per thread) for the one line that explains the failure instead of
  // being printed on its own.
  glfwGetError(nullptr);
  glfwSetErrorCallback(nullptr);
  window = glfwCreateWindow(window_width, window_height, "KIVO", full_screen_on, nullptr);
  if (window == nullptr) {
    const char* description = nullptr;
    glfwGetError(&description);
    const std::string glfw_error = description != nullptr ? description : "";
    reportWindowFailure(glfw_error);
    glfwSetErrorCallback(reportGlfwError);
    return false;
  }
  glfwSetErrorCallback(reportGlfwError);
  makeContextCurrent(window);
  glfwSetWindowUserPointer(window, this);
  glfwSetWindowSizeCallback(window, sizeCallback);
  glfwSetFramebufferSizeCallback(window, sizeCallback);
  return true;
}
#endif

bool GLWindow::openHeadless(int width, int height) {
  if (!off_screen.open(width, height)) {
    return false;
  }
  // Buffer swaps never wait here: there is no screen to wait for.
  swap_interval = 0;
  return true;
}

void GLWindow::makeCurrent() {
  if (off_screen.isOpen()) {
    off_screen.makeCurrent();
  } else {
    makeContextCurrent(window);
  }
}

void GLWindow::close() {
  input = nullptr;
  off_screen.close();
  if (window != nullptr) {
#ifdef __EMSCRIPTEN__
    stopFillingPage();
#endif
    glfwDestroyWindow(window);
    forgetCurrentContext();
    window = nullptr;
  }
}

void GLWindow::onResize(std::function<void()> handler) {
  resize_handler = std::move(handler);
}

#ifndef __EMSCRIPTEN__
bool GLWindow::setMode(Renderer::WindowMode mode, int width, int height) {
  if (window == nullptr) {
    return false;
  }
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* video_mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
  if (mode == Renderer::FULLSCREEN && video_mode != nullptr) {
    glfwSetWindowMonitor(window, monitor, 0, 0, width, height, video_mode->refreshRate);
  } else if (mode == Renderer::BORDERLESS && monitor != nullptr) {
    glfwSetWindowMonitor(window, monitor, 0, 0, static_cast<int>(desktop_res[0]),
                         static_cast<int>(desktop_res[1]), static_cast<int>(desktop_refresh));
  } else if (mode == Renderer::WINDOWED) {
    glfwSetWindowMonitor(window, nullptr, WINDOWED_POSITION, WINDOWED_POSITION, width, height,
                         GLFW_DONT_CARE);
  } else {
    return false;
  }
  return true;
}

void GLWindow::setTitle(const char* title) {
  if (window != nullptr && title != nullptr) {
    glfwSetWindowTitle(window, title);
  }
}

void GLWindow::setResizable(bool on) {
  if (window != nullptr) {
    glfwSetWindowAttrib(window, GLFW_RESIZABLE, on ? GLFW_TRUE : GLFW_FALSE);
  }
}
#endif

void GLWindow::setSwapInterval(int frames) {
  if (window != nullptr) {
    makeContextCurrent(window);
    glfwSwapInterval(frames);
    swap_interval = frames;
  }
}

void GLWindow::swapAndPoll() {
  if (off_screen.isOpen()) {
    off_screen.finishFrame();
    return;
  }
  if (window != nullptr) {
    glfwSwapBuffers(window);
  }
  glfwPollEvents();
}

bool GLWindow::shouldClose() const {
  if (off_screen.isOpen()) {
    return false; // nobody can ask an off-screen buffer to close
  }
  return window == nullptr || glfwWindowShouldClose(window) != 0;
}

void GLWindow::sizes(int& window_w, int& window_h, int& framebuffer_w, int& framebuffer_h) const {
  window_w = window_h = framebuffer_w = framebuffer_h = 0;
  if (off_screen.isOpen()) {
    window_w = framebuffer_w = off_screen.width();
    window_h = framebuffer_h = off_screen.height();
  } else if (window != nullptr) {
    glfwGetWindowSize(window, &window_w, &window_h);
    glfwGetFramebufferSize(window, &framebuffer_w, &framebuffer_h);
  }
}

} // namespace KIVO
