/*
 * Shared behaviour of enemies: empty defaults for the per-kind hooks, drawing through the walk
 * cycle, and damage that reports when health is used up.
 */
#include "SceneObjects/Enemies/Enemy.h"

#include "Components/AudioManager.h"
#include "Components/SpriteComponent.h"
#include "Engine/Renderer.h"

void Enemy::update(double /*delta_time*/, float /*player_x*/, float /*player_y*/) {}

bool Enemy::setup(KIVO::Renderer* /*renderer*/, float /*x_pos*/, float /*y_pos*/) {
  return false;
}

void Enemy::render(KIVO::Renderer* renderer) {
  if (renderer == nullptr || sprite_component == nullptr ||
      sprite_component->getSprite() == nullptr) {
    return;
  }
  renderer->renderSprite(*walk_cycle.shown(sprite_component->getSprite()));
}

int Enemy::health() {
  return hp;
}

int Enemy::attackDamage() {
  return damage;
}

bool Enemy::takeDamage(AudioManager* audio, int hit) {
  if (audio != nullptr) {
    audio->playHit();
  }
  // Health isn't clamped: 10 minus a hit of 20 leaves -10 and returns true. Removing the enemy is
  // left to the caller.
  hp -= hit;
  if (hit > 0) {
    hit_flash.start();
  }
  return hp <= 0;
}
