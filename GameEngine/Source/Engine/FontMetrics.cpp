#include "Engine/FontMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace KIVO {

namespace {

constexpr int FIRST_GLYPH = 32;
constexpr int LAST_GLYPH = 127;

} // namespace

bool FontMetrics::read(const unsigned char* data, size_t size, int px) {
  if (data == nullptr || px <= 0) {
    return false;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    return false;
  }
  FT_Face face = nullptr;
  bool read_all = FT_New_Memory_Face(library, data, static_cast<FT_Long>(size), 0, &face) == 0 &&
                  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) == 0;
  if (read_all) {
    // Loaded exactly as the atlas loads them, so the advances agree.
    for (int code = FIRST_GLYPH; code <= LAST_GLYPH; ++code) {
      if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) == 0) {
        advance[code] = static_cast<int>(face->glyph->advance.x >> 6);
      }
    }
    // 26.6 fixed point to whole pixels.
    line_height = static_cast<int>(face->size->metrics.height / 64);
    ascent = static_cast<int>(face->size->metrics.ascender / 64);
  }
  if (face != nullptr) {
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return read_all;
}

} // namespace KIVO
