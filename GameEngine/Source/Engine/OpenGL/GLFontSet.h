#pragma once

#include <memory>

#include "Engine/Font.h"
#include "Engine/OpenGL/FontTextureAtlas.h"

namespace KIVO {

// A loaded font: its public record plus the atlas it is drawn from.
struct GLFontSet : public Font {
  GLFontSet() = default;
  GLFontSet(GLFontSet&&) noexcept = default;
  GLFontSet& operator=(GLFontSet&&) noexcept = default;

  // Keeps a private copy of the name so callers' strings may go away.
  void setName(const char* name);

  std::unique_ptr<FontTextureAtlas> atlas;

private:
  std::unique_ptr<char[]> name_storage;
};

} // namespace KIVO
