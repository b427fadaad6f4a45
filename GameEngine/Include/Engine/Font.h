#pragma once

/// @file
/// Fonts and the size of laid-out text.

namespace KIVO {

/// A loaded font at one pixel size.
struct Font {
  /// Releases what the back end holds for the font.
  virtual ~Font() = default;

  const char* font_name = ""; ///< the name loaded under; not owned, must outlive the font
  int font_size = 0;          ///< pixels
  int line_height = 0;        ///< pixels from one baseline to the next
  int ascent = 0;             ///< pixels from the top of a line down to its baseline
};

/// The layout box of a string as renderText lays it out, in game pixels (see
/// Renderer::measureText). A string drawn with its baseline at (x, y) fills
/// x .. x + width across and y - baseline .. y - baseline + height down.
struct TextSize {
  float width = 0.0f;    ///< pen advance of the widest line
  float height = 0.0f;   ///< line count x line height
  float baseline = 0.0f; ///< from the top of the box down to the first baseline
};

} // namespace KIVO
