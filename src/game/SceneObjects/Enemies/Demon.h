#pragma once

#include <vector>

#include "SceneObjects/Enemies/Enemy.h"

class InteractableObjects;
class Player;
class ShootingComponent;

// The ordinary room enemy: holds a fixed distance from the player and fires
// at it every two seconds.
class Demon : public Enemy {
public:
  Demon() = default;
  ~Demon() override;
  using Enemy::update;

  // 100 health, 10 damage, 80 px/s, a weapon without arrow and the picture
  // "data/Characters/Demon.png" at (x_pos, y_pos). Always true; a demon
  // whose picture failed to load is created dead (health 0) so its room
  // removes it instead of keeping its doors shut by an invisible enemy.
  bool setup(KIVO::Renderer* renderer, float x_pos, float y_pos) override;

  // One frame: walk to keep distance_to_keep, fire when the timer is up,
  // move the projectiles and hurt the player on a hit. `scene_objects` are
  // the room's crates, which stop the demon's projectiles.
  void update(KIVO::Renderer* renderer, double delta_time, Player* player,
              std::vector<InteractableObjects*> scene_objects);

  // Draws the demon, then its projectiles.
  void render(KIVO::Renderer* renderer) override;

  bool addWeaponComponent(KIVO::Renderer* renderer, bool use_arrow);
  ShootingComponent* weaponComponent();

private:
  float distance_to_keep = 100.0f; // pixels
  double shoot_timer = 0.0;        // seconds since the last shot
  float shoot_delay = 2.0f;        // seconds between shots
  ShootingComponent* weapon_component = nullptr;
};
