#pragma once

#include <functional>

#include "Engine/OpenGL/GLHeadless.h"
#include "Engine/Renderer.h"

struct GLFWwindow;

namespace KIVO {

class GLInput;

// The game's GLFW window and the window system under it: opening it with an
// OpenGL 4.1 core context, its title, modes, resizability, swap interval and
// size callbacks, presenting and polling. The window's user pointer is this
// object's: a callback finds the window through of(), and the window's
// input through the window.
class GLWindow {
public:
  GLWindow() = default;
  // Closes the window and stops the window system it started.
  ~GLWindow();
  GLWindow(const GLWindow&) = delete;
  GLWindow& operator=(const GLWindow&) = delete;

  // Starts the window system and opens a width x height window in `mode`,
  // its context current on this thread; false, with one log line, when
  // either cannot be done.
  bool open(int width, int height, Renderer::WindowMode mode, bool resizable);
  // Opens no window and starts no window system: an off-screen OpenGL
  // context with a width x height framebuffer (see GLHeadless); false, with
  // one log line, when it cannot.
  bool openHeadless(int width, int height);
  bool isHeadless() const { return off_screen.isOpen(); }
  // A window or a headless context is open.
  bool isOpen() const { return window != nullptr || off_screen.isOpen(); }
  // Makes the window's (or the headless) context current on this thread.
  void makeCurrent();
  // Destroys the window; the context's objects must be gone already.
  void close();
  // Called whenever the window or its framebuffer changes size.
  void onResize(std::function<void()> handler);

  // Full screen at width x height, borderless over the desktop, or windowed
  // at width x height; false, changing nothing, when there is no monitor.
  bool setMode(Renderer::WindowMode mode, int width, int height);
  void setTitle(const char* title);
  void setResizable(bool on);
  // Buffer swaps wait for this many screen refreshes (0: uncapped).
  void setSwapInterval(int frames);
  int swapInterval() const { return swap_interval; }
  // Presents the frame, then delivers the window system's events; headless,
  // finishes the frame.
  void swapAndPoll();
  bool shouldClose() const;
  // The window's size in screen units and its framebuffer's in pixels.
  void sizes(int& window_w, int& window_h, int& framebuffer_w, int& framebuffer_h) const;

  GLFWwindow* handle() const { return window; }

  // The GLWindow that opened `window` (null for null).
  static GLWindow* of(GLFWwindow* window);
  // The input that hears this window's events (null: none). GLInput sets
  // it when it attaches and clears it when it goes; closing clears it too.
  void attachInput(GLInput* listener) { input = listener; }
  GLInput* attachedInput() const { return input; }

private:
  static void sizeCallback(GLFWwindow* window, int width, int height);

  GLFWwindow* window = nullptr;
  GLHeadless off_screen; // open instead of the window in headless mode
  bool glfw_started = false;
  unsigned int desktop_res[2] = {0, 0}; // pixels
  unsigned int desktop_refresh = 60;    // Hz
  int swap_interval = 0;                // screen refreshes per buffer swap
  std::function<void()> resize_handler;
  GLInput* input = nullptr; // not owned
};

} // namespace KIVO
