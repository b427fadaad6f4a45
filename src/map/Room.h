#pragma once

#include <string>
#include <vector>

#include "Components/PuffComponent.h"
#include "SceneObjects/GameObject.h"
#include "SceneObjects/Item.h"

class AudioManager;
class AxePsycho;
class Demon;
class Ghost;
class InteractableObjects;
class Player;

namespace KIVO {
class Renderer;
class Sprite;
} // namespace KIVO

// One cell of a floor: a background picture with up to four doors and the
// demons, ghosts, crates and items inside it. Only the room the player is in is
// updated and drawn.
class Room : public GameObject {
public:
  enum RoomType : int { NORMAL = 0, ITEM = 1, EXIT = 2 };

  // An empty cell: ID -1, no doors, doors open, not revealed.
  Room();
  // A room of a floor: doors closed and not revealed until the map says so.
  Room(int id, RoomType room_type, bool n_door, bool e_door, bool s_door, bool w_door);
  ~Room();

  // Rooms own their contents, so they are never copied; a cell of the floor
  // is replaced by moving a new room into it.
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;
  Room(Room&& other) noexcept;
  Room& operator=(Room&& other) noexcept;

  // Loads the background picture and places 1 to 3 crates (random draws: the
  // count first, then x and y of each crate); makes the dust puffs.
  bool setup(KIVO::Renderer* renderer, std::string* filename);

  int getId();
  RoomType getType();
  void setType(RoomType room_type);

  bool getNorth();
  bool getEast();
  bool getSouth();
  bool getWest();

  // Whether the doors are open.
  bool canMove();
  void canMove(bool movement);

  // Whether the room is shown on the minimap.
  bool found();
  void found(bool found);

  // Demons, ghosts, the dust of what fell, items, crates; each actor tinted
  // while its hit flash runs.
  void renderObjectsInRoom(KIVO::Renderer* renderer);
  // One frame of the room's contents; true when the player stepped onto the
  // staircase in this frame. Ends by advancing the hit flashes of what is
  // left and the dust puffs.
  bool updateObjectsInRoom(KIVO::Renderer* renderer, AudioManager* audio, double delta_time,
                           Player* player, int game_width, int game_height);

  void addDemonToRoom(KIVO::Renderer* renderer, float x_pos, float y_pos);
  void addGhostToRoom(KIVO::Renderer* renderer, float x_pos, float y_pos);

  // A copy of the crate list; the crates stay with the room.
  std::vector<InteractableObjects*> getObjectsInRoom();
  // Demons, then ghosts, then (if asked) crates.
  std::vector<GameObject*> getEnemies(bool include_objects);

  // Removes and destroys ghosts, then demons, whose health is below 1; each
  // leaves a dust puff where it stood.
  void checkEnemyHealth();

  void addItemToRoom(KIVO::Renderer* renderer, std::string filename, Item::GameItems item_type,
                     float x_pos, float y_pos);
  // Takes ownership of an item that is already set up.
  void addItemToRoom(Item* new_item);

  // Rolls whether the axe psycho comes now (1 in 5) and, if so, through which
  // of this room's doors; moves it to its entry point.
  bool axeManPresent(AxePsycho* axe_man, int game_width, int game_height);
  // The random drop of a broken crate, placed at the crate's top-left corner.
  void chanceForItem(KIVO::Renderer* renderer, KIVO::Sprite* sprite);

  // Read-only views for the map and for tests.
  const std::vector<Demon*>& getDemons() const { return demons; }
  const std::vector<Ghost*>& getGhosts() const { return ghosts; }
  const std::vector<Item*>& getItems() const { return items; }
  const PuffComponent& puffs() const { return dust; }

private:
  void destroyContents();
  void advanceEffects(double delta_time);
  // A puff over the object's sprite, if it has one.
  void puffAt(GameObject* object);
  void releaseDroppedCrates();

  int ID = -1;
  RoomType type = NORMAL;
  bool north = false;
  bool east = false;
  bool south = false;
  bool west = false;
  bool movement_enabled = true;
  bool revealed = false;
  std::vector<Demon*> demons;
  std::vector<Ghost*> ghosts;
  std::vector<InteractableObjects*> interactable_objs;
  std::vector<Item*> items;
  // Broken crates that a ghost was still carrying when they broke. They are no
  // longer part of the room, but stay alive until the ghost lets go.
  std::vector<InteractableObjects*> broken_objs;
  PuffComponent dust;
};
