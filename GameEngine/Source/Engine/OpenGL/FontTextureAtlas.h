#pragma once

#include <cstddef>

#include "Engine/OpenGL/Character.h"
#include "Engine/OpenGL/GLTexture.h"

namespace KIVO {

class FontFace;

// The printable ASCII glyphs of one face at one pixel height, rasterised into
// a single-channel texture. Owns that texture.
class FontTextureAtlas {
public:
  static constexpr int GLYPH_COUNT = 128; // entries, indexed by character code

  FontTextureAtlas() = default;
  ~FontTextureAtlas();
  FontTextureAtlas(const FontTextureAtlas&) = delete;
  FontTextureAtlas& operator=(const FontTextureAtlas&) = delete;

  // Rasterises codes 32..127 of `face` at `h` pixels, leaving the face at
  // that size; false on failure (logged).
  bool init(FontFace& face, int h);
  unsigned int getTextureID() const { return texture.id; }
  // The glyph for `idx`; the empty entry for codes outside 0..127.
  const Character& getCharacter(int idx) const;
  unsigned int getWidth() const { return width; }
  unsigned int getHeight() const { return height; }

private:
  bool calculate_texture_size(FontFace& face);
  bool generate_texture();
  bool set_sample_params();
  bool generate_font_glyphs(FontFace& face);

  Character characters[GLYPH_COUNT];
  GLTexture texture{0, 0};  // single channel, sized by calculate_texture_size
  unsigned int width = 0;   // texels
  unsigned int height = 0;  // texels
  size_t largest_glyph = 0; // bytes of the largest glyph bitmap, one per texel
};

} // namespace KIVO
