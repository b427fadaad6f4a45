#pragma once

#include <vector>

#include "map/FloorGrid.h"

class GameObject;

namespace KIVO {
class Renderer;
}

// The plan of the floor in the corner of the game area. Owns its cells (one
// per room, in increasing ID order, with the room ID each shows); reads the
// rooms of the grid it is handed for their doors, type and whether they have
// been found.
class MiniMap {
public:
  explicit MiniMap(RoomGrid& rooms) : rooms(rooms) {}
  ~MiniMap();
  MiniMap(const MiniMap&) = delete;
  MiniMap& operator=(const MiniMap&) = delete;

  // Rebuilds the cells for the floor now in the grid and colours them.
  void setup(KIVO::Renderer* renderer, int game_width, int game_height, int current_room);
  // Recolours every cell: the player's room red, the exit blue, item rooms
  // green, the rest grey.
  void update(int current_room);
  // Draws the cells of the rooms found so far.
  void render(KIVO::Renderer* renderer);

  const std::vector<GameObject*>& cells() const { return mini_map; }
  const std::vector<int>& ids() const { return mini_map_ids; }

private:
  void destroy();
  Room* room(int id) { return &rooms[id / GRID_SIZE][id % GRID_SIZE]; }

  RoomGrid& rooms;
  std::vector<GameObject*> mini_map;
  std::vector<int> mini_map_ids;
};
