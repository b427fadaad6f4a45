/*
 * Owns and runs the contents of one room: raw pointers to demons, ghosts, crates and items, freed
 * at the latest when the room is destroyed or overwritten. A frame goes through
 * updateObjectsInRoom, which moves enemies, handles item contact, removes the dead, turns broken
 * crates into loot and dust, and then advances the effects. Ghosts can carry crates that the room
 * owns, which sets the order of the steps: dead ghosts go before crates are freed, and a broken
 * crate still being carried waits in broken_objs.
 */
#include "map/Room.h"

#include <cstdlib>
#include <utility>

#include <Engine/Renderer.h>
#include <Engine/Sprite.h>

#include "Components/SpriteComponent.h"
#include "SceneObjects/CrateLoot.h"
#include "SceneObjects/Enemies/AxePsycho.h"
#include "SceneObjects/Enemies/Demon.h"
#include "SceneObjects/Enemies/Ghost.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Player.h"

namespace {
// Crates are placed with their top-left corner in x 100..549, y 100..349.
constexpr int CRATE_MIN = 100;
constexpr int CRATE_X_SPAN = 450;
constexpr int CRATE_Y_SPAN = 250;

// T must be a complete type where this is instantiated, or delete could not run its destructor
// properly; the headers included above provide that. Clearing the list leaves no dangling pointers
// for a second call.
template <typename T> void deleteAll(std::vector<T*>& list) {
  for (T* entry : list) {
    delete entry;
  }
  list.clear();
}
} // namespace

Room::Room() = default;

Room::Room(int id, RoomType room_type, bool n_door, bool e_door, bool s_door, bool w_door)
    : ID(id), type(room_type), north(n_door), east(e_door), south(s_door), west(w_door),
      movement_enabled(false), revealed(false) {}

Room::~Room() {
  destroyContents();
}

// Moving into a fresh, empty room is the same as move-assigning over one.
Room::Room(Room&& other) noexcept : Room() {
  *this = std::move(other);
}

Room& Room::operator=(Room&& other) noexcept {
  if (this == &other) {
    return *this;
  }
  // Without the guard above, a self-move would delete the very contents being kept. With the old
  // contents gone, the swaps below leave other with empty lists, so its destructor frees nothing
  // this room now owns.
  destroyContents();
  GameObject::operator=(std::move(other));
  ID = other.ID;
  type = other.type;
  north = other.north;
  east = other.east;
  south = other.south;
  west = other.west;
  movement_enabled = other.movement_enabled;
  revealed = other.revealed;
  demons.swap(other.demons);
  ghosts.swap(other.ghosts);
  interactable_objs.swap(other.interactable_objs);
  items.swap(other.items);
  broken_objs.swap(other.broken_objs);
  std::swap(dust, other.dust);
  return *this;
}

// Ghosts go before the crates: a ghost that dies lets go of the crate it
// carries, so that crate must still exist.
void Room::destroyContents() {
  deleteAll(demons);
  deleteAll(ghosts);
  deleteAll(items);
  deleteAll(interactable_objs);
  deleteAll(broken_objs);
}

bool Room::setup(KIVO::Renderer* renderer, std::string* filename) {
  // A missing picture leaves the room without a background; it still works.
  bool loaded = addSpriteComponent(renderer, *filename);

  // A draw of 7 gives 7 % 3 + 1 = 2 crates. They are appended, so a second setup would add more,
  // and positions are drawn independently, so crates may overlap.
  int num_objs = rand() % 3 + 1;
  for (int i = 0; i < num_objs; ++i) {
    auto* crate = new InteractableObjects();
    int x_rand = rand() % CRATE_X_SPAN + CRATE_MIN;
    int y_rand = rand() % CRATE_Y_SPAN + CRATE_MIN;
    crate->setup(renderer, static_cast<float>(x_rand), static_cast<float>(y_rand));
    interactable_objs.push_back(crate);
  }
  dust.setup(renderer);
  return loaded;
}

int Room::getId() {
  return ID;
}

Room::RoomType Room::getType() {
  return type;
}

void Room::setType(RoomType room_type) {
  type = room_type;
}

bool Room::getNorth() {
  return north;
}

bool Room::getEast() {
  return east;
}

bool Room::getSouth() {
  return south;
}

bool Room::getWest() {
  return west;
}

bool Room::canMove() {
  return movement_enabled;
}

void Room::canMove(bool movement) {
  movement_enabled = movement;
}

bool Room::found() {
  return revealed;
}

void Room::found(bool found) {
  revealed = found;
}

void Room::renderObjectsInRoom(KIVO::Renderer* renderer) {
  for (Demon* demon : demons) {
    demon->hitFlash().drawTinted(spriteOf(demon), [&] { demon->render(renderer); });
  }
  for (Ghost* ghost : ghosts) {
    ghost->hitFlash().drawTinted(spriteOf(ghost), [&] { ghost->render(renderer); });
  }
  // The dust where enemies fell, under the items a broken crate may drop.
  dust.render(renderer);
  for (Item* item : items) {
    item->renderItem(renderer);
  }
  for (InteractableObjects* crate : interactable_objs) {
    if (KIVO::Sprite* sprite = spriteOf(crate)) {
      crate->hitFlash().drawTinted(sprite, [&] { renderer->renderSprite(*sprite); });
    }
  }
}

bool Room::updateObjectsInRoom(KIVO::Renderer* renderer, AudioManager* audio, double delta_time,
                               Player* player, int game_width, int game_height) {
  for (Demon* demon : demons) {
    demon->update(renderer, delta_time, player, interactable_objs);
  }

  bool doors[4] = {north, east, south, west};
  for (Ghost* ghost : ghosts) {
    ghost->update(delta_time, interactable_objs, doors, game_width, game_height);
  }

  bool descend = false;
  for (Item* item : items) {
    // pickUp runs only on contact, and a true result means the staircase. The loop goes on
    // afterwards, so the rest of the frame still runs before the caller learns of the descent.
    if (item->hasCollidedWithPlayer(player) && item->pickUp(player, audio)) {
      descend = true;
    }
  }

  // Dead ghosts must go before the crate loop: a deleted ghost lets go of its crate, so if that
  // crate breaks in this step it can be deleted at once instead of being parked.
  checkEnemyHealth();

  // Every crate present now is examined once; broken ones roll their drop and
  // leave the room.
  std::vector<InteractableObjects*> intact;
  intact.reserve(interactable_objs.size());
  for (InteractableObjects* crate : interactable_objs) {
    if (!crate->checkHealth(renderer)) {
      intact.push_back(crate);
      continue;
    }
    // Loot and puff both read the crate's sprite, so they come before the delete. A null drop adds
    // nothing.
    addItemToRoom(CrateLoot::drop(renderer, spriteOf(crate)));
    puffAt(crate);
    if (crate->isGrabbed()) {
      // The ghost still holds this crate, so it is kept alive. Of three crates whose second breaks
      // while carried, intact gets the first and third and broken_objs the second.
      broken_objs.push_back(crate);
    } else {
      delete crate;
    }
  }
  interactable_objs.swap(intact);

  releaseDroppedCrates();
  advanceEffects(delta_time);
  return descend;
}

// Every hit of the step has landed by now, so a flash begun in it starts
// counting with the next step.
void Room::advanceEffects(double delta_time) {
  for (Demon* demon : demons) {
    demon->hitFlash().advance(delta_time);
  }
  for (Ghost* ghost : ghosts) {
    ghost->hitFlash().advance(delta_time);
  }
  for (InteractableObjects* crate : interactable_objs) {
    crate->hitFlash().advance(delta_time);
  }
  dust.update(delta_time);
}

void Room::puffAt(GameObject* object) {
  // Position and size are read from the sprite now, so callers must do this before deleting the
  // object.
  if (KIVO::Sprite* sprite = spriteOf(object)) {
    dust.start(sprite->xPos(), sprite->yPos(), sprite->width(), sprite->height());
  }
}

// A broken crate that a ghost still carries is freed once the ghost has let
// go of it (or the ghost itself is gone, which also lets go).
void Room::releaseDroppedCrates() {
  std::vector<InteractableObjects*> still_carried;
  for (InteractableObjects* crate : broken_objs) {
    if (crate->isGrabbed()) {
      still_carried.push_back(crate);
    } else {
      delete crate;
    }
  }
  broken_objs.swap(still_carried);
}

void Room::addDemonToRoom(KIVO::Renderer* renderer, float x_pos, float y_pos) {
  auto* demon = new Demon();
  demon->setup(renderer, x_pos, y_pos);
  demons.push_back(demon);
}

void Room::addGhostToRoom(KIVO::Renderer* renderer, float x_pos, float y_pos) {
  auto* ghost = new Ghost();
  ghost->setup(renderer, x_pos, y_pos);
  ghosts.push_back(ghost);
}

std::vector<InteractableObjects*> Room::getObjectsInRoom() {
  // The copied pointers stay valid only until the room frees a crate, so a caller needs a new list
  // after updateObjectsInRoom, as Map::updateCurrentRoom fetches.
  return interactable_objs;
}

std::vector<GameObject*> Room::getEnemies(bool include_objects) {
  std::vector<GameObject*> enemies;
  // With 2 demons, 1 ghost and 3 crates this reserves 3 entries, or 6 with include_objects. The
  // room still owns the objects.
  enemies.reserve(demons.size() + ghosts.size() + (include_objects ? interactable_objs.size() : 0));
  for (Demon* demon : demons) {
    enemies.push_back(demon);
  }
  for (Ghost* ghost : ghosts) {
    enemies.push_back(ghost);
  }
  if (include_objects) {
    for (InteractableObjects* crate : interactable_objs) {
      enemies.push_back(crate);
    }
  }
  return enemies;
}

void Room::checkEnemyHealth() {
  // Survivors are gathered in a new list and swapped in, which keeps their order and avoids
  // erasing from the list being walked.
  std::vector<Ghost*> living_ghosts;
  for (Ghost* ghost : ghosts) {
    if (ghost->health() < 1) {
      puffAt(ghost);
      delete ghost;
    } else {
      living_ghosts.push_back(ghost);
    }
  }
  ghosts.swap(living_ghosts);

  std::vector<Demon*> living_demons;
  for (Demon* demon : demons) {
    if (demon->health() < 1) {
      puffAt(demon);
      delete demon;
    } else {
      living_demons.push_back(demon);
    }
  }
  demons.swap(living_demons);
}

void Room::addItemToRoom(KIVO::Renderer* renderer, std::string filename, Item::GameItems item_type,
                         float x_pos, float y_pos) {
  auto* item = new Item();
  item->setUpItem(renderer, filename, item_type, x_pos, y_pos);
  items.push_back(item);
}

void Room::addItemToRoom(Item* new_item) {
  if (new_item) {
    items.push_back(new_item);
  }
}

bool Room::axeManPresent(AxePsycho* axe_man, int game_width, int game_height) {
  // The flags go in as north, east, south, west, the same order Map::updateCurrentRoom uses for
  // its own roll; swapping two would misreport which sides have doors.
  const bool doors[4] = {north, east, south, west};
  return axe_man->rollArrival(doors, game_width, game_height);
}

void Room::chanceForItem(KIVO::Renderer* renderer, KIVO::Sprite* sprite) {
  addItemToRoom(CrateLoot::drop(renderer, sprite));
}
