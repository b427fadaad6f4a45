#include "Engine/OpenGL/GLInput.h"

#include "Engine/OpenGL/GLApi.h"
#include <GLFW/glfw3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "Engine/DebugPrinter.h"
#include "Engine/Web/BrowserPad.h"
#endif

#include "Engine/GameArea.h"
#include "Engine/OpenGL/GLWindow.h"
#include "Engine/Text/Utf8.h"

namespace KIVO {

namespace {

// GLFW's joystick callback carries no window, so connection events go to
// the input that attached last.
GLInput* joystick_listener = nullptr;

GLInput* inputOf(GLFWwindow* window) {
  GLWindow* owner = GLWindow::of(window);
  return owner != nullptr ? owner->attachedInput() : nullptr;
}

void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods) {
  GLInput* input = inputOf(window);
  if (input == nullptr) {
    return;
  }
  auto event = std::make_shared<KeyEvent>();
  event->key = key;
  event->scancode = scancode;
  event->action = action;
  event->mods = mods;
  input->deviceEvent(E_KEY, event);
}

void mouseButtonCallback(GLFWwindow* window, int button, int action, int mods) {
  GLInput* input = inputOf(window);
  if (input == nullptr) {
    return;
  }
  auto event = std::make_shared<ClickEvent>();
  event->button = button;
  event->action = action;
  event->mods = mods;
  input->liveCursorPos(event->xpos, event->ypos);
  input->deviceEvent(E_MOUSE_CLICK, event);
}

// The reported position is read again and converted; GLFW's own x and y
// are window pixels.
void cursorPosCallback(GLFWwindow* window, double, double) {
  GLInput* input = inputOf(window);
  if (input == nullptr) {
    return;
  }
  auto event = std::make_shared<MoveEvent>();
  input->liveCursorPos(event->xpos, event->ypos);
  input->deviceEvent(E_MOUSE_MOVE, event);
}

void scrollCallback(GLFWwindow* window, double xoffset, double yoffset) {
  GLInput* input = inputOf(window);
  if (input == nullptr) {
    return;
  }
  auto event = std::make_shared<ScrollEvent>();
  event->xoffset = xoffset;
  event->yoffset = yoffset;
  input->deviceEvent(E_MOUSE_SCROLL, event);
}

void charCallback(GLFWwindow* window, unsigned int codepoint) {
  GLInput* input = inputOf(window);
  if (input == nullptr) {
    return;
  }
  auto event = std::make_shared<TextEvent>();
  if (!GLInput::encodeUtf8(codepoint, event->utf8)) {
    return; // not a character: nothing was typed
  }
  event->codepoint = codepoint;
  input->deviceEvent(E_TEXT, event);
}

void joystickCallback(int jid, int status) {
  if (joystick_listener == nullptr) {
    return;
  }
  auto event = std::make_shared<GamePadEvent>();
  event->idx = jid;
  event->connected = status == GLFW_CONNECTED;
  joystick_listener->deviceEvent(E_GAMEPAD_STATUS, event);
}

} // namespace

GLInput::GLInput(GLFWwindow* input_window, const GameArea& game_area)
    : gl_window(GLWindow::of(input_window)), area(&game_area) {}

GLInput::GLInput(GLWindow& input_window, const GameArea& game_area)
    : gl_window(&input_window), area(&game_area) {}

GLInput::~GLInput() {
  if (joystick_listener == this) {
    joystick_listener = nullptr;
    glfwSetJoystickCallback(nullptr);
  }
  // A closed window has forgotten its input (and its callbacks) already.
  if (gl_window != nullptr && gl_window->attachedInput() == this &&
      gl_window->handle() != nullptr) {
    GLFWwindow* window = gl_window->handle();
    glfwSetKeyCallback(window, nullptr);
    glfwSetMouseButtonCallback(window, nullptr);
    glfwSetCursorPosCallback(window, nullptr);
    glfwSetScrollCallback(window, nullptr);
    glfwSetCharCallback(window, nullptr);
    gl_window->attachInput(nullptr);
  } else if (gl_window != nullptr && gl_window->attachedInput() == this) {
    gl_window->attachInput(nullptr);
  }
}

GLFWwindow* GLInput::handle() const {
  return gl_window != nullptr ? gl_window->handle() : nullptr;
}

bool GLInput::init(Renderer* renderer) {
  GLFWwindow* window = handle();
  if (renderer != nullptr && window == nullptr && gl_window != nullptr && gl_window->isHeadless()) {
    gl_window->attachInput(this); // no devices, no callbacks
    return true;
  }
  if (renderer == nullptr || window == nullptr) {
    return false;
  }
  gl_window->attachInput(this);
  glfwSetKeyCallback(window, keyCallback);
  glfwSetMouseButtonCallback(window, mouseButtonCallback);
  glfwSetCursorPosCallback(window, cursorPosCallback);
  glfwSetScrollCallback(window, scrollCallback);
  glfwSetCharCallback(window, charCallback);

  joystick_listener = this;
  glfwSetJoystickCallback(joystickCallback);
  return true;
}

void GLInput::update() {}

void GLInput::getCursorPos(double& xpos, double& ypos) const {
  if (!sessionCursor(xpos, ypos)) {
    liveCursorPos(xpos, ypos);
  }
}

void GLInput::deviceCursorPos(double& xpos, double& ypos) const {
  liveCursorPos(xpos, ypos);
}

bool GLInput::deviceWindowSize(int& window_w, int& window_h, int& framebuffer_w,
                               int& framebuffer_h) const {
  if (area == nullptr || handle() == nullptr) {
    return false;
  }
  window_w = area->window_width;
  window_h = area->window_height;
  framebuffer_w = area->framebuffer_width;
  framebuffer_h = area->framebuffer_height;
  return true;
}

void GLInput::askWindowSize(int window_w, int window_h) {
  GLFWwindow* window = handle();
  if (window == nullptr || window_w <= 0 || window_h <= 0) {
    return;
  }
  int now_w = 0;
  int now_h = 0;
  glfwGetWindowSize(window, &now_w, &now_h);
  if (now_w != window_w || now_h != window_h) {
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas; a replay's sizes are not followed (said once).
    static bool said = false;
    if (!said) {
      said = true;
      DebugPrinter() << "KIVO INPUT error: askWindowSize: refused " << window_w << "x" << window_h
                     << ": in a browser the page sizes the canvas" << std::endl;
    }
#else
    glfwSetWindowSize(window, window_w, window_h);
#endif
  }
}

void GLInput::liveCursorPos(double& xpos, double& ypos) const {
  GLFWwindow* window = handle();
  if (window == nullptr) {
    xpos = ypos = 0.0;
    return;
  }
  glfwGetCursorPos(window, &xpos, &ypos);
  unProjectCursor(xpos, ypos);
}

void GLInput::unProjectCursor(double& xpos, double& ypos) const {
  if (area != nullptr) {
    area->toGame(xpos, ypos);
  }
}

bool GLInput::encodeUtf8(unsigned int codepoint, char (&utf8)[5]) {
  return TEXT::encodeCharacter(codepoint, utf8);
}

bool GLInput::readPadButtons(PadButtons& buttons) const {
#ifdef __EMSCRIPTEN__
  // The browser's window library has no gamepad mapping (GLFW 3.2); the
  // browser's own standard layout names the buttons instead.
  return handle() != nullptr &&
         readBrowserPadButtons(GLFW_JOYSTICK_1, buttons.data(), static_cast<int>(buttons.size()));
#else
  GLFWgamepadstate state;
  if (handle() == nullptr || glfwGetGamepadState(GLFW_JOYSTICK_1, &state) != GLFW_TRUE) {
    return false;
  }
  static_assert(sizeof(state.buttons) == sizeof(PadButtons), "pad layouts differ");
  for (size_t i = 0; i < buttons.size(); ++i) {
    buttons[i] = state.buttons[i] == GLFW_PRESS ? 1 : 0;
  }
  return true;
#endif
}

void GLInput::setCursorMode(MOUSE::CursorMode mode) {
  GLFWwindow* window = handle();
  if (window == nullptr) {
    return;
  }
  switch (mode) {
  case MOUSE::NORMAL:
#ifdef __EMSCRIPTEN__
    EM_ASM({ Module.canvas.style.cursor = ""; });
#endif
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    break;
  case MOUSE::HIDDEN:
#ifdef __EMSCRIPTEN__
    // The browser's window library cannot hide the pointer; the canvas's style can.
    EM_ASM({ Module.canvas.style.cursor = 'none'; });
#else
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
#endif
    break;
  case MOUSE::LOCKED:
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    break;
  default:
    break;
  }
}

const GamePadData GLInput::getGamePad(int idx) const {
  return inSession() ? sessionPad(idx) : devicePad(idx);
}

const GamePadData GLInput::devicePad(int idx) const {
  // Indices outside GLFW's range count as absent rather than raising a GLFW error.
  // Headless, no window system was started to find pads with.
  if (handle() == nullptr || idx < GLFW_JOYSTICK_1 || idx > GLFW_JOYSTICK_LAST ||
      !glfwJoystickPresent(idx)) {
    return GamePadData(idx, "not connected", 0, nullptr, 0, nullptr);
  }
  int axis_count = 0;
  int button_count = 0;
  const char* name = glfwGetJoystickName(idx);
  const float* axes = glfwGetJoystickAxes(idx, &axis_count);
  const unsigned char* buttons = glfwGetJoystickButtons(idx, &button_count);
  GamePadData pad(idx, name, axis_count, axes, button_count, buttons);
  pad.is_connected = true;
  return pad;
}

} // namespace KIVO
