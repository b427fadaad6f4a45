// Windows of two renderers in one process: each window's resizes reach its
// own renderer and its keys its own input, whichever opened first and
// whether the other is still open.
#include "Engine/OpenGL/GLWindow.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Input.h"
#include "Engine/OpenGL/GLInput.h"
#include "Engine/OpenGL/GLRenderer.h"
#include "XEvents.h"

namespace {

constexpr int GAME_WIDTH = 160;
constexpr int GAME_HEIGHT = 120;

// A renderer's window with its input, and the keys that input heard.
struct Screen {
  KIVO::GLRenderer renderer;
  std::unique_ptr<KIVO::Input> input;
  std::vector<int> keys;

  bool open() {
    if (!renderer.init(GAME_WIDTH, GAME_HEIGHT, KIVO::Renderer::WINDOWED)) {
      return false;
    }
    input = renderer.inputPtr();
    if (!input) {
      return false;
    }
    input->use_threads = false;
    input->registerCallback(KIVO::E_KEY, [this](KIVO::SharedEventData data) {
      keys.push_back(static_cast<const KIVO::KeyEvent*>(data.get())->key);
    });
    return true;
  }
  // A key as the window system reports it to this window.
  void press(int key) {
    GLFWwindow* window = renderer.getWindow();
    GLFWkeyfun callback = glfwSetKeyCallback(window, nullptr);
    glfwSetKeyCallback(window, callback);
    ASSERT_NE(callback, nullptr);
    callback(window, key, 0, GLFW_PRESS, 0);
  }
  // Resizes the real window and waits until the renderer's game area follows.
  bool resizeTo(int width, int height) {
    glfwSetWindowSize(renderer.getWindow(), width, height);
    return kivotest::pollEventsUntil([&] {
      return renderer.gameArea().window_width == width &&
             renderer.gameArea().window_height == height;
    });
  }
  int windowWidth() const { return renderer.gameArea().window_width; }
};

// Keys and resizes of each window arrive at the renderer and the input of
// that window only.
void expectEachWindowKeepsItsOwn(Screen& first, Screen& second) {
  ASSERT_NE(first.renderer.getWindow(), second.renderer.getWindow());
  const auto attached = [](Screen& screen) -> KIVO::Input* {
    return KIVO::GLWindow::of(screen.renderer.getWindow())->attachedInput();
  };
  EXPECT_EQ(attached(first), first.input.get());
  EXPECT_EQ(attached(second), second.input.get());

  first.press(KIVO::KEYS::KEY_A);
  second.press(KIVO::KEYS::KEY_B);
  second.press(KIVO::KEYS::KEY_C);
  EXPECT_EQ(first.keys, std::vector<int>{KIVO::KEYS::KEY_A});
  EXPECT_EQ(second.keys, (std::vector<int>{KIVO::KEYS::KEY_B, KIVO::KEYS::KEY_C}));

  EXPECT_TRUE(second.resizeTo(2 * GAME_WIDTH, 2 * GAME_HEIGHT)) << "the second renderer";
  EXPECT_EQ(first.windowWidth(), GAME_WIDTH) << "the first renderer followed the second window";
  EXPECT_TRUE(first.resizeTo(3 * GAME_WIDTH, 3 * GAME_HEIGHT)) << "the first renderer";
  EXPECT_EQ(second.windowWidth(), 2 * GAME_WIDTH)
      << "the second renderer followed the first window";
}

TEST(GLWindowTest, TwoOpenWindowsEachReachTheirOwnRendererAndInput) {
  auto first = std::make_unique<Screen>();
  auto second = std::make_unique<Screen>();
  ASSERT_TRUE(first->open()) << "no OpenGL 4.1 window (is DISPLAY set?)";
  ASSERT_TRUE(second->open());
  expectEachWindowKeepsItsOwn(*first, *second);
  // Each window starts and stops the window system itself, so the one that
  // goes first stops it under the other, whose teardown the window system
  // then refuses (its complaints are logged): one renderer at a time is what
  // the engine runs; this checks that two keep their events apart meanwhile.
  second.reset();
  first.reset();
}

TEST(GLWindowTest, ARendererOpenedAfterAnotherClosedHearsItsOwnWindow) {
  auto earlier = std::make_unique<Screen>();
  ASSERT_TRUE(earlier->open()) << "no OpenGL 4.1 window (is DISPLAY set?)";
  earlier->press(KIVO::KEYS::KEY_A);
  EXPECT_EQ(earlier->keys, std::vector<int>{KIVO::KEYS::KEY_A});
  earlier.reset();

  Screen later;
  ASSERT_TRUE(later.open());
  later.press(KIVO::KEYS::KEY_B);
  EXPECT_EQ(later.keys, std::vector<int>{KIVO::KEYS::KEY_B});
  EXPECT_TRUE(later.resizeTo(2 * GAME_WIDTH, 2 * GAME_HEIGHT));
}

TEST(GLWindowTest, TheWindowsUserPointerStaysTheWindowsWithAnInputAttached) {
  Screen screen;
  ASSERT_TRUE(screen.open()) << "no OpenGL 4.1 window (is DISPLAY set?)";
  GLFWwindow* window = screen.renderer.getWindow();
  EXPECT_NE(KIVO::GLWindow::of(window), nullptr);
  EXPECT_EQ(glfwGetWindowUserPointer(window), KIVO::GLWindow::of(window));
  EXPECT_EQ(KIVO::GLWindow::of(nullptr), nullptr);
  // The renderer still follows its window with the input attached.
  EXPECT_TRUE(screen.resizeTo(2 * GAME_WIDTH, 3 * GAME_HEIGHT));
  screen.input.reset();
  EXPECT_TRUE(screen.resizeTo(GAME_WIDTH, GAME_HEIGHT));
}

} // namespace
