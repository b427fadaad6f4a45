#pragma once

#include "map/Room.h"
#include "map/RoomLayout.h"

// A floor's cells: GRID_SIZE by GRID_SIZE rooms, the first index the row
// (growing southwards), the second the column (growing eastwards). A cell
// whose room has ID -1 is empty. A room's ID is its flat row-major index.
constexpr int GRID_SIZE = 5;
using RoomGrid = Room[GRID_SIZE][GRID_SIZE];
// The centre cell, where every floor starts.
constexpr int CENTRE_ROOM = GRID_SIZE * GRID_SIZE / 2;

// What each of a room's four sides means, in one place: the generator's door
// requirements, the minimap's picture names, the door checks and the room
// transitions all read it.
struct DoorSide {
  enum Index : int { NORTH = 0, EAST = 1, SOUTH = 2, WEST = 3, COUNT = 4 };

  char letter;  // in room and minimap picture names
  int row_step; // to the neighbouring cell on this side
  int column_step;
  int door_box;   // the door gap's box in the shared room layout
  Index opposite; // the neighbour's side that faces this one
  bool (Room::*has_door)();

  // Passing through: the player's coordinate that crosses the gap (x for east
  // and west), whether it grows on the way out, the edge where the player
  // stops at a closed door (pixels; the far edges are the sprite's far side,
  // so its size is taken off) and where it arrives in the next room.
  bool along_x;
  bool towards_far_edge;
  float edge;
  float arrival;

  // Where a player in the gap stops at a closed door: `size` is the sprite's
  // extent along the crossing axis.
  float stopAt(float size) const { return towards_far_edge ? edge - size : edge; }
  // Whether a sprite at `position` has walked past that stop.
  bool beyond(float position, float size) const {
    return towards_far_edge ? position > stopAt(size) : position < stopAt(size);
  }
};

// The player is handed over 10 pixels into the gap near the origin and 15
// short of the far edges, and arrives past the wall of the opposite gap.
constexpr float NEAR_HANDOVER = 10.0f; // pixels
constexpr float FAR_HANDOVER = 15.0f;  // pixels
inline const DoorSide DOOR_SIDES[DoorSide::COUNT] = {
    {'N', -1, 0, 0, DoorSide::SOUTH, &Room::getNorth, false, false, NEAR_HANDOVER,
     ROOM_HEIGHT - RoomLayout::WALL_THICKNESS},
    {'E', 0, 1, 1, DoorSide::WEST, &Room::getEast, true, true, ROOM_WIDTH - FAR_HANDOVER,
     FAR_HANDOVER},
    {'S', 1, 0, 2, DoorSide::NORTH, &Room::getSouth, false, true, ROOM_HEIGHT - FAR_HANDOVER,
     FAR_HANDOVER},
    {'W', 0, -1, 3, DoorSide::EAST, &Room::getWest, true, false, NEAR_HANDOVER,
     ROOM_WIDTH - RoomLayout::WALL_THICKNESS},
};

inline bool insideGrid(int row, int column) {
  return row >= 0 && row < GRID_SIZE && column >= 0 && column < GRID_SIZE;
}

// The room at a cell, or null outside the grid (an empty cell is returned
// as it is: a room with ID -1).
inline Room* cellAt(RoomGrid& rooms, int row, int column) {
  return insideGrid(row, column) ? &rooms[row][column] : nullptr;
}

// Whether a cell inside the grid is still empty.
inline bool isEmptyCell(RoomGrid& rooms, int row, int column) {
  return insideGrid(row, column) && rooms[row][column].getId() == -1;
}

// Whether a room has a door on that side.
inline bool hasDoor(Room& room, DoorSide::Index side) {
  return (room.*DOOR_SIDES[side].has_door)();
}
