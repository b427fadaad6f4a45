/*
 * Turns text into one-colour pictures with FreeType. The constructor opens the library and one
 * face; if either step fails, the face stays null and rendering answers with an empty picture.
 * Rendering sizes the picture from the font's metrics, then copies each glyph's set pixels
 * relative to a shared baseline.
 */
#include "Lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

Lettering::Lettering(const std::string& font_file) {
  if (FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "assetgen: FreeType failed to start\n");
    library = nullptr;
    return;
  }
  const FT_Error error = FT_New_Face(library, font_file.c_str(), 0, &face);
  if (error != 0) {
    std::fprintf(stderr, "assetgen: cannot load font %s (FreeType error %d)\n", font_file.c_str(),
                 error);
    face = nullptr;
  }
}

Lettering::~Lettering() {
  // The face belongs to the library, so it is released first.
  if (face != nullptr) {
    FT_Done_Face(face);
  }
  if (library != nullptr) {
    FT_Done_FreeType(library);
  }
}

Image Lettering::render(const std::string& text, int pixel_size, Rgba colour) {
  if (face == nullptr) {
    return {};
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));
  // FreeType gives these in 1/64 pixel, hence the shift; the descender is negative below the
  // baseline, so -192 becomes 3.
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));

  // First pass measures the advance, the second draws.
  int width = 0;
  for (char c : text) {
    if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) == 0) {
      width += static_cast<int>(face->glyph->advance.x >> 6);
    }
  }
  Image out(width + 1, ascender + descender);
  int pen = 0;
  for (char c : text) {
    if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) !=
        0) {
      continue;
    }
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const unsigned char* bits = bitmap.buffer + row * bitmap.pitch;
      for (unsigned col = 0; col < bitmap.width; ++col) {
        // Mono bitmaps pack eight pixels per byte, leftmost in the highest bit: column 10 is byte
        // 1, mask 0x20.
        if (bits[col / 8] & (0x80 >> (col % 8))) {
          out.set(pen + glyph->bitmap_left + static_cast<int>(col),
                  ascender - glyph->bitmap_top + static_cast<int>(row), colour);
        }
      }
    }
    pen += static_cast<int>(glyph->advance.x >> 6);
  }
  return out;
}
