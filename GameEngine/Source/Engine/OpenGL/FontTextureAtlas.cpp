#include "Engine/OpenGL/FontTextureAtlas.h"

#include <algorithm>

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <iostream>

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/ScopedTextureBinding.h"
#include "Engine/OpenGL/StartupReport.h"

namespace KIVO {

namespace {

constexpr int FIRST_GLYPH = 32;
constexpr int LAST_GLYPH = 127;
constexpr unsigned int ROW_LIMIT = 1024; // texels; a row closes before reaching it

bool loadGlyph(FT_Face face, int code, bool to_engine_log) {
  if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) == 0) {
    return true;
  }
  if (to_engine_log) {
    DebugPrinter() << "Loading character " << static_cast<char>(code) << " failed\n";
  } else {
    std::cout << "Loading character " << static_cast<char>(code) << " failed\n";
  }
  return false;
}

} // namespace

FontTextureAtlas::~FontTextureAtlas() = default;

const Character& FontTextureAtlas::getCharacter(int idx) const {
  if (idx < 0 || idx >= GLYPH_COUNT) {
    return characters[0];
  }
  return characters[idx];
}

bool FontTextureAtlas::init(FT_FaceRec_* face, int h) {
  if (face == nullptr || h <= 0) {
    return false;
  }
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(h)) != 0) {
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

bool FontTextureAtlas::calculate_texture_size(FT_FaceRec_* face) {
  unsigned int row_width = 0;
  unsigned int row_height = 0;
  width = 0;
  height = 0;
  for (int code = FIRST_GLYPH; code <= LAST_GLYPH; ++code) {
    if (!loadGlyph(face, code, true)) {
      continue;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.width + row_width + 1 >= ROW_LIMIT) {
      width = std::max(width, row_width);
      height += row_height;
      row_width = 0;
      row_height = 0;
    }
    row_width += bitmap.width + 1;
    row_height = std::max(row_height, bitmap.rows);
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

bool FontTextureAtlas::generate_font_glyphs(FT_FaceRec_* face) {
  unsigned int x = 0;
  unsigned int y = 0;
  unsigned int row_height = 0;
  const double tex_w = width;
  const double tex_h = height;
  for (int code = FIRST_GLYPH; code <= LAST_GLYPH; ++code) {
    if (!loadGlyph(face, code, false)) {
      continue;
    }
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    if (x + bitmap.width + 1 > ROW_LIMIT - 1) {
      y += row_height;
      row_height = 0;
      x = 0;
    }
    if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.buffer != nullptr) {
      // FreeType may pad rows; tell GL the real row length.
      const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
      const bool stored =
          KIVO_GL_OK(glPixelStorei(GL_UNPACK_ROW_LENGTH,
                                   pitch == static_cast<int>(bitmap.width) ? 0 : pitch)) &&
          KIVO_GL_OK(glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y),
                                     static_cast<GLsizei>(bitmap.width),
                                     static_cast<GLsizei>(bitmap.rows), GL_RED, GL_UNSIGNED_BYTE,
                                     bitmap.buffer));
      // Reset whatever happened: later uploads elsewhere assume the default.
      KIVO_GL(glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
      if (!stored) {
        return false;
      }
    }
    Character& ch = characters[code];
    ch.Advance[0] = static_cast<int>(glyph->advance.x >> 6);
    ch.Advance[1] = static_cast<int>(glyph->advance.y >> 6);
    ch.Size[0] = static_cast<int>(bitmap.width);
    ch.Size[1] = static_cast<int>(bitmap.rows);
    ch.Bearing[0] = glyph->bitmap_left;
    ch.Bearing[1] = glyph->bitmap_top;
    ch.UV[0] = x / tex_w;
    ch.UV[1] = y / tex_h;
    ch.UV[2] = x / tex_w + bitmap.width / tex_w;
    ch.UV[3] = y / tex_h + bitmap.rows / tex_h;
    row_height = std::max(row_height, bitmap.rows);
    x += bitmap.width + 1;
  }
  return true;
}

} // namespace KIVO
