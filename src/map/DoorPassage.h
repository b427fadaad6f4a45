#pragma once

#include "map/FloorGrid.h"

class CollisionComponent;
class MiniMap;
class Player;

// The player's way through the current room's door gaps, driven by the side
// table. Holds the grid, the current room ID and the minimap it is handed:
// passing a door changes that ID, reveals the new room and recolours the
// minimap.
class DoorPassage {
public:
  DoorPassage(RoomGrid& rooms, int& current_room, MiniMap& mini_map)
      : rooms(rooms), current_room(current_room), mini_map(mini_map) {}
  DoorPassage(const DoorPassage&) = delete;
  DoorPassage& operator=(const DoorPassage&) = delete;

  // Changes the current room if it has an open door on that side.
  bool move(DoorSide::Index side);
  // A player in the side's door gap: pushed out where there is no door,
  // stopped at the edge of a closed one, handed to the next room through an
  // open one (arriving in its opposite gap, shots cleared).
  void checkDoor(DoorSide::Index side, Player* player, CollisionComponent* door_box);

private:
  Room* currentRoom() { return &rooms[current_room / GRID_SIZE][current_room % GRID_SIZE]; }

  RoomGrid& rooms;
  int& current_room;
  MiniMap& mini_map;
};
