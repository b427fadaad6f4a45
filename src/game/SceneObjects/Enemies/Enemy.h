#pragma once

#include "Components/HitFlash.h"
#include "Components/WalkCycle.h"
#include "SceneObjects/GameObject.h"

class AudioManager;

// Base of everything the player's projectiles can damage: demons, ghosts,
// crates and the axe psycho.
class Enemy : public GameObject {
public:
  Enemy() = default;
  ~Enemy() override = default;

  // Per-frame step for kinds driven by the player's position; does nothing
  // here.
  virtual void update(double delta_time, float player_x, float player_y);
  // Kinds placed in a room override this; the base does nothing and
  // returns false.
  virtual bool setup(KIVO::Renderer* renderer, float x_pos, float y_pos);
  // Draws the sprite, if there is one, in its walk while it walks.
  virtual void render(KIVO::Renderer* renderer);

  int health();
  int attackDamage();

  // Plays the hit sound (when `audio` is given) and lowers the health by
  // `hit`; true when the health is now at or below 0. A hit that does
  // damage starts the hit flash.
  bool takeDamage(AudioManager* audio, int hit);

  // The tint shown for a moment after a hit; the world advances and draws it.
  HitFlash& hitFlash() { return hit_flash; }
  // The walk shown while the enemy moves; kinds that walk set it up.
  const WalkCycle& walkCycle() const { return walk_cycle; }

protected:
  HitFlash hit_flash;
  WalkCycle walk_cycle;
  int hp = 100;
  int damage = 0;
  float speed = 0.0f; // pixels per second
};
