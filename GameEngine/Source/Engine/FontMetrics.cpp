#include "Engine/FontMetrics.h"

#include "Engine/Text/FontFace.h"
#include "Engine/Text/FontLibrary.h"

namespace KIVO {

namespace {

constexpr int FIRST_GLYPH = 32;
constexpr int LAST_GLYPH = 127;

} // namespace

bool FontMetrics::read(const unsigned char* data, size_t size, int px) {
  // Declared before the face, which must be closed first.
  FontLibrary library;
  FontFace face;
  if (!face.openMemory(library, data, size, "font in memory", {"FontMetrics::read"}) ||
      !face.setPixelSize(px)) {
    return false;
  }
  // Rendered exactly as the atlas renders them, so the advances agree.
  for (int code = FIRST_GLYPH; code <= LAST_GLYPH; ++code) {
    GlyphMetrics glyph;
    if (face.glyphMetrics(static_cast<char32_t>(code), glyph)) {
      advance[code] = glyph.advance_x;
    }
  }
  line_height = face.lineHeight();
  ascent = face.ascent();
  return true;
}

} // namespace KIVO
