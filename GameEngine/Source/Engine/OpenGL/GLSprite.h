#pragma once

#include "Engine/OpenGL/GLTextureCache.h"
#include "Engine/Sprite.h"

namespace KIVO {

// The OpenGL sprite: a Sprite that refers to one cached texture.
class GLSprite final : public Sprite {
public:
  GLSprite() = default;
  ~GLSprite() override = default;

  // Loads through the texture cache; on failure the sprite has no texture.
  bool loadTexture(const std::string& file) override;
  // Null once the cache that served the texture has been emptied.
  const Texture2D* getTexture() const override;

  // Whether `texture` may be used: it was loaded, by the texture cache as it
  // is now. A sprite that outlives its renderer (and the cache's textures
  // with it) holds a dangling pointer and draws nothing, until it loads a
  // texture again. One comparison, so the batch can ask for every sprite.
  bool hasTexture() const { return texture_generation == GLTextureCache::generation(); }

  GLTexture* texture = nullptr;        // owned by the texture cache; see hasTexture
  unsigned int texture_generation = 0; // the cache's generation when loaded; 0 for none
};

} // namespace KIVO
