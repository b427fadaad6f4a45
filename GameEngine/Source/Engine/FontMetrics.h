#pragma once

#include <cstddef>

namespace KIVO {

// What measuring text needs of a face at one pixel height, the same numbers
// a font atlas records, read without a graphics context: the recording
// renderer of the gameplay tests measures the built-in font with it.
struct FontMetrics {
  static constexpr int GLYPH_COUNT = 128; // entries, indexed by character code

  // Reads the face in `data` at `px` pixels; false, logged, when it cannot.
  bool read(const unsigned char* data, size_t size, int px);

  int advance[GLYPH_COUNT] = {}; // pen advance, whole pixels; 0 for codes without a glyph
  int line_height = 0;           // pixels from one baseline to the next
  int ascent = 0;                // pixels from the top of a line down to its baseline
};

} // namespace KIVO
