#pragma once

#include "Image.h"

#include <string>

struct FT_LibraryRec_;
struct FT_FaceRec_;

// Crisp one-bit lettering from an outline font, drawn into low-resolution
// pictures so that text gets the same chunky pixels as everything else.
class Lettering {
public:
  explicit Lettering(const std::string& font_file);
  ~Lettering();
  Lettering(const Lettering&) = delete;
  Lettering& operator=(const Lettering&) = delete;

  bool ready() const { return face != nullptr; }
  // The text in one colour on a transparent picture just large enough for
  // it; the height is the font's full line (ascender to descender).
  Image render(const std::string& text, int pixel_size, Rgba colour);

private:
  FT_LibraryRec_* library = nullptr;
  FT_FaceRec_* face = nullptr;
};
