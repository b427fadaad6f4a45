#pragma once

#include <string>

namespace KIVO {

// An OpenGL 4.1 core context with no window and no display server: Mesa's
// surfaceless EGL platform, with an off-screen colour buffer of the game's
// window size as framebuffer 0, so everything that draws to the window's
// back buffer (and reads it back for screenshots) draws here unchanged.
// EGL is loaded when a context is opened, not linked: a machine without it
// still runs games in a window.
class GLHeadless {
public:
  // The EGL library opened when none is named.
  static constexpr const char* EGL_LIBRARY = "libEGL.so.1";

  GLHeadless() = default;
  // Closes the context.
  ~GLHeadless();
  GLHeadless(const GLHeadless&) = delete;
  GLHeadless& operator=(const GLHeadless&) = delete;

  // Opens the context with a width x height framebuffer, current on this
  // thread; false, with one log line naming what failed, when it cannot.
  bool open(int width, int height, const char* egl_library = EGL_LIBRARY);
  // Releases the context and its framebuffer.
  void close();
  bool isOpen() const { return context != nullptr; }
  // Makes the context current on the calling thread again.
  bool makeCurrent();
  // Waits until the frame's drawing is done: the end of a frame, with no
  // buffer to present and no refresh to wait for.
  void finishFrame();
  int width() const { return buffer_width; }
  int height() const { return buffer_height; }

  // Whether a headless context can be opened here; `reason` gets the line
  // open would log when not. Creates and destroys one 16 x 16 context
  // without making it current: the calling thread's context stays as it was.
  static bool available(std::string& reason, const char* egl_library = EGL_LIBRARY);
  // True when the calling thread has a headless context current.
  static bool currentOnThisThread();

private:
  bool fail(std::string& reason, const std::string& what);
  bool start(int width, int height, const char* egl_library, std::string& reason);

  void* library = nullptr; // dlopen handle of EGL
  void* display = nullptr; // EGLDisplay
  void* context = nullptr; // EGLContext
  void* surface = nullptr; // EGLSurface: the off-screen colour buffer
  int buffer_width = 0;    // pixels
  int buffer_height = 0;   // pixels
};

} // namespace KIVO
