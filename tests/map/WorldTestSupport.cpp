/*
 * Supplies map tests with sprites that keep picture sizes in memory, and with small helpers that
 * act on the sprite of a GameObject. CachingRenderer hands out the caching sprites, which share
 * one process-wide table of textures, so a second sprite with the same path reads no file. The
 * helpers reach the sprite through spriteOf and must cope with either sprite kind.
 */
#include "WorldTestSupport.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "Components/SpriteComponent.h"
#include "support/TestSprite.h"

namespace kivotest {
namespace {
class CachingSprite : public KIVO::Sprite {
public:
  bool loadTexture(const std::string& file) override {
    // Keyed by the exact path and kept until the process ends, so a file rewritten under a known
    // path keeps its first size. Failed loads are not stored and are tried again.
    static std::map<std::string, std::shared_ptr<kivotest::TestTexture>> known;
    auto found = known.find(file);
    if (found == known.end()) {
      kivotest::TestSprite reader;
      if (!reader.loadTexture(file)) {
        texture.reset();
        path.clear();
        return false;
      }
      auto size = std::make_shared<kivotest::TestTexture>(static_cast<int>(reader.width()),
                                                          static_cast<int>(reader.height()), 4);
      found = known.emplace(file, size).first;
    }
    texture = found->second;
    path = file;
    dims[0] = static_cast<float>(texture->getWidth());
    dims[1] = static_cast<float>(texture->getHeight());
    src_rect[2] = dims[0];
    src_rect[3] = dims[1];
    return true;
  }

  const KIVO::Texture2D* getTexture() const override { return texture.get(); }
  const std::string& picturePath() const { return path; }

private:
  std::shared_ptr<kivotest::TestTexture> texture;
  std::string path;
};
} // namespace

KIVO::Sprite* CachingRenderer::createRawSprite() {
  return new CachingSprite();
}

std::string picturePath(GameObject* object) {
  KIVO::Sprite* sprite = spriteOf(object);
  if (auto* cached = dynamic_cast<CachingSprite*>(sprite)) {
    return cached->picturePath();
  }
  auto* loaded = dynamic_cast<kivotest::TestSprite*>(sprite);
  return loaded ? loaded->texturePath() : std::string();
}

void placeAt(GameObject* object, float x, float y) {
  KIVO::Sprite* sprite = spriteOf(object);
  sprite->xPos(x);
  sprite->yPos(y);
  object->updateCollisionComponent();
}

bool sameColour(const KIVO::Colour& a, const KIVO::Colour& b) {
  // Each channel may differ by less than 0.001: 0.5 matches 0.5005 but not 0.502.
  return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f &&
         std::fabs(a.b - b.b) < 1e-3f;
}
} // namespace kivotest
