#pragma once

#include <chrono>
#include <string>
#include <thread>

#include <GLFW/glfw3.h>

// Real X input for the window tests, sent through the XTEST extension by
// xdotool on the test's display.
namespace kivotest {

// Whether xdotool is installed; the tests that need it skip without.
bool haveXdotool();
// Runs `xdotool <args>`; true when it succeeded.
bool xdotool(const std::string& args);
// The X window id of the window titled `title`, or "".
std::string findWindow(const std::string& title);

// Polls window events until pred holds or five seconds pass; the window
// system answers slowly on a busy machine.
template <typename Pred> bool pollEventsUntil(Pred pred) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    glfwPollEvents();
    if (pred()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

} // namespace kivotest
