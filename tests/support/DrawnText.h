#pragma once

#include <string>

#include "Engine/Colours.h"

namespace kivotest {
// One string as it was handed to renderText.
struct DrawnText {
  std::string text;
  int x = 0;
  int y = 0;
  float scale = 1.0f;
  KIVO::Colour colour;
  float z_order = 0.0f;
  float opacity = 1.0f;
};
} // namespace kivotest
