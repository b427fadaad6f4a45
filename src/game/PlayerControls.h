#pragma once

#include <Engine/Input.h>
#include <Engine/InputEvents.h>
#include <Engine/Renderer.h>

class Player;

// Turns the arrow keys and Space, or gamepad 0, into the player's movement,
// aim and shots. The arrow keys steer both movement and aim; while a pad is
// connected the keys are ignored and the sticks do both.
class PlayerControls {
public:
  explicit PlayerControls(Player& player) : player(player) {}

  // Arrow keys and Space; nothing while a pad is connected.
  void keyEvent(const KIVO::KeyEvent& key, KIVO::Renderer* renderer);
  // Arrow keys: a press sets that axis of movement and aim, a release of
  // either key of a pair stops the axis. Repeats change nothing.
  void movement(const KIVO::KeyEvent& key);
  // Space pressed: one shot in the aim, if there is one.
  void shooting(const KIVO::KeyEvent& key, KIVO::Renderer* renderer);
  // Gamepad 0, polled once per step of play: the left stick moves, the right
  // stick aims and fires at the weapon's own rate.
  void padInput(KIVO::Input* input, KIVO::Renderer* renderer);
  // Fires the player's weapon from the centre of the character in the aim;
  // nothing while the aim is (0, 0).
  void fire(KIVO::Renderer* renderer);

  bool controllerConnected() const { return controller_connected; }
  // The direction of the next shot, -1, 0 or 1 per axis (y grows downward).
  float aimX() const { return last_shoot_dir[0]; }
  float aimY() const { return last_shoot_dir[1]; }

  static constexpr float STICK_DEAD_ZONE = 0.2f;

private:
  Player& player;
  float last_shoot_dir[2] = {0, 0};
  bool controller_connected = false;
};
