#include "UIHandler/GamePadReader.h"

float GamePadReader::axis(const KIVO::GamePadData& pad, int index) {
  if (!pad.is_connected || pad.axis == nullptr || index < 0 || index >= pad.no_of_axis) {
    return 0.0f;
  }
  return pad.axis[index];
}

bool GamePadReader::button(const KIVO::GamePadData& pad, int index) {
  if (!pad.is_connected || pad.buttons == nullptr || index < 0 || index >= pad.no_of_buttons) {
    return false;
  }
  return pad.buttons[index] != 0;
}
