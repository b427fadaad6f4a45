#include "Engine/OpenGL/GLSprite.h"

#include "Engine/OpenGL/GLTextureCache.h"

namespace KIVO {

bool GLSprite::loadTexture(const std::string& file) {
  texture = GLTextureCache::getInstance().load(file, true);
  if (texture == nullptr) {
    texture_generation = 0;
    return false;
  }
  texture_generation = GLTextureCache::generation();
  dims[0] = static_cast<float>(texture->getWidth());
  dims[1] = static_cast<float>(texture->getHeight());
  src_rect[2] = dims[0];
  src_rect[3] = dims[1];
  return true;
}

const Texture2D* GLSprite::getTexture() const {
  return hasTexture() ? texture : nullptr;
}

} // namespace KIVO
