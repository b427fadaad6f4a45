#pragma once

/// @file
/// Gamepad button codes and the gamepad snapshot.

/// Buttons of a pad the window library recognises as a gamepad, in its
/// standard layout (A is the bottom face button, B the right one).
namespace KIVO::PAD {
///@{
/// A button of the standard layout, named by its place on the pad.
const int BUTTON_A = 0;
const int BUTTON_B = 1;
const int BUTTON_X = 2;
const int BUTTON_Y = 3;
const int BUTTON_LEFT_BUMPER = 4;
const int BUTTON_RIGHT_BUMPER = 5;
const int BUTTON_BACK = 6;
const int BUTTON_START = 7;
const int BUTTON_GUIDE = 8;
const int BUTTON_LEFT_THUMB = 9;
const int BUTTON_RIGHT_THUMB = 10;
const int BUTTON_DPAD_UP = 11;
const int BUTTON_DPAD_RIGHT = 12;
const int BUTTON_DPAD_DOWN = 13;
const int BUTTON_DPAD_LEFT = 14;
///@}
/// The highest button code.
const int BUTTON_LAST = BUTTON_DPAD_LEFT;
} // namespace KIVO::PAD

namespace KIVO {
/// A by-value snapshot of one gamepad. It owns nothing: axis, buttons and
/// name point into the window library's storage and stay valid until the
/// next poll of the same pad, its disconnection or the library's shutdown.
struct GamePadData {
  /// A snapshot of pad `pad`; the pointers are kept, not copied.
  GamePadData(int pad, const char* pad_name, int axis_count, const float* axes, int button_count,
              const unsigned char* button_states)
      : idx(pad), no_of_axis(axis_count), no_of_buttons(button_count), axis(axes),
        buttons(button_states), name(pad_name) {}

  const int idx;                          ///< the pad's number, from 0
  const int no_of_axis;                   ///< entries in axis
  const int no_of_buttons;                ///< entries in buttons
  const float* axis = nullptr;            ///< each -1.0 .. 1.0
  const unsigned char* buttons = nullptr; ///< 1 pressed, 0 released
  const char* name = nullptr;             ///< device name or "not connected"
  bool is_connected = false;              ///< false for the "not connected" record
};
} // namespace KIVO
