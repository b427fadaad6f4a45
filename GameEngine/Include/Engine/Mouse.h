#pragma once

/// @file
/// Mouse-button codes, button actions and cursor modes.

/// Mouse-button codes, button actions and cursor modes. Button numbers are the
/// window library's: 1 left, 2 right, 3 middle.
namespace KIVO::MOUSE {
const int BUTTON_RELEASED = 0; ///< ClickEvent::action: the button went up
const int BUTTON_PRESSED = 1;  ///< ClickEvent::action: the button went down

///@{
/// A mouse button: MOUSE_BTN1 left, MOUSE_BTN2 right, MOUSE_BTN3 middle.
const int MOUSE_BTN1 = 0;
const int MOUSE_BTN2 = 1;
const int MOUSE_BTN3 = 2;
const int MOUSE_BTN4 = 3;
const int MOUSE_BTN5 = 4;
const int MOUSE_BTN6 = 5;
const int MOUSE_BTN7 = 6;
const int MOUSE_BTN8 = 7;
///@}
/// The highest button code.
const int MOUSE_BTN_LAST = MOUSE_BTN8;

/// How the cursor shows and moves over the window (Input::setCursorMode).
enum CursorMode : int {
  NORMAL = 0, ///< visible and free
  HIDDEN = 1, ///< invisible while over the window
  LOCKED = 2  ///< invisible and held by the window, motion unbounded
};
} // namespace KIVO::MOUSE
