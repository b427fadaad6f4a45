#pragma once

#include <string>
#include <vector>

#include "map/FloorGrid.h"

namespace KIVO {
class Renderer;
}

// Builds a floor into the grid of rooms it is handed: the starting room, the
// breadth-first growth from the centre with a picture for each new room that
// fits its neighbours' doors, the exit, the item rooms and the enemies. It
// owns only the room picture listing while a floor is being built. All
// randomness comes from rand(), in a fixed order: the starting room's crates,
// then per created room its picture and its crates, then the item rooms, then
// the enemies.
class FloorGenerator {
public:
  explicit FloorGenerator(RoomGrid& rooms) : rooms(rooms) {}
  FloorGenerator(const FloorGenerator&) = delete;
  FloorGenerator& operator=(const FloorGenerator&) = delete;

  // A whole floor, from the starting room to the enemies.
  void generateFloor(KIVO::Renderer* renderer, int game_width, int game_height);
  // Empties every cell and makes the starting room, open and revealed.
  void generateStartingRoom(KIVO::Renderer* renderer);
  void generateNewRoom(KIVO::Renderer* renderer, int x_index, int y_index);
  // One-character door requirement of a side of cell (row, column):
  // the side's letter (door needed), "_" (no door) or "*" (either).
  std::string needDoor(DoorSide::Index side, int row, int column);
  void generateItemRooms(KIVO::Renderer* renderer, int game_width, int game_height);
  void generateEnemies(KIVO::Renderer* renderer, int game_width, int game_height);

  // Whether a room picture name satisfies a four-character requirement
  // (north, east, south, west).
  static bool checkRoomName(std::string name, std::string required_doors);
  // Whether a file name of the room folder names a room picture: its first
  // four characters are a door pattern, "N" or "_", "E" or "_", "S" or "_",
  // "W" or "_". Anything else there (notes, thumbnails, folders) is ignored.
  static bool isRoomPictureName(const std::string& name);
  // The room folder's room picture names, byte-wise sorted.
  static std::vector<std::string> roomPictureNames();

private:
  // Fills the cells reachable from the centre; returns the last room made.
  int growFromCentre(KIVO::Renderer* renderer);
  void placeStaircase(KIVO::Renderer* renderer, int exit_id, int game_width, int game_height);
  Room* room(int id) { return &rooms[id / GRID_SIZE][id % GRID_SIZE]; }

  RoomGrid& rooms;
  // The room picture listing while a floor is being generated, read once per
  // floor rather than once per room; null outside generateFloor.
  const std::vector<std::string>* floor_listing = nullptr;
};
