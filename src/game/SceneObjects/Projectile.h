#pragma once

#include "SceneObjects/GameObject.h"

// A shot flying in a straight line from where it was fired until it has
// travelled its range.
class Projectile : public GameObject {
public:
  Projectile() = default;

  // Records the flight and loads "/data/Projectile.png" at (x_pos, y_pos);
  // false when the image fails to load.
  bool setup(KIVO::Renderer* renderer, float move_speed, float range, float x_pos, float y_pos,
             float target_x, float target_y);

  // Moves one step; true, without moving, once the projectile is at least
  // its range away from its start (or has no sprite).
  bool update(double delta_time);

private:
  float speed = 0.0f; // pixels per second
  float range = 0.0f; // pixels
  float target[2] = {0.0f, 0.0f};
  float startPosition[2] = {0.0f, 0.0f};
};
