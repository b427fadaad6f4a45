#pragma once

#include <string>
#include <vector>

namespace KIVO {
class Renderer;
class Sprite;
} // namespace KIVO
class SpriteComponent;
class CollisionComponent;

// Base of every game entity. Owns at most one sprite (which is the object's
// only position and size) and at most one collision box copied from it.
//
// spriteComponent() is null when the object's image failed to load; every
// caller that reads the sprite must check it first. Objects own their
// components, so they can be moved but not copied.
class GameObject {
public:
  GameObject() = default;
  // Virtual so that an object deleted through a base pointer still frees
  // what its own type owns.
  virtual ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  GameObject(GameObject&& other) noexcept;
  GameObject& operator=(GameObject&& other) noexcept;

  // Replaces the sprite component; false (and no sprite component) when the
  // image cannot be loaded.
  bool addSpriteComponent(KIVO::Renderer* renderer, const std::string& texture_location);
  SpriteComponent* spriteComponent();

  // Replaces the collision component with one whose box is all zeros until
  // updateCollisionComponent or move is called.
  void addCollisionComponent();
  CollisionComponent* collisionComponent();

  // Copies the sprite's position and unscaled size into the box; does
  // nothing unless both components exist.
  void updateCollisionComponent();

  // Moves the sprite by (dir * speed) * delta_time (seconds, pixels per
  // second) and refreshes the box. The direction is used as given.
  void move(double delta_time, float x_dir, float y_dir, float speed);

  // Unit vector from one point to another; (0, 0) when the points coincide,
  // so an object standing on its target stays put instead of turning NaN.
  static std::vector<float> getDirectionFromTo(float from_x, float from_y, float to_x, float to_y);
  static float getDistanceBetween(float from_x, float from_y, float to_x, float to_y);

protected:
  SpriteComponent* sprite_component = nullptr;
  CollisionComponent* collision_component = nullptr;
};

// The object's sprite; null for a null object or one whose image failed to load.
KIVO::Sprite* spriteOf(GameObject* object);
inline KIVO::Sprite* spriteOf(GameObject& object) {
  return spriteOf(&object);
}
