#pragma once
#include "Engine/Input.h"

struct GLFWwindow;

namespace KIVO {

struct GameArea;
class GLWindow;

// The input of the OpenGL renderer's window: turns the window's keyboard,
// mouse-button, cursor, scroll and character callbacks into events on the
// bus, with cursor positions in game coordinates, and polls gamepads.
class GLInput : public Input {
public:
  // An input with no window: init refuses it.
  GLInput() = default;
  // The input of `window` (one a GLWindow opened), mapping cursor positions
  // through `area` (the renderer's game area, read at every conversion so
  // it follows resizes). Both belong to the renderer and must outlive the
  // input.
  GLInput(GLFWwindow* window, const GameArea& area);
  // The input of `window`, which may be headless: then no device reaches
  // it, and only a replay sends it events.
  GLInput(GLWindow& window, const GameArea& area);
  // Detaches the window's callbacks so no event reaches a destroyed input.
  ~GLInput() override;

  // Attaches to the window given at construction, as the one input its
  // callbacks reach (through the GLWindow, which owns the window's user
  // pointer); false, installing nothing, without a renderer or without an
  // open window. The renderer only vouches for the window: nothing else is
  // taken from it.
  bool init(Renderer* renderer) override;
  // Events arrive through the window callbacks while the renderer polls.
  void update() override;
  // While a session is attached, where the bus last heard the cursor.
  void getCursorPos(double& xpos, double& ypos) const override;
  // Where the pointer is now, in game coordinates, whatever a session says.
  void liveCursorPos(double& xpos, double& ypos) const;
  void setCursorMode(MOUSE::CursorMode mode) override;
  // While a session is attached, pad 0 as it read the pad this frame.
  const GamePadData getGamePad(int idx) const override;

  // Converts a window position to game coordinates in place, through the
  // renderer's game area (letterboxed or stretched, any framebuffer scale).
  void unProjectCursor(double& xpos, double& ypos) const;

  // One code point as NUL-terminated UTF-8; false, leaving utf8 empty, for a
  // surrogate or a value past U+10FFFF, which have no UTF-8 form.
  static bool encodeUtf8(unsigned int codepoint, char (&utf8)[5]);

protected:
  // Pad 0 in the gamepad layout, when the library knows a mapping for it.
  bool readPadButtons(PadButtons& buttons) const override;
  void deviceCursorPos(double& xpos, double& ypos) const override;
  const GamePadData devicePad(int idx) const override;
  bool deviceWindowSize(int& window_w, int& window_h, int& framebuffer_w,
                        int& framebuffer_h) const override;
  void askWindowSize(int window_w, int window_h) override;

private:
  // The window's handle while it is open; null before and after.
  GLFWwindow* handle() const;

  GLWindow* gl_window = nullptr;  // the renderer's, not owned
  const GameArea* area = nullptr; // the renderer's, not owned
};

} // namespace KIVO
