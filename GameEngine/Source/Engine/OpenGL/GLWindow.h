#pragma once

#include <functional>
#include <vector>

#include "Engine/Renderer.h"

struct GLFWwindow;

namespace KIVO {

// The game's GLFW window and the window system under it: opening it with an
// OpenGL 4.1 core context, its title, modes, resizability, swap interval and
// size callbacks, presenting and polling.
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
  // Presents the frame, then delivers the window system's events.
  void swapAndPoll();
  bool shouldClose() const;
  // The window's size in screen units and its framebuffer's in pixels.
  void sizes(int& window_w, int& window_h, int& framebuffer_w, int& framebuffer_h) const;

  GLFWwindow* handle() const { return window; }

private:
  static void sizeCallback(GLFWwindow* window, int width, int height);

  GLFWwindow* window = nullptr;
  bool glfw_started = false;
  unsigned int desktop_res[2] = {0, 0}; // pixels
  unsigned int desktop_refresh = 60;    // Hz
  int swap_interval = 0;                // screen refreshes per buffer swap
  std::function<void()> resize_handler;

  // GLFW's size callbacks carry only the window, and its user pointer belongs
  // to the input: the open windows are listed here to be found.
  static std::vector<GLWindow*> open_windows;
};

} // namespace KIVO
