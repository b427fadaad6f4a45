#pragma once

#include <memory>

#include "Engine/Font.h"
#include "Engine/OpenGL/FontTextureAtlas.h"
#include "Engine/Text/FontFace.h"
#include "Engine/Text/FontLibrary.h"

namespace KIVO {

// A loaded font: its public record, the printable ASCII atlas and the face.
struct GLFontSet : public Font {
  GLFontSet() = default;
  // Stops watching its file (hot reload).
  ~GLFontSet() override;
  GLFontSet(GLFontSet&&) noexcept = default;
  GLFontSet& operator=(GLFontSet&&) noexcept = default;

  // Keeps a private copy of the name so callers' strings may go away.
  void setName(const char* name);
  // Opens the font's file (its name) again and builds its atlas at its size
  // (hot reload): the set keeps its place, with the new face and atlas.
  // False, with one log line, when the old face and atlas stay. Glyph pages
  // and shaped text made from the old face are the caller's to drop.
  bool reload(FontLibrary& library);

  std::unique_ptr<FontTextureAtlas> atlas;
  // Kept open for the glyphs past the atlas, for as long as the font.
  std::unique_ptr<FontFace> face;

private:
  std::unique_ptr<char[]> name_storage;
};

} // namespace KIVO
