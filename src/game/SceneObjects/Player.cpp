#include "SceneObjects/Player.h"

#include <utility>

#include "Components/ShootingComponent.h"
#include "Components/SpriteComponent.h"
#include "Engine/Renderer.h"
#include "Engine/Sprite.h"

namespace {
// Speed bonuses at the start of a run; a purchase during play doubles.
const float RUN_SPEED_BONUS = 1.5f;
const char* const PLAYER_SHEET = "data/Characters/Sheets/Orrin.json";
} // namespace

Player::~Player() {
  delete weapon_component;
  weapon_component = nullptr;
}

bool Player::init(KIVO::Renderer* renderer, const std::string& tex_directory, float x_pos,
                  float y_pos) {
  if (sprite_component == nullptr) {
    addSpriteComponent(renderer, tex_directory);
  }
  if (weapon_component == nullptr) {
    addWeaponComponent(renderer, true);
  }
  if (collision_component == nullptr) {
    addCollisionComponent();
  }
  if (sprite_component == nullptr) {
    return false;
  }
  if (!walk_cycle.ready()) {
    walk_cycle.setup(renderer, PLAYER_SHEET);
  }
  KIVO::Sprite* sprite = sprite_component->getSprite();
  sprite->xPos(x_pos);
  sprite->yPos(y_pos);
  updateCollisionComponent();
  return weapon_component->spriteComponent() != nullptr;
}

void Player::reset(float game_width, float game_height) {
  if (sprite_component != nullptr && sprite_component->getSprite() != nullptr) {
    KIVO::Sprite* sprite = sprite_component->getSprite();
    sprite->xPos(game_width / 2 - HALF_WIDTH);
    sprite->yPos(game_height / 2 - HALF_HEIGHT);
    updateCollisionComponent();
  }
  health = powerups[health_powerup_index] ? 2 * starting_health : starting_health;
  damage = powerups[damage_powerup_index] ? 2 * starting_damage : starting_damage;
  speed = powerups[move_speed_powerup_index] ? RUN_SPEED_BONUS * starting_speed : starting_speed;
  if (weapon_component != nullptr) {
    weapon_component->setSpeed(powerups[shot_speed_powerup_index]
                                   ? RUN_SPEED_BONUS * starting_shot_speed
                                   : starting_shot_speed);
    weapon_component->setSize(powerups[shot_size_powerup_index] ? 2 * starting_shot_size
                                                                : starting_shot_size);
    weapon_component->reset();
  }
  hit_flash.stop();
  walk_cycle.update(0.0, false);
}

bool Player::update(AudioManager* audio, double delta_time, std::vector<GameObject*> enemies) {
  KIVO::Sprite* sprite = sprite_component != nullptr ? sprite_component->getSprite() : nullptr;
  if (sprite != nullptr) {
    move(delta_time, vector_movement[0], vector_movement[1], speed);
  }
  walk_cycle.update(delta_time, sprite != nullptr && speed != 0.0f &&
                                    (vector_movement[0] != 0.0f || vector_movement[1] != 0.0f));
  if (weapon_component != nullptr) {
    weapon_component->maintainProjectiles(audio, delta_time, std::move(enemies), damage);
    if (sprite != nullptr) {
      weapon_component->arrow_control(sprite->xPos(), sprite->yPos());
    }
  }
  return health <= 0;
}

void Player::takeDamage(int hit_damage) {
  health -= hit_damage;
  if (hit_damage > 0) {
    hit_flash.start();
  }
}

void Player::render(KIVO::Renderer* renderer) {
  KIVO::Sprite* sprite = sprite_component != nullptr ? sprite_component->getSprite() : nullptr;
  if (renderer == nullptr || sprite == nullptr) {
    return;
  }
  hit_flash.drawTinted(sprite, [&] { renderer->renderSprite(*walk_cycle.shown(sprite)); });
}

void Player::moveVertical(float move) {
  input_vector[1] = move;
  setMovementVec(input_vector);
}

void Player::moveHorizontal(float move) {
  input_vector[0] = move;
  setMovementVec(input_vector);
}

void Player::setMovementVec(const float* vec) {
  vector_movement[0] = vec[0];
  vector_movement[1] = vec[1];
}

bool Player::addWeaponComponent(KIVO::Renderer* renderer, bool use_arrow) {
  delete weapon_component;
  weapon_component = new ShootingComponent(renderer, use_arrow);
  return true;
}

ShootingComponent* Player::weaponComponent() {
  return weapon_component;
}

bool Player::addDamagePowerup() {
  if (!addPowerup(damage_powerup_index)) {
    return false;
  }
  damage = 2 * starting_damage;
  return true;
}

bool Player::addHealthPowerup() {
  if (!addPowerup(health_powerup_index)) {
    return false;
  }
  health = 2 * starting_health;
  return true;
}

bool Player::addMoveSpeedPowerup() {
  if (!addPowerup(move_speed_powerup_index)) {
    return false;
  }
  // The shot-speed flag comes with it, but the shot speed only changes when
  // the next run starts.
  powerups[shot_speed_powerup_index] = true;
  speed = 2 * starting_speed;
  return true;
}

bool Player::addShotSizePowerup() {
  if (!addPowerup(shot_size_powerup_index)) {
    return false;
  }
  if (weapon_component != nullptr) {
    weapon_component->setSize(2 * starting_shot_size);
  }
  return true;
}

bool Player::addShotSpeedPowerup() {
  if (!addPowerup(shot_speed_powerup_index)) {
    return false;
  }
  if (weapon_component != nullptr) {
    weapon_component->setSpeed(2 * starting_shot_speed);
  }
  return true;
}

bool Player::addPowerup(int index) {
  if (coins < POWERUP_PRICE || index < 0 || index > shot_speed_powerup_index) {
    return false;
  }
  powerups[index] = true;
  coins -= POWERUP_PRICE;
  return true;
}

bool* Player::getPowerups() {
  return powerups;
}

void Player::addCoins(int amount) {
  coins += amount;
}

int Player::getCoins() {
  return coins;
}

void Player::addHealth(int amount) {
  const int maximum = powerups[health_powerup_index] ? 2 * starting_health : starting_health;
  health = health + amount < maximum ? health + amount : maximum;
}

int Player::getHealth() {
  return health;
}

float Player::getSpeed() {
  return speed;
}

int Player::getDamage() {
  return damage;
}
