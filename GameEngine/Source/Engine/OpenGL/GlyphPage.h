#pragma once

#include "Engine/OpenGL/GLTexture.h"
#include "Engine/Text/ShelfPacker.h"

namespace KIVO {

// One single-channel texture that glyphs are written into as they are first
// drawn, packed in shelves. A glyph once written never moves, so text drawn
// from the page earlier in a frame stays right.
class GlyphPage {
public:
  // Makes the texture, cleared; check valid().
  explicit GlyphPage(int side);
  GlyphPage(const GlyphPage&) = delete;
  GlyphPage& operator=(const GlyphPage&) = delete;

  bool valid() const { return texture.id != 0; }
  unsigned int textureId() const { return texture.id; }
  int side() const { return packer.side(); }
  // Writes a width x rows coverage bitmap where there is room; false when
  // the page is full (or the upload fails).
  bool add(int width, int rows, const unsigned char* pixels, int& x, int& y);

private:
  GLTexture texture{0, 0};
  TEXT::ShelfPacker packer;
};

} // namespace KIVO
