#pragma once

#include "Engine/Colours.h"
#include "SceneObjects/Enemies/Enemy.h"

class FlashComponent;

// The floor's stalker: announced by a red flash, it enters through a door,
// chases the player, stands still for PAUSE_TIME after each hit and, once
// beaten, runs back to its door and leaves with its health restored.
class AxePsycho : public Enemy {
public:
  AxePsycho() = default;
  ~AxePsycho() override;
  using Enemy::setup;

  // At the start of every floor: 500 health, 25 damage, 110 px/s, out of
  // the room, a fresh red flash, the picture "data/Characters/axe-man.png"
  // at (x_pos, y_pos) sized width x height. False when the picture failed
  // to load; such an axe psycho never enters a room (inRoom stays false).
  bool setup(KIVO::Renderer* renderer, float x_pos, float y_pos, float width, float height,
             float game_width, float game_height);

  // One frame while in the room: chase (top-left corners), stand still
  // while paused, or retreat to the entry point once beaten; the walk shows
  // while it chases or retreats.
  void update(double delta_time, float player_x, float player_y) override;

  bool inRoom();
  // Entering needs a sprite: without one the request is ignored.
  void inRoom(bool value);

  // Adds delta_time to current_time; when timer_aim is reached resets it
  // and returns true.
  static bool spawnTimerEnd(double delta_time, float timer_aim, float& current_time);

  // Rolls whether it comes now (1 in 5) and, if so, through which of the
  // room's doors (north, east, south, west; drawn until one exists); moves
  // it to that door's entry point. A room without doors is never entered.
  bool rollArrival(const bool (&doors)[4], int game_width, int game_height);

  // Where it entered the room: its retreat target.
  void setSpawnedLocation(float x_pos, float y_pos);

  FlashComponent* flashComponent();
  void addFlashComponent(KIVO::Renderer* renderer, KIVO::Colour colour, float game_width,
                         float game_height);

  bool isKilled();
  void isKilled(bool value);
  float flashAimTime();
  float* currentFlashTime();
  bool isPaused();
  void isPaused(bool value);
  float getSpeed(); // pixels per second

private:
  // The update's moves; true when it walked.
  bool act(double delta_time, float player_x, float player_y);

  bool is_killed = false;
  bool in_room = false;
  const float TIMER_AIM_FLASH = 1.5f; // seconds before the map decides
  float current_time_flash = 0.0f;
  const int START_HP = 500;
  const float PAUSE_TIME = 1.5f; // seconds standing still after a hit
  float current_pause_time = 0.0f;
  bool is_paused = false;
  float spawned_x = 0.0f;
  float spawned_y = 0.0f;
  float quick_speed = 250.0f; // retreat, pixels per second
  FlashComponent* screen_warning = nullptr;
};
