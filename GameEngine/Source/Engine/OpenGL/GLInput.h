#pragma once
#include <glm/mat4x4.hpp>

#include "Engine/Input.h"

struct GLFWwindow;

namespace KIVO {

// The input of the OpenGL renderer's window: turns the window's keyboard,
// mouse-button, cursor and scroll callbacks into events on the bus, with
// cursor positions in game coordinates, and polls gamepads.
class GLInput : public Input {
public:
  GLInput() = default;
  // Detaches the window's callbacks so no event reaches a destroyed input.
  ~GLInput() override;

  // Attaches to a GLRenderer's window; false for any other renderer.
  bool init(Renderer* renderer) override;
  // Events arrive through the window callbacks while the renderer polls.
  void update() override;
  void getCursorPos(double& xpos, double& ypos) const override;
  void setCursorMode(MOUSE::CursorMode mode) override;
  const GamePadData getGamePad(int idx) const override;

  // Converts window pixels to game coordinates in place, through the
  // current viewport and the renderer's projection.
  void unProjectCursor(double& xpos, double& ypos) const;

private:
  GLFWwindow* window = nullptr;                 // the renderer's, not owned
  const glm::mat4* projection_matrix = nullptr; // the renderer's, not owned
};

} // namespace KIVO
