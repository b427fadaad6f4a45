#pragma once

#include "Engine/Sprite.h"

namespace KIVO {

class GLTexture;

// The OpenGL sprite: a Sprite that refers to one cached texture.
class GLSprite final : public Sprite {
public:
  GLSprite() = default;
  ~GLSprite() override = default;

  // Loads through the texture cache; on failure the sprite has no texture.
  bool loadTexture(const std::string& file) override;
  const Texture2D* getTexture() const override;

  GLTexture* texture = nullptr; // owned by the texture cache
};

} // namespace KIVO
