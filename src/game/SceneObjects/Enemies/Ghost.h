#pragma once

#include <vector>

#include "SceneObjects/Enemies/Enemy.h"

class InteractableObjects;

// An enemy that never walks: it teleports every five seconds and drives the
// nearest free crate towards a point in front of one of the room's doors.
class Ghost : public Enemy {
public:
  Ghost() = default;
  // Lets go of a carried crate (free again, tinted brown).
  ~Ghost() override;
  using Enemy::update;

  // 50 health and "data/Characters/Ghost.png" at (x_pos, y_pos). False when
  // the picture failed to load; such a ghost is created dead (health 0) so
  // its room removes it.
  bool setup(KIVO::Renderer* renderer, float x_pos, float y_pos) override;

  // One frame. `objects` are the room's crates, `doors` its four door flags
  // (north, east, south, west; at least one true).
  void update(double delta_time, std::vector<InteractableObjects*>& objects, bool* doors,
              int game_width, int game_height);

  // Seizes the nearest free crate (ties keep the earlier one); null if none.
  InteractableObjects* grabClosestObject(std::vector<InteractableObjects*> objects);

  // Picks a random side that has a door and returns the drop point in front
  // of it. With no door at all the point is the centre of the area.
  static void getMoveToDoor(const bool* doors, float (&out_pos)[2], float game_width,
                            float game_height);

  // The crate being carried, or null.
  InteractableObjects* grabbedObject();

private:
  void teleport(double delta_time);
  void carry(double delta_time);
  void letGo();

  InteractableObjects* obj_grabbed = nullptr; // not owned
  float door_pos[2] = {0.0f, 0.0f};
  std::vector<float> direction;
  float jedi_force_speed = 180.0f; // pixels per second
  float ghost_teleports_x[12] = {100, 120, 240, 300, 360, 420, 480, 560, 610, 700, 790, 890};
  float ghost_teleports_y[12] = {100, 140, 250, 210, 290, 320, 350, 380, 410, 440, 500, 540};
  double teleport_timer = 0.0; // seconds since the last teleport
};
