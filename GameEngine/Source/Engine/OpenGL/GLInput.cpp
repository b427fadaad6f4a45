#include "Engine/OpenGL/GLInput.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <glm/ext/matrix_projection.hpp>

#include "Engine/OpenGL/GLRenderer.h"

namespace KIVO {

namespace {

// GLFW's joystick callback carries no window, so connection events go to
// the input that attached last.
GLInput* joystick_listener = nullptr;

GLInput* inputOf(GLFWwindow* window) {
  return static_cast<GLInput*>(glfwGetWindowUserPointer(window));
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
  input->sendEvent(E_KEY, event);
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
  input->getCursorPos(event->xpos, event->ypos);
  input->sendEvent(E_MOUSE_CLICK, event);
}

// The reported position is read again and converted; GLFW's own x and y
// are window pixels.
void cursorPosCallback(GLFWwindow* window, double, double) {
  GLInput* input = inputOf(window);
  if (input == nullptr) {
    return;
  }
  auto event = std::make_shared<MoveEvent>();
  input->getCursorPos(event->xpos, event->ypos);
  input->sendEvent(E_MOUSE_MOVE, event);
}

void scrollCallback(GLFWwindow* window, double xoffset, double yoffset) {
  GLInput* input = inputOf(window);
  if (input == nullptr) {
    return;
  }
  auto event = std::make_shared<ScrollEvent>();
  event->xoffset = xoffset;
  event->yoffset = yoffset;
  input->sendEvent(E_MOUSE_SCROLL, event);
}

void joystickCallback(int jid, int status) {
  if (joystick_listener == nullptr) {
    return;
  }
  auto event = std::make_shared<GamePadEvent>();
  event->idx = jid;
  event->connected = status == GLFW_CONNECTED;
  joystick_listener->sendEvent(E_GAMEPAD_STATUS, event);
}

} // namespace

GLInput::~GLInput() {
  if (joystick_listener == this) {
    joystick_listener = nullptr;
    glfwSetJoystickCallback(nullptr);
  }
  if (window != nullptr && glfwGetWindowUserPointer(window) == this) {
    glfwSetKeyCallback(window, nullptr);
    glfwSetMouseButtonCallback(window, nullptr);
    glfwSetCursorPosCallback(window, nullptr);
    glfwSetScrollCallback(window, nullptr);
    glfwSetWindowUserPointer(window, nullptr);
  }
}

bool GLInput::init(Renderer* renderer) {
  auto* gl_renderer = dynamic_cast<GLRenderer*>(renderer);
  if (gl_renderer == nullptr || gl_renderer->getWindow() == nullptr) {
    return false;
  }
  projection_matrix = &gl_renderer->getProjectionMatrix();
  window = gl_renderer->getWindow();

  glfwSetWindowUserPointer(window, this);
  glfwSetKeyCallback(window, keyCallback);
  glfwSetMouseButtonCallback(window, mouseButtonCallback);
  glfwSetCursorPosCallback(window, cursorPosCallback);
  glfwSetScrollCallback(window, scrollCallback);

  joystick_listener = this;
  glfwSetJoystickCallback(joystickCallback);
  return true;
}

void GLInput::update() {}

void GLInput::getCursorPos(double& xpos, double& ypos) const {
  if (window == nullptr) {
    xpos = ypos = 0.0;
    return;
  }
  glfwGetCursorPos(window, &xpos, &ypos);
  unProjectCursor(xpos, ypos);
}

void GLInput::unProjectCursor(double& xpos, double& ypos) const {
  if (projection_matrix == nullptr) {
    return;
  }
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (viewport[2] <= 0 || viewport[3] <= 0) {
    return; // no drawable area: nothing to map from
  }
  // Window y runs downward, the viewport's upward. Worked in double
  // precision so that exact pixels map to exact game positions.
  const glm::dvec3 window_point(xpos, static_cast<double>(viewport[3]) - ypos, 0.0);
  const glm::dvec4 view(viewport[0], viewport[1], viewport[2], viewport[3]);
  const glm::dvec3 game_point =
      glm::unProjectNO(window_point, glm::dmat4(1.0), glm::dmat4(*projection_matrix), view);
  xpos = game_point.x;
  ypos = game_point.y;
}

void GLInput::setCursorMode(MOUSE::CursorMode mode) {
  if (window == nullptr) {
    return;
  }
  switch (mode) {
  case MOUSE::NORMAL:
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    break;
  case MOUSE::HIDDEN:
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    break;
  case MOUSE::LOCKED:
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    break;
  default:
    break;
  }
}

const GamePadData GLInput::getGamePad(int idx) const {
  // Indices outside GLFW's range count as absent rather than raising a GLFW error.
  if (idx < GLFW_JOYSTICK_1 || idx > GLFW_JOYSTICK_LAST || !glfwJoystickPresent(idx)) {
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
