#pragma once

#include <memory>
#include <string>

#include "Engine/Sprite.h"
#include "support/TestTexture.h"

namespace kivotest {
class TestRenderer;

// A sprite that needs no graphics context. Loading reads the image
// through the virtual file system and decodes only its header, so the
// sprite takes the real picture's size, exactly like the engine's sprite.
// Copies share the texture.
class TestSprite : public KIVO::Sprite {
public:
  // `owner` (may be null) is told about every load, for
  // TestRenderer::loadedPaths() and failedPaths().
  explicit TestSprite(TestRenderer* owner = nullptr);

  // On success sets the size and the source rectangle's width and height
  // to the image's; on failure logs "ERROR::TEXTURECACHE:Failed to load "
  // and the path, like the engine, drops the texture and returns false.
  bool loadTexture(const std::string& file) override;
  const KIVO::Texture2D* getTexture() const override;

  // The path of the loaded picture; empty when none is loaded.
  const std::string& texturePath() const;

private:
  TestRenderer* owner = nullptr;
  std::shared_ptr<TestTexture> texture;
  std::string texture_path;
};
} // namespace kivotest
