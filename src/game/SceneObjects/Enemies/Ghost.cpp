/*
 * Runs an enemy that alternates between seizing a crate and driving it to a door. update teleports
 * on a timer, then either carries the held crate or, holding none, looks for one and picks a drop
 * point, which stays fixed for the whole carry. The crate is not owned, and letGo, also called by
 * the destructor, clears both its grabbed flag and the pointer, so a held crate must still exist
 * when the ghost is destroyed.
 */
#include "SceneObjects/Enemies/Ghost.h"

#include <cstdlib>

#include "Components/SpriteComponent.h"
#include "Engine/Colours.h"
#include "Engine/Sprite.h"
#include "SceneObjects/InteractableObjects.h"

namespace {
const char* const GHOST_IMAGE = "data/Characters/Ghost.png";
const int GHOST_HEALTH = 50;
const double TELEPORT_DELAY = 5.0; // seconds
const int TELEPORT_SPOTS = 12;     // per axis
const float DROP_REACHED = 50.0f;  // pixels from the drop point
const float DOOR_MARGIN = 150.0f;  // drop points lie this far from the wall
} // namespace

Ghost::~Ghost() {
  letGo();
}

bool Ghost::setup(KIVO::Renderer* renderer, float x_pos, float y_pos) {
  hp = GHOST_HEALTH;
  addCollisionComponent();
  if (!addSpriteComponent(renderer, GHOST_IMAGE)) {
    // An invisible ghost could not be shot but would keep the doors shut.
    hp = 0;
    return false;
  }
  KIVO::Sprite* sprite = sprite_component->getSprite();
  sprite->xPos(x_pos);
  sprite->yPos(y_pos);
  updateCollisionComponent();
  return true;
}

void Ghost::update(double delta_time, std::vector<InteractableObjects*>& objects, bool* doors,
                   int game_width, int game_height) {
  // teleport uses the sprite without a check of its own and depends on this one.
  if (spriteOf(this) == nullptr) {
    return;
  }
  teleport(delta_time);
  if (obj_grabbed != nullptr) {
    carry(delta_time);
    return;
  }
  // A crate seized here starts to move on the next update, through the carry branch above.
  obj_grabbed = grabClosestObject(objects);
  getMoveToDoor(doors, door_pos, static_cast<float>(game_width), static_cast<float>(game_height));
  if (obj_grabbed != nullptr) {
    // Needs no null check, since grabClosestObject skips crates without a sprite.
    spriteOf(obj_grabbed)->colour(KIVO::Colour(KIVO::COLOURS::GREENYELLOW));
  }
}

void Ghost::teleport(double delta_time) {
  teleport_timer += delta_time;
  if (teleport_timer < TELEPORT_DELAY) {
    return;
  }
  teleport_timer = 0.0;
  // The remainder is 0 to 11, matching the 12 entries of each table. x and y are drawn separately,
  // so any x can pair with any y.
  const int ghost_loc_x = std::rand() % TELEPORT_SPOTS;
  const int ghost_loc_y = std::rand() % TELEPORT_SPOTS;
  KIVO::Sprite* sprite = spriteOf(this);
  sprite->xPos(ghost_teleports_x[ghost_loc_x]);
  sprite->yPos(ghost_teleports_y[ghost_loc_y]);
  // The sprite was set directly, not through move, so the box has to be refreshed here.
  updateCollisionComponent();
}

void Ghost::carry(double delta_time) {
  KIVO::Sprite* crate = spriteOf(obj_grabbed);
  if (crate == nullptr) {
    letGo();
    return;
  }
  // Measured from the crate, not the ghost, so a teleport does not interrupt the carry. At exactly
  // 50 pixels the crate is released, and a later update may seize it again.
  if (getDistanceBetween(crate->xPos(), crate->yPos(), door_pos[0], door_pos[1]) > DROP_REACHED) {
    direction = getDirectionFromTo(crate->xPos(), crate->yPos(), door_pos[0], door_pos[1]);
    obj_grabbed->move(delta_time, direction[0], direction[1], jedi_force_speed);
  } else {
    letGo();
  }
}

void Ghost::letGo() {
  if (obj_grabbed == nullptr) {
    return;
  }
  obj_grabbed->setIsGrabbed(false);
  if (KIVO::Sprite* crate = spriteOf(obj_grabbed)) {
    crate->colour(KIVO::Colour(KIVO::COLOURS::BROWN));
  }
  obj_grabbed = nullptr;
}

InteractableObjects* Ghost::grabClosestObject(std::vector<InteractableObjects*> objects) {
  KIVO::Sprite* ghost = spriteOf(this);
  if (ghost == nullptr) {
    return nullptr;
  }
  InteractableObjects* closest = nullptr;
  float closest_distance = 0.0f;
  for (InteractableObjects* object : objects) {
    KIVO::Sprite* crate = spriteOf(object);
    // A crate without a picture is out of play.
    if (crate == nullptr || object->isGrabbed()) {
      continue;
    }
    const float distance =
        getDistanceBetween(ghost->xPos(), ghost->yPos(), crate->xPos(), crate->yPos());
    // The first candidate is taken whatever its distance, so the initial 0 is never compared.
    if (closest == nullptr || distance < closest_distance) {
      closest = object;
      closest_distance = distance;
    }
  }
  if (closest != nullptr) {
    // Marks the crate so that other searches skip it. The caller has to keep the returned pointer,
    // or the crate stays marked with nobody to release it.
    closest->setIsGrabbed(true);
  }
  return closest;
}

void Ghost::getMoveToDoor(const bool* doors, float (&out_pos)[2], float game_width,
                          float game_height) {
  // Without any door the draw below would never end.
  if (doors == nullptr || !(doors[0] || doors[1] || doors[2] || doors[3])) {
    out_pos[0] = game_width / 2;
    out_pos[1] = game_height / 2;
    return;
  }
  int choice = std::rand() % 4;
  // Redrawing, instead of stepping to the next side, keeps the existing doors about equally
  // likely.
  while (!doors[choice]) {
    choice = std::rand() % 4;
  }
  // In an area of 1000 by 600 the points are (500, 150), (850, 300), (500, 450) and (150, 300).
  switch (choice) {
  case 0:
    out_pos[0] = game_width / 2;
    out_pos[1] = DOOR_MARGIN;
    break;
  case 1:
    out_pos[0] = game_width - DOOR_MARGIN;
    out_pos[1] = game_height / 2;
    break;
  case 2:
    out_pos[0] = game_width / 2;
    out_pos[1] = game_height - DOOR_MARGIN;
    break;
  default:
    out_pos[0] = DOOR_MARGIN;
    out_pos[1] = game_height / 2;
    break;
  }
}

InteractableObjects* Ghost::grabbedObject() {
  return obj_grabbed;
}
