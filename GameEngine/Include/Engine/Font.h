#pragma once

namespace KIVO {

// A loaded font at one pixel size.
struct Font {
  virtual ~Font() = default;

  const char* font_name = ""; // not owned; must outlive the font
  int font_size = 0;          // pixels
  int line_height = 0;        // pixels from one baseline to the next
};

} // namespace KIVO
