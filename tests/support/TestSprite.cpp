/*
 * Gives a sprite its size without decoding any pixels. loadTexture first asks the renderer for a
 * texture created under that name, then falls back to an image header read from the file. Either
 * route reports the outcome to the renderer, if there is one, before it stores the texture, its
 * path, the dimensions and the source rectangle together.
 */
#include "support/TestSprite.h"

#include <climits>
#include <stb/stb_image.h>

#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#include "support/TestRenderer.h"

namespace kivotest {
TestSprite::TestSprite(TestRenderer* renderer) : owner(renderer) {}

bool TestSprite::loadTexture(const std::string& file) {
  // Cleared before any lookup, so a failed load leaves no texture and an empty path, while dims
  // and src_rect keep their earlier values.
  texture.reset();
  texture_path.clear();

  // A texture the renderer made from pixels is found before any file.
  const auto created = owner != nullptr ? owner->createdTextureSize(file) : std::make_pair(0, 0);
  if (created.first > 0) {
    owner->noteLoad(file, true);
    texture = std::make_shared<TestTexture>(created.first, created.second, 4);
    texture_path = file;
    dims[0] = static_cast<float>(created.first);
    dims[1] = static_cast<float>(created.second);
    src_rect[2] = dims[0];
    src_rect[3] = dims[1];
    return true;
  }

  KIVO::FILEIO::File handle;
  KIVO::FILEIO::IOBuffer bytes;
  if (handle.open(file, KIVO::FILEIO::File::READ)) {
    bytes = handle.read();
  }
  int width = 0;
  int height = 0;
  int channels = 0;
  // stb takes the length as an int, so a longer buffer is refused rather than narrowed.
  const bool decoded =
      bytes.length > 0 && bytes.length <= static_cast<size_t>(INT_MAX) &&
      stbi_info_from_memory(bytes.as_unsigned_char(), static_cast<int>(bytes.length), &width,
                            &height, &channels) != 0;
  if (owner != nullptr) {
    owner->noteLoad(file, decoded);
  }
  if (!decoded) {
    KIVO::DebugPrinter() << "ERROR::TEXTURECACHE:Failed to load " << file << std::endl;
    return false;
  }

  texture = std::make_shared<TestTexture>(width, height, channels);
  texture_path = file;
  dims[0] = static_cast<float>(width);
  dims[1] = static_cast<float>(height);
  src_rect[2] = static_cast<float>(width);
  src_rect[3] = static_cast<float>(height);
  return true;
}

const KIVO::Texture2D* TestSprite::getTexture() const {
  return texture.get();
}

const std::string& TestSprite::texturePath() const {
  return texture_path;
}
} // namespace kivotest
