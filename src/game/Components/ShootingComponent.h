#pragma once

#include <string>
#include <vector>

namespace KIVO {
class Renderer;
}
class AudioManager;
class GameObject;
class InteractableObjects;
class Projectile;
class SpriteComponent;

// A shooter's weapon: fires, moves, hits with and draws its projectiles.
// The player's weapon also carries the aiming arrow.
class ShootingComponent {
public:
  // With `use_arrow` the arrow "/data/aiming_arrow.png" is loaded at
  // 150 x 10 pixels; if it fails to load the weapon simply has no arrow.
  ShootingComponent(KIVO::Renderer* renderer, bool use_arrow);
  ~ShootingComponent();
  ShootingComponent(const ShootingComponent&) = delete;
  ShootingComponent& operator=(const ShootingComponent&) = delete;

  // Fires one projectile from (start_x, start_y) in direction (x_dir, y_dir)
  // at the weapon's speed, range and size, and remembers the direction. No
  // rate limit. A zero direction or a projectile image that fails to load
  // fires nothing.
  void Fire(KIVO::Renderer* renderer, float start_x, float start_y, float x_dir, float y_dir);

  // The player's step: counts down the shot delay, moves every projectile,
  // removes those at their range and lets each one damage at most the first
  // collider it touches. Every collider must be an Enemy; colliders without
  // a sprite cannot be hit.
  void maintainProjectiles(AudioManager* audio, double delta_time,
                           std::vector<GameObject*> colliders, int damage);

  // A demon's step: moves the projectiles and returns true at the first one
  // that touches `collider` (the player); crates stop projectiles unharmed.
  bool hitPlayer(double delta_time, GameObject* collider,
                 std::vector<InteractableObjects*> scene_objects);

  // Draws the projectiles, then the arrow.
  void render(KIVO::Renderer* renderer);

  // Deletes every projectile in flight.
  void reset();

  // For projectiles fired from now on: pixels per second, pixels.
  void setSpeed(float value);
  void setSize(float value);
  float getSpeed() const;
  float getSize() const;
  float getRange() const;

  // Replaces the arrow; false (and no arrow) if the image fails to load.
  bool addSpriteComponent(KIVO::Renderer* renderer, const std::string& texture_location);
  // The arrow; null if there is none.
  SpriteComponent* spriteComponent();

  // Puts the arrow at the shooter's position and turns it towards the last
  // shot direction.
  void arrow_control(float x_pos, float y_pos);
  // Turns the arrow towards (x, y) and returns the angle in radians. Before
  // the first shot (direction 0, 0) the arrow keeps its angle, pointing to
  // the right.
  float calcAngle(float x, float y);

  void hasShot(bool value);
  bool hasShot();
  void hasReset(bool value);
  bool hasReset();

  // Projectiles in flight, in firing order (owned by the weapon).
  const std::vector<Projectile*>& getProjectiles() const;

private:
  void removeProjectile(std::size_t index);

  bool has_reset = false;
  bool has_shot = false;
  const float SHOOT_DELAY = 0.3f; // seconds until has_shot clears
  float current_time = 0.0f;      // seconds since has_shot was set
  float speed = 350.0f;           // pixels per second
  float range = 300.0f;           // pixels
  float size = 8.0f;              // pixels, width and height
  std::vector<Projectile*> projectiles;
  float x_shoot = 0.0f;
  float y_shoot = 0.0f;
  SpriteComponent* sprite_component = nullptr;
};
