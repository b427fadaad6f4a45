#include "Engine/OpenGL/FontTextureAtlas.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "Engine/OpenGL/GLApi.h"

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/ScopedTextureBinding.h"
#include "Engine/OpenGL/StartupReport.h"
#include "Engine/Text/FontFace.h"

namespace KIVO {

namespace {

constexpr int FIRST_GLYPH = 32;
constexpr int LAST_GLYPH = 127;
constexpr unsigned int ROW_LIMIT = 1024; // texels; a row closes before reaching it

void reportGlyphFailure(int code, bool to_engine_log) {
  if (to_engine_log) {
    DebugPrinter() << "Loading character " << static_cast<char>(code) << " failed\n";
  } else {
    std::cout << "Loading character " << static_cast<char>(code) << " failed\n";
  }
}

} // namespace

FontTextureAtlas::~FontTextureAtlas() = default;

const Character& FontTextureAtlas::getCharacter(int idx) const {
  if (idx < 0 || idx >= GLYPH_COUNT) {
    return characters[0];
  }
  return characters[idx];
}

bool FontTextureAtlas::init(FontFace& face, int h) {
  if (!face.isOpen() || h <= 0) {
    return false;
  }
  if (!face.setPixelSize(h)) {
    return false;
  }
  if (!calculate_texture_size(face)) {
    return false;
  }
  // Errors left by earlier calls must not be taken for the atlas's own.
  reportGLErrors("(before building a font atlas)", __FILE__, __LINE__);
  ScopedTextureBinding keep_binding;
  if (!generate_texture() || !set_sample_params() || !generate_font_glyphs(face)) {
    return false;
  }
  if (startupReport()) {
    DebugPrinter() << "Generated a " << width << "x " << height << " (" << width * height / 1024
                   << " kb) texture atlas.\n";
  }
  return true;
}

bool FontTextureAtlas::calculate_texture_size(FontFace& face) {
  unsigned int row_width = 0;
  unsigned int row_height = 0;
  width = 0;
  height = 0;
  largest_glyph = 0;
  for (int code = FIRST_GLYPH; code <= LAST_GLYPH; ++code) {
    GlyphMetrics glyph;
    if (!face.glyphMetrics(static_cast<char32_t>(code), glyph)) {
      reportGlyphFailure(code, true);
      continue;
    }
    const unsigned int glyph_width = static_cast<unsigned int>(glyph.width);
    const unsigned int glyph_rows = static_cast<unsigned int>(glyph.rows);
    if (glyph_width + row_width + 1 >= ROW_LIMIT) {
      width = std::max(width, row_width);
      height += row_height;
      row_width = 0;
      row_height = 0;
    }
    row_width += glyph_width + 1;
    row_height = std::max(row_height, glyph_rows);
    largest_glyph = std::max(largest_glyph, static_cast<size_t>(glyph_width) * glyph_rows);
  }
  width = std::max(width, row_width);
  height += row_height;
  return width != 0 || height != 0;
}

bool FontTextureAtlas::generate_texture() {
  if (!KIVO_GL_OK(glActiveTexture(GL_TEXTURE0))) {
    return false;
  }
  // Made like every other texture (edges clamped, linear filter); the glyphs
  // are then written into it while it stays bound. An error the texture's own
  // calls leave queued (release builds) is reported against the bind.
  texture.upload(static_cast<int>(width), static_cast<int>(height), Texture2D::MONOCHROME, nullptr);
  // A texture that got no storage (debug builds log why inside upload) also
  // fails the first glyph written into it.
  return KIVO_GL_OK(glBindTexture(GL_TEXTURE_2D, texture.id));
}

bool FontTextureAtlas::set_sample_params() {
  // Glyph rows are tightly packed; texture uploads elsewhere rely on this too.
  // Wrap and filter were set when the texture was made.
  return KIVO_GL_OK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
}

bool FontTextureAtlas::generate_font_glyphs(FontFace& face) {
  unsigned int x = 0;
  unsigned int y = 0;
  unsigned int row_height = 0;
  const double tex_w = width;
  const double tex_h = height;
  // One glyph at a time, tightly packed, so the rows upload as they are.
  std::vector<unsigned char> pixels(largest_glyph);
  for (int code = FIRST_GLYPH; code <= LAST_GLYPH; ++code) {
    GlyphMetrics glyph;
    if (!face.rasterise(static_cast<char32_t>(code), glyph, pixels.data(), pixels.size())) {
      reportGlyphFailure(code, false);
      continue;
    }
    const unsigned int glyph_width = static_cast<unsigned int>(glyph.width);
    const unsigned int glyph_rows = static_cast<unsigned int>(glyph.rows);
    if (x + glyph_width + 1 > ROW_LIMIT - 1) {
      y += row_height;
      row_height = 0;
      x = 0;
    }
#ifdef __EMSCRIPTEN__
    // The browser stores grey spread over RGBA; the texture spreads the glyph.
    if (glyph_width > 0 && glyph_rows > 0 &&
        !texture.update(static_cast<int>(x), static_cast<int>(y), static_cast<int>(glyph_width),
                        static_cast<int>(glyph_rows), pixels.data())) {
      return false;
    }
#else
    if (glyph_width > 0 && glyph_rows > 0 &&
        !KIVO_GL_OK(glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y),
                                    static_cast<GLsizei>(glyph_width),
                                    static_cast<GLsizei>(glyph_rows), GL_RED, GL_UNSIGNED_BYTE,
                                    pixels.data()))) {
      return false;
    }
#endif
    Character& ch = characters[code];
    ch.Advance[0] = glyph.advance_x;
    ch.Advance[1] = glyph.advance_y;
    ch.Size[0] = glyph.width;
    ch.Size[1] = glyph.rows;
    ch.Bearing[0] = glyph.left;
    ch.Bearing[1] = glyph.top;
    ch.UV[0] = x / tex_w;
    ch.UV[1] = y / tex_h;
    ch.UV[2] = x / tex_w + glyph_width / tex_w;
    ch.UV[3] = y / tex_h + glyph_rows / tex_h;
    row_height = std::max(row_height, glyph_rows);
    x += glyph_width + 1;
  }
  return true;
}

} // namespace KIVO
