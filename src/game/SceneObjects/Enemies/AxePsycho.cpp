/*
 * Runs an enemy that enters a room by chance through an open door, chases the player and, once its
 * health is gone, retreats to where it came in. rollArrival only picks and stores the entry point;
 * the enemy acts after inRoom(true) is called. update passes the outcome of act to the walk cycle,
 * so the walk plays in the steps where the enemy moves. Reaching the entry point restores its
 * health, so the same object can come back.
 */
#include "SceneObjects/Enemies/AxePsycho.h"

#include <cstdlib>

#include "Components/FlashComponent.h"
#include "Components/SpriteComponent.h"
#include "Engine/Sprite.h"

namespace {
const char* const AXE_IMAGE = "data/Characters/axe-man.png";
const char* const AXE_SHEET = "data/Characters/Sheets/axe-man.json";
const int AXE_DAMAGE = 25;
const float CHASE_SPEED = 110.0f; // pixels per second, fresh each floor
const float RETURN_SPEED = 60.0f; // pixels per second after a retreat
const float LEFT_ROOM = 40.0f;    // pixels from the entry point
const int ARRIVAL_ODDS = 5;       // comes on one roll in this many
const int AXE_ENTRY_INSET = 150;  // pixels from the wall it comes through
} // namespace

AxePsycho::~AxePsycho() {
  delete screen_warning;
  screen_warning = nullptr;
}

bool AxePsycho::setup(KIVO::Renderer* renderer, float x_pos, float y_pos, float width, float height,
                      float game_width, float game_height) {
  hp = START_HP;
  damage = AXE_DAMAGE;
  speed = CHASE_SPEED;
  in_room = false;
  addFlashComponent(renderer, KIVO::Colour(KIVO::COLOURS::RED), game_width, game_height);
  addCollisionComponent();
  if (!addSpriteComponent(renderer, AXE_IMAGE)) {
    // The flash and collision components already exist at this point, even though setup reports
    // failure.
    return false;
  }
  KIVO::Sprite* sprite = sprite_component->getSprite();
  sprite->xPos(x_pos);
  sprite->yPos(y_pos);
  sprite->width(width);
  sprite->height(height);
  updateCollisionComponent();
  // The result is not needed: without its sheet the walk cycle shows the enemy's own picture.
  walk_cycle.setup(renderer, AXE_SHEET);
  return true;
}

bool AxePsycho::rollArrival(const bool (&doors)[4], int game_width, int game_height) {
  // The chance is drawn before the doors are looked at, so a room without doors still uses up one
  // random number.
  if (rand() % ARRIVAL_ODDS != 0) {
    return false;
  }
  if (!(doors[0] || doors[1] || doors[2] || doors[3])) {
    // Nowhere to come in through; the drawing below would never end.
    return false;
  }
  // Draws again until it lands on an open door, which gives each open door the same chance.
  int door_spawned = rand() % 4;
  while (!doors[door_spawned]) {
    door_spawned = rand() % 4;
  }

  KIVO::Sprite* sprite = sprite_component ? sprite_component->getSprite() : nullptr;
  const int w = sprite ? static_cast<int>(sprite->width()) : 0;
  int x = 0;
  int y = 0;
  switch (door_spawned) {
  case 0:
    // Doors 0 to 3 are top, right, bottom and left. In a game 1280 wide with a sprite 64 wide, x
    // here is 640 - 64 = 576.
    x = game_width / 2 - w;
    y = AXE_ENTRY_INSET;
    break;
  case 1:
    x = game_width - AXE_ENTRY_INSET;
    y = game_height / 2;
    break;
  case 2:
    x = game_width / 2 - w;
    y = game_height - AXE_ENTRY_INSET;
    break;
  default:
    x = AXE_ENTRY_INSET;
    y = game_height / 2;
    break;
  }

  // Kept apart from the sprite's position because the retreat in act heads back to this point.
  setSpawnedLocation(static_cast<float>(x), static_cast<float>(y));
  if (sprite) {
    sprite->xPos(static_cast<float>(x));
    sprite->yPos(static_cast<float>(y));
  }
  return true;
}

void AxePsycho::update(double delta_time, float player_x, float player_y) {
  walk_cycle.update(delta_time, act(delta_time, player_x, player_y));
}

// Returns whether the enemy walked in this step, which is what the walk cycle needs to know.
bool AxePsycho::act(double delta_time, float player_x, float player_y) {
  if (!in_room || sprite_component == nullptr || sprite_component->getSprite() == nullptr) {
    return false;
  }
  KIVO::Sprite* sprite = sprite_component->getSprite();
  if (is_paused) {
    // When the pause runs out, the chase resumes in this same step. The timer also runs during a
    // retreat, but a pause does not hold the retreat up.
    is_paused = !spawnTimerEnd(delta_time, PAUSE_TIME, current_pause_time);
  }

  if (hp > 0) {
    if (is_paused) {
      return false;
    }
    const std::vector<float> dir =
        getDirectionFromTo(sprite->xPos(), sprite->yPos(), player_x, player_y);
    // A direction of exactly 0 changes nothing, so the enemy keeps facing the way it did.
    if (dir[0] < 0.0f) {
      sprite->setFlipFlags(KIVO::Sprite::FLIP_X);
    } else if (dir[0] > 0.0f) {
      sprite->setFlipFlags(KIVO::Sprite::NORMAL);
    }
    move(delta_time, dir[0], dir[1], speed);
    return true;
  }

  speed = quick_speed;
  const std::vector<float> dir =
      getDirectionFromTo(sprite->xPos(), sprite->yPos(), spawned_x, spawned_y);
  // Measured before the move below and shortened by half the sprite's width: at 70 pixels with a
  // width of 64 this is 38, which is under LEFT_ROOM, so the enemy leaves.
  const float distance = getDistanceBetween(sprite->xPos(), sprite->yPos(), spawned_x, spawned_y) -
                         sprite->width() / 2;
  move(delta_time, dir[0], dir[1], speed);
  if (distance < LEFT_ROOM) {
    in_room = false;
    hp = START_HP;
    // Replaces the retreat speed, so the next visit chases at this pace unless setup runs again
    // first.
    speed = RETURN_SPEED;
  }
  return true;
}

bool AxePsycho::inRoom() {
  return in_room;
}

void AxePsycho::inRoom(bool value) {
  // Without a picture it has no place in the room.
  if (value && (sprite_component == nullptr || sprite_component->getSprite() == nullptr)) {
    return;
  }
  in_room = value;
}

// Adds the step to the caller's counter. Time past the aim is dropped: with an aim of 1 and steps
// of 0.3, the fourth step returns true at 1.2 and the count restarts at 0, not 0.2.
bool AxePsycho::spawnTimerEnd(double delta_time, float timer_aim, float& current_time) {
  current_time = static_cast<float>(current_time + delta_time);
  if (timer_aim <= current_time) {
    current_time = 0.0f;
    return true;
  }
  return false;
}

void AxePsycho::setSpawnedLocation(float x_pos, float y_pos) {
  spawned_x = x_pos;
  spawned_y = y_pos;
}

FlashComponent* AxePsycho::flashComponent() {
  return screen_warning;
}

void AxePsycho::addFlashComponent(KIVO::Renderer* renderer, KIVO::Colour colour, float game_width,
                                  float game_height) {
  // Frees the previous flash so that setup can run again without leaking it; pointers from
  // flashComponent are invalid after that.
  delete screen_warning;
  screen_warning = new FlashComponent(renderer, colour, game_width, game_height);
}

bool AxePsycho::isKilled() {
  return is_killed;
}

void AxePsycho::isKilled(bool value) {
  is_killed = value;
}

float AxePsycho::flashAimTime() {
  return TIMER_AIM_FLASH;
}

// Gives direct access to the counter so the caller can advance it in place; the pointer is good
// only while this enemy exists.
float* AxePsycho::currentFlashTime() {
  return &current_time_flash;
}

bool AxePsycho::isPaused() {
  return is_paused;
}

void AxePsycho::isPaused(bool value) {
  is_paused = value;
}

float AxePsycho::getSpeed() {
  return speed;
}
