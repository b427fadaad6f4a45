#pragma once

#include <memory>

#include "Engine/Font.h"
#include "Engine/OpenGL/FontTextureAtlas.h"
#include "Engine/Text/FontFace.h"

namespace KIVO {

// A loaded font: its public record, the printable ASCII atlas and the face.
struct GLFontSet : public Font {
  GLFontSet() = default;
  GLFontSet(GLFontSet&&) noexcept = default;
  GLFontSet& operator=(GLFontSet&&) noexcept = default;

  // Keeps a private copy of the name so callers' strings may go away.
  void setName(const char* name);

  std::unique_ptr<FontTextureAtlas> atlas;
  // Kept open for the glyphs past the atlas, for as long as the font.
  std::unique_ptr<FontFace> face;

private:
  std::unique_ptr<char[]> name_storage;
};

} // namespace KIVO
