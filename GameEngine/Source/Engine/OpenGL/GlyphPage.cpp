#include "Engine/OpenGL/GlyphPage.h"

#include <vector>

#include "Engine/OpenGL/GLApi.h"

#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/ScopedTextureBinding.h"

namespace KIVO {

GlyphPage::GlyphPage(int side) : packer(side) {
  // Cleared, so that the gaps between glyphs sample as nothing.
  const std::vector<unsigned char> clear(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
  ScopedTextureBinding keep_binding;
  KIVO_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
  texture.upload(side, side, Texture2D::MONOCHROME, clear.data());
}

bool GlyphPage::add(int width, int rows, const unsigned char* pixels, int& x, int& y) {
  if (!packer.place(width, rows, x, y)) {
    return false;
  }
  return width == 0 || rows == 0 || texture.update(x, y, width, rows, pixels);
}

} // namespace KIVO
