/*
 * Manages the sprite and collision box an entity may own, plus the movement and geometry helpers
 * built on them. The sprite holds the real position and the box is a copy, which move refreshes
 * after each step; code that writes to the sprite directly has to call updateCollisionComponent
 * itself. Either component may be null, and the methods here then skip the work that needs it.
 */
#include "SceneObjects/GameObject.h"

#include <cmath>
#include <utility>

#include "Components/CollisionComponent.h"
#include "Components/SpriteComponent.h"
#include "Engine/Sprite.h"

KIVO::Sprite* spriteOf(GameObject* object) {
  SpriteComponent* component = object != nullptr ? object->spriteComponent() : nullptr;
  return component != nullptr ? component->getSprite() : nullptr;
}

GameObject::~GameObject() {
  delete sprite_component;
  sprite_component = nullptr;
  delete collision_component;
  collision_component = nullptr;
}

// Ownership passes over and the source is left with nulls; otherwise both destructors would delete
// the same components.
GameObject::GameObject(GameObject&& other) noexcept
    : sprite_component(std::exchange(other.sprite_component, nullptr)),
      collision_component(std::exchange(other.collision_component, nullptr)) {}

GameObject& GameObject::operator=(GameObject&& other) noexcept {
  // Without this test, assigning an object to itself would delete its components and then keep
  // pointers to them.
  if (this != &other) {
    delete sprite_component;
    delete collision_component;
    sprite_component = std::exchange(other.sprite_component, nullptr);
    collision_component = std::exchange(other.collision_component, nullptr);
  }
  return *this;
}

bool GameObject::addSpriteComponent(KIVO::Renderer* renderer, const std::string& texture_location) {
  // The old sprite goes before the new one loads, so a failed load leaves none rather than the
  // previous picture.
  delete sprite_component;
  sprite_component = SpriteComponent::create(renderer, texture_location);
  return sprite_component != nullptr;
}

SpriteComponent* GameObject::spriteComponent() {
  return sprite_component;
}

void GameObject::addCollisionComponent() {
  delete collision_component;
  collision_component = new CollisionComponent();
}

CollisionComponent* GameObject::collisionComponent() {
  return collision_component;
}

void GameObject::updateCollisionComponent() {
  if (sprite_component == nullptr || collision_component == nullptr) {
    return;
  }
  KIVO::Sprite* sprite = sprite_component->getSprite();
  if (sprite == nullptr) {
    return;
  }
  // The box order is x, y, width, height.
  const float box[CollisionComponent::BOX_SIZE] = {sprite->xPos(), sprite->yPos(), sprite->width(),
                                                   sprite->height()};
  collision_component->updateBoundingBox(box);
}

void GameObject::move(double delta_time, float x_dir, float y_dir, float speed) {
  KIVO::Sprite* sprite = sprite_component != nullptr ? sprite_component->getSprite() : nullptr;
  if (sprite != nullptr) {
    // The velocity is formed in single precision, the step in double.
    const float x_velocity = x_dir * speed;
    const float y_velocity = y_dir * speed;
    // Direction 0.5 at speed 80 for 0.1 seconds moves the sprite 4 pixels.
    sprite->xPos(static_cast<float>(sprite->xPos() + x_velocity * delta_time));
    sprite->yPos(static_cast<float>(sprite->yPos() + y_velocity * delta_time));
  }
  updateCollisionComponent();
}

std::vector<float> GameObject::getDirectionFromTo(float from_x, float from_y, float to_x,
                                                  float to_y) {
  const float length = getDistanceBetween(from_x, from_y, to_x, to_y);
  if (length == 0.0f) {
    return {0.0f, 0.0f};
  }
  // From (0, 0) to (30, 40) the length is 50 and the result (0.6, 0.8).
  return {(to_x - from_x) / length, (to_y - from_y) / length};
}

float GameObject::getDistanceBetween(float from_x, float from_y, float to_x, float to_y) {
  const float dx = to_x - from_x;
  const float dy = to_y - from_y;
  return std::sqrt(dx * dx + dy * dy);
}
