#pragma once

namespace KIVO {

// One glyph of a font atlas. All values are 0 for codes without a glyph.
struct Character {
  int Size[2] = {0, 0};                // bitmap width and rows, pixels
  int Bearing[2] = {0, 0};             // left edge right of the pen; top above the baseline
  int Advance[2] = {0, 0};             // pen advance, whole pixels
  double UV[4] = {0.0, 0.0, 0.0, 0.0}; // left u, top v, right u, bottom v
};

} // namespace KIVO
