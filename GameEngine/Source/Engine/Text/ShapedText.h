#pragma once

#include <cstddef>
#include <vector>

namespace KIVO::TEXT {

// One glyph of shaped text, in visual order along its line.
struct ShapedGlyph {
  unsigned int glyph = 0;   // glyph index in its face
  unsigned int face = 0;    // index into the faces the text was shaped with
  int x = 0;                // pen position from the line's start, 1/64 pixel
  int y = 0;                // offset above the baseline, 1/64 pixel
  unsigned int cluster = 0; // the first code point of the string it shows
  int line = 0;             // 0 for the first line
};

// Glyph quads of shaped text that lie on one texture, for one draw.
struct PlacedRun {
  unsigned int texture = 0;
  int first = 0; // quad
  int count = 0; // quads
};

// A string shaped at one pixel size: its glyphs and its lines, and once the
// glyphs are on pages, their quads grouped by texture.
struct ShapedText {
  static constexpr int PLACED_FLOATS = 8; // left, top, right, bottom, u0, v0, u1, v1

  std::vector<ShapedGlyph> glyphs;
  std::vector<int> line_widths; // pen advance of each line, 1/64 pixel
  int line_height = 0;          // pixels
  int ascent = 0;               // pixels

  // Pixels from the pen origin (the first baseline at the start of the line),
  // y down; filled by whoever puts the glyphs on pages.
  std::vector<float> placed;
  std::vector<PlacedRun> placed_runs;
  bool is_placed = false;

  void clear() {
    glyphs.clear();
    line_widths.clear();
    placed.clear();
    placed_runs.clear();
    is_placed = false;
    line_height = 0;
    ascent = 0;
  }
  // Heap bytes held, for the cache's bound.
  size_t bytes() const {
    return glyphs.capacity() * sizeof(ShapedGlyph) + line_widths.capacity() * sizeof(int) +
           placed.capacity() * sizeof(float) + placed_runs.capacity() * sizeof(PlacedRun) +
           // what placing will add, counted before it is there
           (is_placed ? 0 : glyphs.size() * PLACED_FLOATS * sizeof(float) + 2 * sizeof(PlacedRun));
  }
};

} // namespace KIVO::TEXT
