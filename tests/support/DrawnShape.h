#pragma once

#include "Engine/Colours.h"

namespace kivotest {
// One shape as it was handed to the renderer. For a rectangle and its
// outline (x, y, width, height) is the rectangle; for a line (x, y) and
// (x2, y2) are the ends and `width` its width; for a circle (x, y) is the
// centre and `width` the radius.
struct DrawnShape {
  enum Kind {
    RECTANGLE,
    RECTANGLE_OUTLINE,
    LINE,
    CIRCLE,
  };
  Kind kind = RECTANGLE;
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float x2 = 0.0f;
  float y2 = 0.0f;
  float thickness = 0.0f; // outlines only
  KIVO::Colour colour;
  float opacity = 1.0f;
  float z_order = 0.0f;
};
} // namespace kivotest
