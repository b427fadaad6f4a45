#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Components/CollisionComponent.h"
#include "SceneObjects/Enemies/AxePsycho.h"
#include "SceneObjects/GameObject.h"
#include "map/DoorPassage.h"
#include "map/FloorGenerator.h"
#include "map/FloorGrid.h"
#include "map/MiniMap.h"
#include "map/PushOut.h"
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
// holds; the game reaches them directly, and the floor's own methods for
// those forward to them.
class Map {
public:
  Map();
  ~Map();
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  // A whole new floor: the axe psycho and the gates set up, the player back in
  // the starting room, the rooms built by the generator and the minimap made.
  void generateRooms(KIVO::Renderer* renderer, int game_width, int game_height);
  // The player back in the starting room, every other cell emptied.
  void generateStartingRoom(KIVO::Renderer* renderer);
  void generateNewRoom(KIVO::Renderer* renderer, int x_index, int y_index) {
    generator.generateNewRoom(renderer, x_index, y_index);
  }
  // One-character door requirement of a side of cell (row, column):
  // the side's letter (door needed), "_" (no door) or "*" (either).
  std::string needNorthDoor(int x_pos, int y_pos) {
    return generator.needDoor(DoorSide::NORTH, x_pos, y_pos);
  }
  std::string needEastDoor(int x_pos, int y_pos) {
    return generator.needDoor(DoorSide::EAST, x_pos, y_pos);
  }
  std::string needSouthDoor(int x_pos, int y_pos) {
    return generator.needDoor(DoorSide::SOUTH, x_pos, y_pos);
  }
  std::string needWestDoor(int x_pos, int y_pos) {
    return generator.needDoor(DoorSide::WEST, x_pos, y_pos);
  }
  // Whether a room picture name satisfies a four-character requirement
  // (north, east, south, west).
  static bool checkRoomName(std::string name, std::string required_doors) {
    return FloorGenerator::checkRoomName(std::move(name), std::move(required_doors));
  }
  // The room folder's picture names and the test for one, as the start-up
  // picture check asks the floor for them.
  static bool isRoomPictureName(const std::string& name) {
    return FloorGenerator::isRoomPictureName(name);
  }
  static std::vector<std::string> roomPictureNames() { return FloorGenerator::roomPictureNames(); }
  void generateItemRooms(KIVO::Renderer* renderer, int game_width, int game_height) {
    generator.generateItemRooms(renderer, game_width, game_height);
  }
  void generateEnemies(KIVO::Renderer* renderer, int game_width, int game_height) {
    generator.generateEnemies(renderer, game_width, game_height);
  }
  // The cell with flat index id (0 to 24).
  Room* getRoom(int id);
  Room* getCurrentRoom();

  // Collision and room transitions.
  void setupRoomCollision(int game_width, int game_height);
  void setupBoundingBox(CollisionComponent* component, float x_pos, float y_pos, float width,
                        float height);
  void handlePlayerCollision(Player* player);
  void handleObjectCollision(std::vector<GameObject*> colliders);
  // Pushes an object's sprite out of a box on the given side.
  static void fixCollision(GameObject* object, CollisionComponent* collided,
                           CollisionComponent::CollisionSide side) {
    pushOut(object, collided, side);
  }
  // The player in one door gap: pushed out, stopped or handed to the next room.
  void checkNorthDoorCollision(Player* player) { checkDoor(DoorSide::NORTH, player); }
  void checkEastDoorCollision(Player* player) { checkDoor(DoorSide::EAST, player); }
  void checkSouthDoorCollision(Player* player) { checkDoor(DoorSide::SOUTH, player); }
  void checkWestDoorCollision(Player* player) { checkDoor(DoorSide::WEST, player); }
  // Change the current room if it has an open door on that side.
  bool moveNorth() { return passage.move(DoorSide::NORTH); }
  bool moveEast() { return passage.move(DoorSide::EAST); }
  bool moveSouth() { return passage.move(DoorSide::SOUTH); }
  bool moveWest() { return passage.move(DoorSide::WEST); }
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

  // Minimap.
  void setupMinimap(KIVO::Renderer* renderer, int game_width, int game_height) {
    minimap.setup(renderer, game_width, game_height, current_room);
  }
  void updateMiniMap() { minimap.update(current_room); }
  void renderMiniMap(KIVO::Renderer* renderer) { minimap.render(renderer); }

  // The floor's collaborators: the generator that builds it, the way through
  // its doors and the plan in the corner.
  FloorGenerator& floorGenerator() { return generator; }
  DoorPassage& doorPassage() { return passage; }
  MiniMap& miniMapPlan() { return minimap; }
  const MiniMap& miniMapPlan() const { return minimap; }

  // Read-only views for the game and for tests.
  int currentRoomId() const { return current_room; }
  int lastRoomId() const { return last_room; }
  const std::vector<GameObject*>& miniMap() const { return minimap.cells(); }
  const std::vector<int>& miniMapIds() const { return minimap.ids(); }
  CollisionComponent* wallBox(int index) const { return room_wall_collision[index]; }
  CollisionComponent* doorBox(int index) const { return room_door_collision[index]; }

  static constexpr int WALL_COUNT = RoomLayout::WALL_COUNT;
  static constexpr int DOOR_COUNT = RoomLayout::DOOR_COUNT;

private:
  void releaseCollisionBoxes();
  void checkDoor(DoorSide::Index side, Player* player) {
    passage.checkDoor(side, player, room_door_collision[DOOR_SIDES[side].door_box]);
  }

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
