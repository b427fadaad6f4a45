/*
 * Sets up a demon and runs its frame. Setup fills in stats, box, weapon and picture; update then
 * reads both sprites, walks, fires on a timer and lets the weapon report a hit on the player. The
 * demon owns its weapon and frees it when destroyed. If either sprite is missing, update returns
 * early, so neither the timer nor the shots advance.
 */
#include "SceneObjects/Enemies/Demon.h"

#include <utility>

#include "Components/ShootingComponent.h"
#include "Components/SpriteComponent.h"
#include "Engine/Sprite.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Player.h"

namespace {
const char* const DEMON_IMAGE = "data/Characters/Demon.png";
const char* const DEMON_SHEET = "data/Characters/Sheets/Demon.json";
const int DEMON_HEALTH = 100;
const int DEMON_DAMAGE = 10;
const float DEMON_SPEED = 80.0f; // pixels per second
} // namespace

Demon::~Demon() {
  delete weapon_component;
  weapon_component = nullptr;
}

bool Demon::setup(KIVO::Renderer* renderer, float x_pos, float y_pos) {
  hp = DEMON_HEALTH;
  damage = DEMON_DAMAGE;
  // The demon is red already: it darkens instead.
  hit_flash.tint(KIVO::Colour(HitFlash::HIT_DARK));
  speed = DEMON_SPEED;
  addCollisionComponent();
  addWeaponComponent(renderer, false);
  if (addSpriteComponent(renderer, DEMON_IMAGE)) {
    KIVO::Sprite* sprite = sprite_component->getSprite();
    sprite->xPos(x_pos);
    sprite->yPos(y_pos);
    // The box is a copy of the sprite's position and size, so this has to follow the two position
    // calls; before it the box is all zeros.
    updateCollisionComponent();
    walk_cycle.setup(renderer, DEMON_SHEET);
  } else {
    // An invisible demon could neither be seen nor hit, yet would keep the
    // room's doors shut: let the room remove it.
    hp = 0;
  }
  return true;
}

void Demon::update(KIVO::Renderer* renderer, double delta_time, Player* player,
                   std::vector<InteractableObjects*> scene_objects) {
  KIVO::Sprite* sprite = sprite_component != nullptr ? sprite_component->getSprite() : nullptr;
  KIVO::Sprite* target = nullptr;
  if (player != nullptr && player->spriteComponent() != nullptr) {
    target = player->spriteComponent()->getSprite();
  }
  if (sprite == nullptr || target == nullptr) {
    return;
  }

  const float distance =
      getDistanceBetween(sprite->xPos(), sprite->yPos(), target->xPos(), target->yPos());
  const std::vector<float> dir =
      getDirectionFromTo(sprite->xPos(), sprite->yPos(), target->xPos(), target->yPos());
  // At 130 pixels the demon walks in, at 70 the negated direction takes it away, at exactly 100 it
  // stands. The distance runs between top-left corners, unlike the aim below, which uses centres.
  // If the corners coincide dir is (0, 0) and it stays put.
  if (distance > distance_to_keep) {
    move(delta_time, dir[0], dir[1], speed);
  } else if (distance < distance_to_keep) {
    move(delta_time, -dir[0], -dir[1], speed);
  }
  walk_cycle.update(delta_time, distance != distance_to_keep);

  if (weapon_component == nullptr) {
    return;
  }
  // The timer starts at 0, so the first shot comes after a full delay. It is set back to 0 rather
  // than reduced by the delay: 1.99 + 0.05 = 2.04 fires once and the extra 0.04 is dropped.
  shoot_timer += delta_time;
  if (shoot_timer >= shoot_delay) {
    const float centre_x = sprite->xPos() + sprite->width() / 2;
    const float centre_y = sprite->yPos() + sprite->height() / 2;
    const float target_centre_x = target->xPos() + target->width() / 2;
    const float target_centre_y = target->yPos() + target->height() / 2;
    const std::vector<float> aim =
        getDirectionFromTo(centre_x, centre_y, target_centre_x, target_centre_y);
    weapon_component->Fire(renderer, centre_x, centre_y, aim[0], aim[1]);
    shoot_timer = 0.0;
  }
  // Runs every frame, not just when a shot is fired, because this call also moves the projectiles.
  if (weapon_component->hitPlayer(delta_time, player, std::move(scene_objects))) {
    player->takeDamage(damage);
  }
}

void Demon::render(KIVO::Renderer* renderer) {
  Enemy::render(renderer);
  if (weapon_component != nullptr) {
    weapon_component->render(renderer);
  }
}

bool Demon::addWeaponComponent(KIVO::Renderer* renderer, bool use_arrow) {
  // Frees an earlier weapon, so calling setup again doesn't leak one; deleting null does nothing.
  delete weapon_component;
  weapon_component = new ShootingComponent(renderer, use_arrow);
  return true;
}

ShootingComponent* Demon::weaponComponent() {
  return weapon_component;
}
