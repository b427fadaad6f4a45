#pragma once

#include <array>
#include <string>

#include "Components/CollisionComponent.h"
#include "Components/SpriteComponent.h"
#include "Engine/Sprite.h"
#include "SceneObjects/GameObject.h"

// Small helpers shared by the actor tests.
namespace kivotest {
// One frame at 60 frames per second, in seconds.
constexpr double FRAME = 1.0 / 60.0;

constexpr float GAME_WIDTH = 1056.0f;
constexpr float GAME_HEIGHT = 672.0f;

inline const char* const PLAYER_IMAGE = "/data/Characters/Orrin.png";

// Puts the sprite's top-left corner at (x, y) and refreshes the box.
inline void place(GameObject& object, float x, float y) {
  KIVO::Sprite* sprite = spriteOf(object);
  if (sprite != nullptr) {
    sprite->xPos(x);
    sprite->yPos(y);
  }
  object.updateCollisionComponent();
}

inline std::array<float, 4> boxOf(GameObject& object) {
  std::array<float, 4> rect{};
  if (object.collisionComponent() != nullptr) {
    float raw[4];
    object.collisionComponent()->getBoundingBox(raw);
    rect = {raw[0], raw[1], raw[2], raw[3]};
  }
  return rect;
}
} // namespace kivotest
