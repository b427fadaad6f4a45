#pragma once

namespace KIVO {
// A by-value snapshot of one gamepad. It owns nothing: axis, buttons and
// name point into the window library's storage and stay valid until the
// next poll of the same pad, its disconnection or the library's shutdown.
struct GamePadData {
  GamePadData(int idx, const char* name, int no_of_axis, const float* axis, int no_of_buttons,
              const unsigned char* buttons)
      : idx(idx), no_of_axis(no_of_axis), no_of_buttons(no_of_buttons), axis(axis),
        buttons(buttons), name(name) {}

  const int idx;
  const int no_of_axis;
  const int no_of_buttons;
  const float* axis = nullptr;            // each -1.0 .. 1.0
  const unsigned char* buttons = nullptr; // 1 pressed, 0 released
  const char* name = nullptr;             // device name or "not connected"
  bool is_connected = false;
};
} // namespace KIVO
