#include "SceneObjects/Projectile.h"

#include "Components/SpriteComponent.h"
#include "Engine/Sprite.h"

namespace {
const char* const PROJECTILE_IMAGE = "/data/Projectile.png";
}

bool Projectile::setup(KIVO::Renderer* renderer, float move_speed, float range, float x_pos,
                       float y_pos, float target_x, float target_y) {
  speed = move_speed;
  this->range = range;
  target[0] = target_x;
  target[1] = target_y;
  startPosition[0] = x_pos;
  startPosition[1] = y_pos;
  addCollisionComponent();
  if (!addSpriteComponent(renderer, PROJECTILE_IMAGE)) {
    return false;
  }
  KIVO::Sprite* sprite = sprite_component->getSprite();
  sprite->xPos(x_pos);
  sprite->yPos(y_pos);
  return true;
}

bool Projectile::update(double delta_time) {
  // Without a sprite the projectile has nowhere to be: report it spent.
  if (sprite_component == nullptr || sprite_component->getSprite() == nullptr) {
    return true;
  }
  const KIVO::Sprite* sprite = sprite_component->getSprite();
  const float travelled =
      getDistanceBetween(startPosition[0], startPosition[1], sprite->xPos(), sprite->yPos());
  if (travelled >= range) {
    return true;
  }
  move(delta_time, target[0], target[1], speed);
  return false;
}
