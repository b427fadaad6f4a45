#pragma once

#include <string>

#include "SceneObjects/Enemies/Enemy.h"

// A throwable crate: solid, damaged by the player's shots, shows a cracked
// picture at half health and can be carried by a ghost, hurting the player
// on contact at most once every WAIT seconds.
class InteractableObjects : public Enemy {
public:
  InteractableObjects() = default;
  using Enemy::update;

  // Loads "data/Objects/crate2.png" at (x_pos, y_pos) with 100 health.
  // Always true; a crate whose image failed has no sprite and stays out of
  // play (never drawn, hit, grabbed or collided with).
  bool setup(KIVO::Renderer* renderer, float x_pos, float y_pos) override;

  // True once the crate is broken (health at or below 0); switches the
  // picture once when the health first drops to 50 or below.
  bool checkHealth(KIVO::Renderer* renderer);

  void setIsGrabbed(bool value);
  bool isGrabbed();
  void canDamage(bool value);
  bool canDamage();
  // Re-arms the contact damage after WAIT seconds.
  void tickDamage(float delta_time);
  // Contact damage of a carried crate.
  int damage();

private:
  std::string secondary_texture = "data/Objects/crate3.png";
  float pos_x = 0.0f;
  float pos_y = 0.0f;
  bool is_grabbed = false;
  int movement_damage = 25;
  bool can_damage = true;
  float current_time = 0.0f; // seconds since the contact damage was used
  const float WAIT = 2.0f;   // seconds until it re-arms
};
