#pragma once

#include <string>
#include <vector>

#include "Components/CollisionComponent.h"
#include "SceneObjects/Enemies/AxePsycho.h"
#include "SceneObjects/GameObject.h"
#include "map/DoorPassage.h"
#include "map/FloorGenerator.h"
#include "map/FloorGrid.h"
#include "map/MiniMap.h"
#include "map/Room.h"
#include "map/RoomLayout.h"

class AudioManager;
class Player;

namespace KIVO {
class Renderer;
}

// One floor: owns the 5 by 5 grid of rooms, the current room, the shared wall
// and door boxes, the floor's axe psycho and the gates, and handles collisions
// and the current room's frame. Building the floor, passing through doors and
// the minimap are done by the generator, the door passage and the minimap it
// holds, which callers reach directly.
class Map {
public:
  Map();
  ~Map();
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  // A whole new floor: the axe psycho and the gates set up, the player back in
  // the starting room, the rooms built by the generator and the minimap made.
  void generateRooms(KIVO::Renderer* renderer, int game_width, int game_height);
  // The room folder's picture names and the test for one, as the start-up
  // picture check asks the floor for them.
  static bool isRoomPictureName(const std::string& name) {
    return FloorGenerator::isRoomPictureName(name);
  }
  static std::vector<std::string> roomPictureNames() { return FloorGenerator::roomPictureNames(); }
  // The cell with flat index id (0 to 24).
  Room* getRoom(int id);
  Room* getCurrentRoom();

  // Collision and room transitions.
  void setupRoomCollision(int game_width, int game_height);
  void handlePlayerCollision(Player* player);
  void handleObjectCollision(std::vector<GameObject*> colliders);
  // The current room's opponents, plus the axe psycho while it is coming or
  // present (which also closes the room's doors).
  std::vector<GameObject*> getEnemies(bool include_objects);
  AxePsycho* axePsycho();
  bool roomChanged();
  // One frame of the current room; true when the player took the staircase.
  // Ends by advancing the hit flashes of the player and the axe psycho.
  bool updateCurrentRoom(KIVO::Renderer* renderer, AudioManager* audio, double delta_time,
                         Player* player, int game_width, int game_height);
  // The background, a gate in each door gap while the doors are closed, the
  // contents, then the warning flash or the axe psycho.
  void renderCurrentRoom(KIVO::Renderer* renderer);
  // Makes the four gates shown in closed door gaps; called with each floor.
  void setupGates(KIVO::Renderer* renderer);
  // The gate of door gap `door` (0 north, 1 east, 2 south, 3 west).
  GameObject* gate(int door) { return &gates[door]; }

  // The floor's collaborators: the generator that builds it, the way through
  // its doors and the plan in the corner.
  FloorGenerator& floorGenerator() { return generator; }
  DoorPassage& doorPassage() { return passage; }
  MiniMap& miniMap() { return minimap; }
  const MiniMap& miniMap() const { return minimap; }

  // Read-only views for the game and for tests.
  int currentRoomId() const { return current_room; }
  int lastRoomId() const { return last_room; }
  CollisionComponent* wallBox(int index) const { return room_wall_collision[index]; }
  CollisionComponent* doorBox(int index) const { return room_door_collision[index]; }

  static constexpr int WALL_COUNT = RoomLayout::WALL_COUNT;
  static constexpr int DOOR_COUNT = RoomLayout::DOOR_COUNT;

private:
  void releaseCollisionBoxes();

  const int STARTING_ROOM = CENTRE_ROOM;
  int map_size = GRID_SIZE;
  RoomGrid rooms;
  int current_room = CENTRE_ROOM;
  int last_room = CENTRE_ROOM;
  CollisionComponent* room_wall_collision[WALL_COUNT] = {};
  CollisionComponent* room_door_collision[DOOR_COUNT] = {};
  AxePsycho axe_psycho;
  GameObject gates[DOOR_COUNT];
  int game_width = 0;
  int game_height = 0;
  FloorGenerator generator{rooms};
  MiniMap minimap{rooms};
  DoorPassage passage{rooms, current_room, minimap};
};
