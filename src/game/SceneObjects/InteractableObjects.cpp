#include "SceneObjects/InteractableObjects.h"

#include "Components/SpriteComponent.h"
#include "Engine/Sprite.h"

namespace {
const char* const CRATE_IMAGE = "data/Objects/crate2.png";
const int CRATE_HEALTH = 100;
const int DAMAGED_HEALTH = 50; // the cracked picture shows from here on
} // namespace

bool InteractableObjects::setup(KIVO::Renderer* renderer, float x_pos, float y_pos) {
  hp = CRATE_HEALTH;
  pos_x = x_pos;
  pos_y = y_pos;
  addCollisionComponent();
  if (addSpriteComponent(renderer, CRATE_IMAGE)) {
    KIVO::Sprite* sprite = sprite_component->getSprite();
    sprite->xPos(x_pos);
    sprite->yPos(y_pos);
    updateCollisionComponent();
  }
  return true;
}

bool InteractableObjects::checkHealth(KIVO::Renderer* renderer) {
  if (hp <= 0) {
    return true;
  }
  if (hp <= DAMAGED_HEALTH && !secondary_texture.empty()) {
    KIVO::Sprite* sprite = sprite_component != nullptr ? sprite_component->getSprite() : nullptr;
    if (sprite != nullptr) {
      pos_x = sprite->xPos();
      pos_y = sprite->yPos();
    }
    // A failed load leaves the crate without a picture, out of play; the
    // switch is still used up so the load is not retried every frame.
    if (addSpriteComponent(renderer, secondary_texture)) {
      KIVO::Sprite* cracked = sprite_component->getSprite();
      cracked->xPos(pos_x);
      cracked->yPos(pos_y);
      updateCollisionComponent();
    }
    secondary_texture.clear();
  }
  return false;
}

void InteractableObjects::setIsGrabbed(bool value) {
  is_grabbed = value;
}

bool InteractableObjects::isGrabbed() {
  return is_grabbed;
}

void InteractableObjects::canDamage(bool value) {
  can_damage = value;
}

bool InteractableObjects::canDamage() {
  return can_damage;
}

void InteractableObjects::tickDamage(float delta_time) {
  current_time += delta_time;
  if (current_time >= WAIT) {
    can_damage = true;
    current_time = 0.0f;
  }
}

int InteractableObjects::damage() {
  return movement_damage;
}
