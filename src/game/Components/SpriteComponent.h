#pragma once

#include <string>

namespace KIVO {
class Renderer;
class Sprite;
} // namespace KIVO

// Owns one sprite made by the renderer: the picture, position and size of a
// game object.
class SpriteComponent {
public:
  SpriteComponent() = default;
  ~SpriteComponent();
  SpriteComponent(const SpriteComponent&) = delete;
  SpriteComponent& operator=(const SpriteComponent&) = delete;

  // Replaces the sprite with a new one showing `texture_location`. On a
  // failed load the new sprite is deleted, getSprite() returns null and the
  // result is false; the texture loader logs the path.
  bool loadSpriteComponent(KIVO::Renderer* renderer, const std::string& texture_location);

  // A new component showing `texture_location`, or null (nothing leaked)
  // when the picture fails to load.
  static SpriteComponent* create(KIVO::Renderer* renderer, const std::string& texture_location);

  // The owned sprite; null until a load succeeds.
  KIVO::Sprite* getSprite();

private:
  KIVO::Sprite* sprite = nullptr;
};
