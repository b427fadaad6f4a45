#pragma once

#include <Engine/Gamepad.h>

// Bounds-checked reads of a gamepad snapshot. Pads differ in how many axes
// and buttons they report; anything the pad does not report reads as 0
// (centred, released) instead of reading past its arrays.
class GamePadReader {
public:
  static float axis(const KIVO::GamePadData& pad, int index);
  static bool button(const KIVO::GamePadData& pad, int index);
};
