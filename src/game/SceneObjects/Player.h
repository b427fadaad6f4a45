#pragma once

#include <string>
#include <vector>

#include "Components/HitFlash.h"
#include "Components/WalkCycle.h"
#include "SceneObjects/GameObject.h"

class AudioManager;
class ShootingComponent;

// The character the user controls: run statistics, the five permanent
// power-ups, the movement input and the weapon. Coins and power-ups last
// from one run to the next; everything else is reset per run.
class Player : public GameObject {
public:
  static constexpr int POWERUP_PRICE = 20; // coins
  // Half the character picture's size: the offsets that centre it on the
  // game area.
  static constexpr float HALF_WIDTH = 17.0f;
  static constexpr float HALF_HEIGHT = 24.5f;

  Player() = default;
  ~Player() override;

  // Once at start-up: loads the character image (if there is no sprite
  // yet), the weapon with its arrow and the collision box, and places the
  // sprite. Returns false when the character or the arrow image failed to
  // load (the loader logs the path); the game should then not start.
  bool init(KIVO::Renderer* renderer, const std::string& tex_directory, float x_pos, float y_pos);

  // Prepares a new run: centred position, health, damage and speeds from
  // the owned power-ups (speed bonuses are 1.5x at the start of a run), no
  // projectiles. Coins, power-ups and the movement input stay.
  void reset(float game_width, float game_height);

  // One frame: moves, flies the projectiles into `enemies` (all Enemy
  // objects) and places the arrow. True when the player is dead.
  bool update(AudioManager* audio, double delta_time, std::vector<GameObject*> enemies);

  // No lower bound: health may go below 0. A hit that does damage starts the
  // hit flash.
  void takeDamage(int hit_damage);

  // The tint shown for a moment after a hit; the map advances it each step.
  HitFlash& hitFlash() { return hit_flash; }
  // Draws the character, tinted while its hit flash runs, in its walk while
  // it moves.
  void render(KIVO::Renderer* renderer);
  const WalkCycle& walkCycle() const { return walk_cycle; }

  // Set one axis of the movement input (-1..1; +x right, +y down).
  void moveVertical(float move);
  void moveHorizontal(float move);
  void setMovementVec(const float* vec);

  bool addWeaponComponent(KIVO::Renderer* renderer, bool use_arrow);
  ShootingComponent* weaponComponent();

  // Each costs 20 coins; false, with nothing changed, when fewer are owned.
  bool addDamagePowerup();
  bool addHealthPowerup();
  bool addMoveSpeedPowerup();
  bool addShotSizePowerup();
  bool addShotSpeedPowerup();
  bool addPowerup(int index);
  // Five flags: damage, health, move speed, shot size, shot speed.
  bool* getPowerups();

  void addCoins(int amount);
  int getCoins();
  // Adds health up to 100, or 200 with the health power-up.
  void addHealth(int amount);
  int getHealth();
  float getSpeed(); // pixels per second
  int getDamage();  // per shot

private:
  const int starting_health = 100;
  const float starting_speed = 250.0f; // pixels per second
  const int starting_damage = 20;
  const float starting_shot_speed = 400.0f; // pixels per second
  const float starting_shot_size = 8.0f;    // pixels
  int coins = 0;
  int health = 100;
  float speed = 250.0f; // pixels per second
  int damage = 20;
  float input_vector[2] = {0.0f, 0.0f};
  float vector_movement[2] = {0.0f, 0.0f};
  bool powerups[5] = {false, false, false, false, false};
  ShootingComponent* weapon_component = nullptr;
  HitFlash hit_flash;
  WalkCycle walk_cycle;
  const int damage_powerup_index = 0;
  const int health_powerup_index = 1;
  const int move_speed_powerup_index = 2;
  const int shot_size_powerup_index = 3;
  const int shot_speed_powerup_index = 4;
};
