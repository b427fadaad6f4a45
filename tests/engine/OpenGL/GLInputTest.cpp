#include "Engine/OpenGL/GLInput.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/GameArea.h"
#include "Engine/OGLGame.h"
#include "Engine/OpenGL/GLRenderer.h"
#include "Engine/OpenGL/GLWindow.h"
#include "support/TestRenderer.h"

#include "XEvents.h"

namespace {

using kivotest::findWindow;
using kivotest::haveXdotool;
using kivotest::xdotool;

constexpr int GAME_WIDTH = 320;
constexpr int GAME_HEIGHT = 240;

// Collects every event the bus delivers, by type.
struct Recorder {
  std::vector<KIVO::KeyEvent> keys;
  std::vector<KIVO::ClickEvent> clicks;
  std::vector<KIVO::MoveEvent> moves;
  std::vector<KIVO::ScrollEvent> scrolls;
  std::vector<KIVO::GamePadEvent> pads;
  std::vector<KIVO::TextEvent> texts;

  void attach(KIVO::Input& input) {
    input.registerCallback(KIVO::E_KEY, [this](KIVO::SharedEventData data) {
      keys.push_back(*static_cast<const KIVO::KeyEvent*>(data.get()));
    });
    input.registerCallback(KIVO::E_MOUSE_CLICK, [this](KIVO::SharedEventData data) {
      clicks.push_back(*static_cast<const KIVO::ClickEvent*>(data.get()));
    });
    input.registerCallback(KIVO::E_MOUSE_MOVE, [this](KIVO::SharedEventData data) {
      moves.push_back(*static_cast<const KIVO::MoveEvent*>(data.get()));
    });
    input.registerCallback(KIVO::E_MOUSE_SCROLL, [this](KIVO::SharedEventData data) {
      scrolls.push_back(*static_cast<const KIVO::ScrollEvent*>(data.get()));
    });
    input.registerCallback(KIVO::E_GAMEPAD_STATUS, [this](KIVO::SharedEventData data) {
      pads.push_back(*static_cast<const KIVO::GamePadEvent*>(data.get()));
    });
    input.registerCallback(KIVO::E_TEXT, [this](KIVO::SharedEventData data) {
      texts.push_back(*static_cast<const KIVO::TextEvent*>(data.get()));
    });
  }
};

// A real renderer window of GAME_WIDTH x GAME_HEIGHT with its input.
class GLInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(renderer.init(GAME_WIDTH, GAME_HEIGHT, KIVO::Renderer::WINDOWED))
        << "no OpenGL 4.1 window (is DISPLAY set?)";
    window = renderer.getWindow();
    input = renderer.inputPtr();
    ASSERT_NE(input, nullptr);
    gl_input = dynamic_cast<KIVO::GLInput*>(input.get());
    ASSERT_NE(gl_input, nullptr);
    input->use_threads = false;
    recorder.attach(*input);
  }

  void TearDown() override { input.reset(); }

  // Shows the game at twice its size, as a window and framebuffer twice as
  // large would (the real window keeps its size).
  void doubleViewport() {
    ASSERT_TRUE(
        renderer.fitGameArea(2 * GAME_WIDTH, 2 * GAME_HEIGHT, 2 * GAME_WIDTH, 2 * GAME_HEIGHT));
  }

  template <typename Pred> bool pollUntil(Pred pred) { return kivotest::pollEventsUntil(pred); }

  KIVO::GLRenderer renderer;
  GLFWwindow* window = nullptr;
  std::unique_ptr<KIVO::Input> input;
  KIVO::GLInput* gl_input = nullptr;
  Recorder recorder;
};

TEST_F(GLInputTest, InitNeedsAnOpenGLRenderer) {
  KIVO::GLInput other;
  EXPECT_FALSE(other.init(nullptr));
  kivotest::TestRenderer headless;
  EXPECT_FALSE(other.init(&headless));
  // A refused init installed nothing: the window still talks to the first input.
  EXPECT_EQ(KIVO::GLWindow::of(window)->attachedInput(), gl_input);
}

// The input takes the window and the cursor mapping, nothing of the
// renderer: one made by hand maps through the area it was given, follows
// that area as it changes, and attaches only when it has a window.
TEST_F(GLInputTest, MapsTheCursorThroughTheAreaItWasGiven) {
  KIVO::GameArea area;
  ASSERT_TRUE(area.fit(100, 50, 400, 200, 400, 200, KIVO::Renderer::STRETCH));
  KIVO::GLInput own(window, area);
  struct Case {
    int window_w, window_h;
    double x, y, game_x, game_y;
  };
  const Case cases[] = {
      {400, 200, 200, 100, 50, 25}, {400, 200, 0, 0, 0, 0},    {400, 200, 400, 200, 100, 50},
      {100, 50, 30, 20, 30, 20},    {50, 100, 25, 50, 50, 25},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(
        area.fit(100, 50, c.window_w, c.window_h, c.window_w, c.window_h, KIVO::Renderer::STRETCH));
    double x = c.x, y = c.y;
    own.unProjectCursor(x, y);
    EXPECT_NEAR(x, c.game_x, 1e-9) << c.window_w << " " << c.x;
    EXPECT_NEAR(y, c.game_y, 1e-9) << c.window_h << " " << c.y;
  }
  // The renderer's own area was not touched by any of it.
  double x = 200, y = 100;
  gl_input->unProjectCursor(x, y);
  EXPECT_NEAR(x, 200.0, 1e-9);
  EXPECT_NEAR(y, 100.0, 1e-9);

  EXPECT_FALSE(own.init(nullptr));
  EXPECT_EQ(KIVO::GLWindow::of(window)->attachedInput(), gl_input)
      << "a refused init installed nothing";
  KIVO::GLInput windowless(nullptr, area);
  EXPECT_FALSE(windowless.init(&renderer));
  EXPECT_EQ(KIVO::GLWindow::of(window)->attachedInput(), gl_input);
}

TEST_F(GLInputTest, KeyCallbackPassesCodesThroughUnchanged) {
  GLFWkeyfun key = glfwSetKeyCallback(window, nullptr);
  glfwSetKeyCallback(window, key);
  ASSERT_NE(key, nullptr);
  struct Case {
    int key, scancode, action, mods;
  };
  const Case cases[] = {
      {KIVO::KEYS::KEY_ESCAPE, 9, KIVO::KEYS::KEY_PRESSED, 0},
      {GLFW_KEY_LEFT_SHIFT, 50, KIVO::KEYS::KEY_RELEASED, GLFW_MOD_SHIFT},
      {GLFW_KEY_F5, 71, KIVO::KEYS::KEY_REPEATED, GLFW_MOD_CONTROL | GLFW_MOD_ALT}};
  for (const Case& c : cases) {
    key(window, c.key, c.scancode, c.action, c.mods);
  }
  ASSERT_EQ(recorder.keys.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(recorder.keys[i].key, cases[i].key);
    EXPECT_EQ(recorder.keys[i].scancode, cases[i].scancode);
    EXPECT_EQ(recorder.keys[i].action, cases[i].action);
    EXPECT_EQ(recorder.keys[i].mods, cases[i].mods);
  }
}

TEST_F(GLInputTest, MouseCallbacksCarryTheCursorInGameCoordinates) {
  doubleViewport();
  glfwSetCursorPos(window, 200.0, 100.0);
  double x = 0, y = 0;
  input->getCursorPos(x, y);
  EXPECT_NEAR(x, 100.0, 1e-4);
  EXPECT_NEAR(y, 50.0, 1e-4);

  GLFWmousebuttonfun button = glfwSetMouseButtonCallback(window, nullptr);
  glfwSetMouseButtonCallback(window, button);
  GLFWcursorposfun move = glfwSetCursorPosCallback(window, nullptr);
  glfwSetCursorPosCallback(window, move);
  GLFWscrollfun scroll = glfwSetScrollCallback(window, nullptr);
  glfwSetScrollCallback(window, scroll);

  button(window, KIVO::MOUSE::MOUSE_BTN2, KIVO::MOUSE::BUTTON_PRESSED, GLFW_MOD_SHIFT);
  ASSERT_EQ(recorder.clicks.size(), 1u);
  EXPECT_EQ(recorder.clicks[0].button, 1);
  EXPECT_EQ(recorder.clicks[0].action, 1);
  EXPECT_EQ(recorder.clicks[0].mods, GLFW_MOD_SHIFT);
  EXPECT_NEAR(recorder.clicks[0].xpos, 100.0, 1e-4);
  EXPECT_NEAR(recorder.clicks[0].ypos, 50.0, 1e-4);

  // The callback's own coordinates are ignored: the position is read again.
  move(window, 7.0, 9.0);
  ASSERT_EQ(recorder.moves.size(), 1u);
  EXPECT_NEAR(recorder.moves[0].xpos, 100.0, 1e-4);
  EXPECT_NEAR(recorder.moves[0].ypos, 50.0, 1e-4);

  scroll(window, 1.5, -2.0);
  ASSERT_EQ(recorder.scrolls.size(), 1u);
  EXPECT_EQ(recorder.scrolls[0].xoffset, 1.5);
  EXPECT_EQ(recorder.scrolls[0].yoffset, -2.0);
}

TEST_F(GLInputTest, UnProjectScalesTheViewportToTheGameArea) {
  struct Case {
    int viewport_w, viewport_h;
    double x, y, game_x, game_y;
  };
  const Case cases[] = {
      {2 * GAME_WIDTH, 2 * GAME_HEIGHT, 200, 100, 100, 50},
      {2 * GAME_WIDTH, 2 * GAME_HEIGHT, 0, 0, 0, 0},
      {2 * GAME_WIDTH, 2 * GAME_HEIGHT, 640, 480, 320, 240},
      {GAME_WIDTH, GAME_HEIGHT, 200, 100, 200, 100},
      {GAME_WIDTH / 2, GAME_HEIGHT, 80, 60, 160, 60},
  };
  // Stretched, so that the last case's game area fills the whole window.
  renderer.scaleMode(KIVO::Renderer::STRETCH);
  for (const Case& c : cases) {
    ASSERT_TRUE(renderer.fitGameArea(c.viewport_w, c.viewport_h, c.viewport_w, c.viewport_h));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], c.viewport_w);
    EXPECT_EQ(viewport[3], c.viewport_h);
    double x = c.x, y = c.y;
    gl_input->unProjectCursor(x, y);
    EXPECT_NEAR(x, c.game_x, 1e-3) << c.viewport_w << " " << c.x;
    EXPECT_NEAR(y, c.game_y, 1e-3) << c.viewport_h << " " << c.y;
  }
}

TEST_F(GLInputTest, CursorMapsThroughAFramebufferLargerThanTheWindow) {
  // Window units for the cursor, twice as many pixels for drawing: the game
  // fills the framebuffer and the cursor still lands on game positions.
  ASSERT_TRUE(renderer.fitGameArea(GAME_WIDTH, GAME_HEIGHT, 2 * GAME_WIDTH, 2 * GAME_HEIGHT));
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 2 * GAME_WIDTH);
  EXPECT_EQ(viewport[3], 2 * GAME_HEIGHT);
  const double points[][2] = {{0, 0}, {200, 100}, {GAME_WIDTH, GAME_HEIGHT}};
  for (const auto& p : points) {
    double x = p[0], y = p[1];
    gl_input->unProjectCursor(x, y);
    EXPECT_NEAR(x, p[0], 1e-9);
    EXPECT_NEAR(y, p[1], 1e-9);
  }
  // Sizes that are not positive leave the area alone.
  for (int bad : {0, -1}) {
    EXPECT_FALSE(renderer.fitGameArea(bad, GAME_HEIGHT, GAME_WIDTH, GAME_HEIGHT));
    EXPECT_FALSE(renderer.fitGameArea(GAME_WIDTH, GAME_HEIGHT, GAME_WIDTH, bad));
  }
  double x = 200, y = 100;
  gl_input->unProjectCursor(x, y);
  EXPECT_NEAR(x, 200.0, 1e-9);
  EXPECT_NEAR(y, 100.0, 1e-9);
}

TEST_F(GLInputTest, KeyCodesAreTheWindowLibrarys) {
  struct Code {
    int ours, library;
  };
  using namespace KIVO::KEYS;
  const Code codes[] = {{KEY_UNKNOWN, GLFW_KEY_UNKNOWN},
                        {KEY_SPACE, GLFW_KEY_SPACE},
                        {KEY_APOSTROPHE, GLFW_KEY_APOSTROPHE},
                        {KEY_COMMA, GLFW_KEY_COMMA},
                        {KEY_MINUS, GLFW_KEY_MINUS},
                        {KEY_PERIOD, GLFW_KEY_PERIOD},
                        {KEY_SLASH, GLFW_KEY_SLASH},
                        {KEY_0, GLFW_KEY_0},
                        {KEY_9, GLFW_KEY_9},
                        {KEY_SEMICOLON, GLFW_KEY_SEMICOLON},
                        {KEY_EQUAL, GLFW_KEY_EQUAL},
                        {KEY_A, GLFW_KEY_A},
                        {KEY_Z, GLFW_KEY_Z},
                        {KEY_LEFT_BRACKET, GLFW_KEY_LEFT_BRACKET},
                        {KEY_BACKSLASH, GLFW_KEY_BACKSLASH},
                        {KEY_RIGHT_BRACKET, GLFW_KEY_RIGHT_BRACKET},
                        {KEY_GRAVE_ACCENT, GLFW_KEY_GRAVE_ACCENT},
                        {KEY_WORLD_1, GLFW_KEY_WORLD_1},
                        {KEY_WORLD_2, GLFW_KEY_WORLD_2},
                        {KEY_ESCAPE, GLFW_KEY_ESCAPE},
                        {KEY_ENTER, GLFW_KEY_ENTER},
                        {KEY_TAB, GLFW_KEY_TAB},
                        {KEY_BACKSPACE, GLFW_KEY_BACKSPACE},
                        {KEY_INSERT, GLFW_KEY_INSERT},
                        {KEY_DELETE, GLFW_KEY_DELETE},
                        {KEY_RIGHT, GLFW_KEY_RIGHT},
                        {KEY_LEFT, GLFW_KEY_LEFT},
                        {KEY_DOWN, GLFW_KEY_DOWN},
                        {KEY_UP, GLFW_KEY_UP},
                        {KEY_PAGE_UP, GLFW_KEY_PAGE_UP},
                        {KEY_PAGE_DOWN, GLFW_KEY_PAGE_DOWN},
                        {KEY_HOME, GLFW_KEY_HOME},
                        {KEY_END, GLFW_KEY_END},
                        {KEY_CAPS_LOCK, GLFW_KEY_CAPS_LOCK},
                        {KEY_SCROLL_LOCK, GLFW_KEY_SCROLL_LOCK},
                        {KEY_NUM_LOCK, GLFW_KEY_NUM_LOCK},
                        {KEY_PRINT_SCREEN, GLFW_KEY_PRINT_SCREEN},
                        {KEY_PAUSE, GLFW_KEY_PAUSE},
                        {KEY_F1, GLFW_KEY_F1},
                        {KEY_F12, GLFW_KEY_F12},
                        {KEY_F13, GLFW_KEY_F13},
                        {KEY_F25, GLFW_KEY_F25},
                        {KEY_KP_0, GLFW_KEY_KP_0},
                        {KEY_KP_9, GLFW_KEY_KP_9},
                        {KEY_KP_DECIMAL, GLFW_KEY_KP_DECIMAL},
                        {KEY_KP_DIVIDE, GLFW_KEY_KP_DIVIDE},
                        {KEY_KP_MULTIPLY, GLFW_KEY_KP_MULTIPLY},
                        {KEY_KP_SUBTRACT, GLFW_KEY_KP_SUBTRACT},
                        {KEY_KP_ADD, GLFW_KEY_KP_ADD},
                        {KEY_KP_ENTER, GLFW_KEY_KP_ENTER},
                        {KEY_KP_EQUAL, GLFW_KEY_KP_EQUAL},
                        {KEY_LEFT_SHIFT, GLFW_KEY_LEFT_SHIFT},
                        {KEY_LEFT_CONTROL, GLFW_KEY_LEFT_CONTROL},
                        {KEY_LEFT_ALT, GLFW_KEY_LEFT_ALT},
                        {KEY_LEFT_SUPER, GLFW_KEY_LEFT_SUPER},
                        {KEY_RIGHT_SHIFT, GLFW_KEY_RIGHT_SHIFT},
                        {KEY_RIGHT_CONTROL, GLFW_KEY_RIGHT_CONTROL},
                        {KEY_RIGHT_ALT, GLFW_KEY_RIGHT_ALT},
                        {KEY_RIGHT_SUPER, GLFW_KEY_RIGHT_SUPER},
                        {KEY_MENU, GLFW_KEY_MENU},
                        {KEY_LAST, GLFW_KEY_LAST},
                        {MOD_SHIFT, GLFW_MOD_SHIFT},
                        {MOD_CONTROL, GLFW_MOD_CONTROL},
                        {MOD_ALT, GLFW_MOD_ALT},
                        {MOD_SUPER, GLFW_MOD_SUPER},
                        {KEY_RELEASED, GLFW_RELEASE},
                        {KEY_PRESSED, GLFW_PRESS},
                        {KEY_REPEATED, GLFW_REPEAT},
                        {KIVO::MOUSE::MOUSE_BTN8, GLFW_MOUSE_BUTTON_8},
                        {KIVO::MOUSE::MOUSE_BTN_LAST, GLFW_MOUSE_BUTTON_LAST},
                        {KIVO::PAD::BUTTON_A, GLFW_GAMEPAD_BUTTON_A},
                        {KIVO::PAD::BUTTON_Y, GLFW_GAMEPAD_BUTTON_Y},
                        {KIVO::PAD::BUTTON_START, GLFW_GAMEPAD_BUTTON_START},
                        {KIVO::PAD::BUTTON_DPAD_LEFT, GLFW_GAMEPAD_BUTTON_DPAD_LEFT},
                        {KIVO::PAD::BUTTON_LAST, GLFW_GAMEPAD_BUTTON_LAST}};
  for (const Code& c : codes) {
    EXPECT_EQ(c.ours, c.library);
  }
  // Every code in between F1 and F25, and the keypad digits, follow one another.
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(KEY_F1 + i, GLFW_KEY_F1 + i);
  }
}

TEST_F(GLInputTest, TypedCharactersBecomeTextEvents) {
  GLFWcharfun typed = glfwSetCharCallback(window, nullptr);
  glfwSetCharCallback(window, typed);
  ASSERT_NE(typed, nullptr);
  struct Case {
    unsigned int codepoint;
    const char* utf8; // null: no event
  };
  const Case cases[] = {{'A', "A"},
                        {0xE9, "\xC3\xA9"},             // e acute
                        {0x7FF, "\xDF\xBF"},            // last two-byte form
                        {0x20AC, "\xE2\x82\xAC"},       // euro sign
                        {0xFFFD, "\xEF\xBF\xBD"},       // replacement character
                        {0x1F600, "\xF0\x9F\x98\x80"},  // a face
                        {0x10FFFF, "\xF4\x8F\xBF\xBF"}, // the last code point
                        {0xD800, nullptr},              // surrogates are no characters
                        {0xDFFF, nullptr},
                        {0x110000, nullptr},
                        {0xFFFFFFFF, nullptr}};
  for (const Case& c : cases) {
    recorder.texts.clear();
    typed(window, c.codepoint);
    if (c.utf8 == nullptr) {
      EXPECT_TRUE(recorder.texts.empty()) << std::hex << c.codepoint;
      continue;
    }
    ASSERT_EQ(recorder.texts.size(), 1u) << std::hex << c.codepoint;
    EXPECT_EQ(recorder.texts[0].codepoint, c.codepoint);
    EXPECT_STREQ(recorder.texts[0].utf8, c.utf8) << std::hex << c.codepoint;
  }
}

TEST_F(GLInputTest, WindowEventsUpdateTheKeyState) {
  GLFWkeyfun key = glfwSetKeyCallback(window, nullptr);
  glfwSetKeyCallback(window, key);
  GLFWmousebuttonfun button = glfwSetMouseButtonCallback(window, nullptr);
  glfwSetMouseButtonCallback(window, button);
  key(window, GLFW_KEY_KP_ENTER, 104, GLFW_PRESS, 0);
  button(window, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
  key(window, GLFW_KEY_UNKNOWN, 200, GLFW_PRESS, 0); // a key with no code
  input->advanceFrame();
  EXPECT_TRUE(input->keyDown(KIVO::KEYS::KEY_KP_ENTER));
  EXPECT_TRUE(input->keyPressed(KIVO::KEYS::KEY_KP_ENTER));
  EXPECT_TRUE(input->mousePressed(KIVO::MOUSE::MOUSE_BTN2));
  EXPECT_FALSE(input->keyDown(KIVO::KEYS::KEY_UNKNOWN));
  // No pad under the test display: pad buttons stay up.
  for (int b = 0; b <= KIVO::PAD::BUTTON_LAST; ++b) {
    EXPECT_FALSE(input->padButtonDown(b));
  }
  EXPECT_EQ(recorder.keys.size(), 2u);
}

TEST_F(GLInputTest, ResizableIsOffByDefaultAndSwitchesTheWindow) {
  EXPECT_FALSE(renderer.resizable());
  EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_RESIZABLE), GLFW_FALSE);
  renderer.resizable(true);
  EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_RESIZABLE), GLFW_TRUE);
  renderer.resizable(false);
  EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_RESIZABLE), GLFW_FALSE);
}

TEST(GLInputWindow, ResizableChosenBeforeInit) {
  KIVO::GLRenderer renderer;
  renderer.resizable(true);
  ASSERT_TRUE(renderer.init(GAME_WIDTH, GAME_HEIGHT, KIVO::Renderer::WINDOWED));
  EXPECT_EQ(glfwGetWindowAttrib(renderer.getWindow(), GLFW_RESIZABLE), GLFW_TRUE);
}

TEST_F(GLInputTest, GamePadWithoutADeviceIsNotConnected) {
  for (int idx : {0, 1, GLFW_JOYSTICK_LAST, -1, GLFW_JOYSTICK_LAST + 1, 1000}) {
    const KIVO::GamePadData pad = input->getGamePad(idx);
    EXPECT_EQ(pad.idx, idx);
    EXPECT_STREQ(pad.name, "not connected");
    EXPECT_EQ(pad.no_of_axis, 0);
    EXPECT_EQ(pad.no_of_buttons, 0);
    EXPECT_EQ(pad.axis, nullptr);
    EXPECT_EQ(pad.buttons, nullptr);
    EXPECT_FALSE(pad.is_connected);
  }
}

TEST_F(GLInputTest, GamePadConnectionsBecomeStatusEvents) {
  GLFWjoystickfun joystick = glfwSetJoystickCallback(nullptr);
  glfwSetJoystickCallback(joystick);
  ASSERT_NE(joystick, nullptr);
  joystick(2, GLFW_CONNECTED);
  joystick(2, GLFW_DISCONNECTED);
  ASSERT_EQ(recorder.pads.size(), 2u);
  EXPECT_EQ(recorder.pads[0].idx, 2);
  EXPECT_TRUE(recorder.pads[0].connected);
  EXPECT_FALSE(recorder.pads[1].connected);
}

TEST_F(GLInputTest, CursorModes) {
  struct Case {
    KIVO::MOUSE::CursorMode mode;
    int expected;
  };
  const Case cases[] = {{KIVO::MOUSE::LOCKED, GLFW_CURSOR_DISABLED},
                        {KIVO::MOUSE::NORMAL, GLFW_CURSOR_NORMAL},
                        {KIVO::MOUSE::HIDDEN, GLFW_CURSOR_HIDDEN},
                        {static_cast<KIVO::MOUSE::CursorMode>(7), GLFW_CURSOR_HIDDEN},
                        {KIVO::MOUSE::NORMAL, GLFW_CURSOR_NORMAL}};
  for (const Case& c : cases) {
    input->setCursorMode(c.mode);
    EXPECT_EQ(glfwGetInputMode(window, GLFW_CURSOR), c.expected) << c.mode;
  }
}

TEST_F(GLInputTest, ThreadedDispatchFromAWindowCallback) {
  input->use_threads = true;
  std::thread::id seen;
  bool done = false;
  input->registerCallback(KIVO::E_KEY, [&](KIVO::SharedEventData) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    seen = std::this_thread::get_id();
    done = true;
  });
  GLFWkeyfun key = glfwSetKeyCallback(window, nullptr);
  glfwSetKeyCallback(window, key);
  key(window, KIVO::KEYS::KEY_A, 38, KIVO::KEYS::KEY_PRESSED, 0);
  EXPECT_TRUE(done);
  EXPECT_NE(seen, std::this_thread::get_id());
}

TEST_F(GLInputTest, DestroyingTheInputDetachesTheWindow) {
  input.reset();
  // The user pointer stays the window's own: only the input is forgotten.
  ASSERT_EQ(KIVO::GLWindow::of(window), glfwGetWindowUserPointer(window));
  ASSERT_NE(KIVO::GLWindow::of(window), nullptr);
  EXPECT_EQ(KIVO::GLWindow::of(window)->attachedInput(), nullptr);
  EXPECT_EQ(glfwSetKeyCallback(window, nullptr), nullptr);
  EXPECT_EQ(glfwSetCursorPosCallback(window, nullptr), nullptr);
  glfwPollEvents();
}

TEST_F(GLInputTest, RealWindowEventsArriveAsRecords) {
  if (!haveXdotool()) {
    GTEST_SKIP() << "xdotool is not installed";
  }
  const std::string title = "glinput-test-" + std::to_string(getpid());
  renderer.setWindowTitle(title.c_str());
  ASSERT_TRUE(pollUntil([] { return true; }));
  const std::string id = findWindow(title);
  ASSERT_FALSE(id.empty());
  // A window twice the game's size shows the game at twice its size.
  ASSERT_TRUE(xdotool("windowsize " + id + " " + std::to_string(2 * GAME_WIDTH) + " " +
                      std::to_string(2 * GAME_HEIGHT)));
  ASSERT_TRUE(pollUntil([this] {
    return renderer.gameArea().window_width == 2 * GAME_WIDTH &&
           renderer.gameArea().framebuffer_height == 2 * GAME_HEIGHT;
  }));
  // Other test programs may open windows on the same display at the same
  // time, so raise ours and retry the pointer motion a few times; the click
  // is sent to our window directly.
  bool moved = false;
  for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
    xdotool("windowraise " + id);
    xdotool("windowfocus --sync " + id);
    xdotool("mousemove --window " + id + " 10 10");
    ASSERT_TRUE(xdotool("mousemove --window " + id + " 200 100"));
    moved = pollUntil([this] {
      return !recorder.moves.empty() && std::abs(recorder.moves.back().xpos - 100.0) < 1e-4;
    });
  }
  ASSERT_TRUE(moved);
  EXPECT_NEAR(recorder.moves.back().ypos, 50.0, 1e-4);

  ASSERT_TRUE(xdotool("click --window " + id + " 1"));
  ASSERT_TRUE(pollUntil([this] { return recorder.clicks.size() >= 2; }));
  EXPECT_EQ(recorder.clicks[0].button, KIVO::MOUSE::MOUSE_BTN1);
  EXPECT_EQ(recorder.clicks[0].action, KIVO::MOUSE::BUTTON_PRESSED);
  EXPECT_EQ(recorder.clicks[1].action, KIVO::MOUSE::BUTTON_RELEASED);
  EXPECT_NEAR(recorder.clicks[0].xpos, 100.0, 1e-4);
  EXPECT_NEAR(recorder.clicks[0].ypos, 50.0, 1e-4);

  ASSERT_TRUE(xdotool("key --window " + id + " a"));
  ASSERT_TRUE(pollUntil([this] { return recorder.keys.size() >= 2; }));
  EXPECT_EQ(recorder.keys[0].key, KIVO::KEYS::KEY_A);
  EXPECT_EQ(recorder.keys[0].action, KIVO::KEYS::KEY_PRESSED);
  EXPECT_EQ(recorder.keys[1].action, KIVO::KEYS::KEY_RELEASED);
}

TEST_F(GLInputTest, RealKeysCarryModifiersStateAndText) {
  if (!haveXdotool()) {
    GTEST_SKIP() << "xdotool is not installed";
  }
  const std::string title = "glinput-keys-" + std::to_string(getpid());
  renderer.setWindowTitle(title.c_str());
  ASSERT_TRUE(pollUntil([] { return true; }));
  const std::string id = findWindow(title);
  ASSERT_FALSE(id.empty());
  xdotool("windowraise " + id);
  xdotool("windowfocus --sync " + id);
  ASSERT_TRUE(xdotool("keydown --window " + id + " shift+b"));
  ASSERT_TRUE(pollUntil([this] { return input->keyDown(KIVO::KEYS::KEY_B); }));
  input->advanceFrame();
  EXPECT_TRUE(input->keyDown(KIVO::KEYS::KEY_LEFT_SHIFT));
  EXPECT_TRUE(input->keyPressed(KIVO::KEYS::KEY_LEFT_SHIFT));
  EXPECT_TRUE(input->keyPressed(KIVO::KEYS::KEY_B));
  ASSERT_TRUE(xdotool("keyup --window " + id + " shift+b"));
  ASSERT_TRUE(pollUntil([this] { return !input->keyDown(KIVO::KEYS::KEY_LEFT_SHIFT); }));
  input->advanceFrame();
  EXPECT_FALSE(input->keyDown(KIVO::KEYS::KEY_B));
  EXPECT_TRUE(input->keyReleased(KIVO::KEYS::KEY_B));
  EXPECT_FALSE(input->keyPressed(KIVO::KEYS::KEY_B));

  const KIVO::KeyEvent* b_down = nullptr;
  for (const KIVO::KeyEvent& key : recorder.keys) {
    if (key.key == KIVO::KEYS::KEY_B && key.action == KIVO::KEYS::KEY_PRESSED) {
      b_down = &key;
    }
  }
  ASSERT_NE(b_down, nullptr);
  EXPECT_EQ(b_down->mods & KIVO::KEYS::MOD_SHIFT, KIVO::KEYS::MOD_SHIFT);
  EXPECT_EQ(b_down->mods & KIVO::KEYS::MOD_CONTROL, 0);
  ASSERT_FALSE(recorder.texts.empty());
  EXPECT_STREQ(recorder.texts.back().utf8, "B");
  EXPECT_EQ(recorder.texts.back().codepoint, static_cast<unsigned int>('B'));
}

// OGLGame's own frame brackets around a real renderer.
class LoopGame : public KIVO::OGLGame {
public:
  LoopGame() {
    game_width = GAME_WIDTH;
    game_height = GAME_HEIGHT;
  }
  bool init() override { return initAPI(KIVO::Renderer::WINDOWED); }
  void update(const KIVO::GameTime&) override {
    if (++frames == 5) {
      signalExit();
    }
  }
  void render(const KIVO::GameTime&) override { renderer->renderText("frame", 10, 30); }
  bool hasInput() const { return inputs != nullptr; }
  int frames = 0;
};

TEST(OGLGame, OpensTheWindowAndRunsFramesWithTheOverlay) {
  LoopGame game;
  ASSERT_TRUE(game.init());
  EXPECT_TRUE(game.hasInput());
  game.toggleFPS();
  EXPECT_EQ(game.run(), 0);
  EXPECT_EQ(game.frames, 5);
  EXPECT_TRUE(game.exitAPI());
}

TEST(OGLGame, NoDisplayMakesInitFail) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  setenv("DISPLAY", ":4242", 1);
  {
    LoopGame game;
    EXPECT_FALSE(game.init());
    EXPECT_FALSE(game.hasInput());
  }
  setenv("DISPLAY", saved.c_str(), 1);
}

} // namespace
