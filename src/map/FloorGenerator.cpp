#include "map/FloorGenerator.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <utility>

#include <Engine/FileIO.h>

#include "SceneObjects/Item.h"
#include "map/MapFolders.h"

namespace {
const char* const STARTING_ROOM_IMAGE = "data/Rooms/NESW.png";

// Item positions in item rooms: (rand() & (size - 192)) + 96.
constexpr int ITEM_MARGIN = 96;
// Enemy positions: x in 102 .. width - 103, y in 118 .. height - 119.
constexpr int DEMON_X_MIN = 102;
constexpr int DEMON_Y_MIN = 118;

// Names with "*" replaced by "_": the doors a cell gets when no picture fits.
std::string strictDoors(const std::string& doors_needed) {
  std::string doors = doors_needed;
  for (char& side : doors) {
    if (side == '*') {
      side = '_';
    }
  }
  return doors;
}

// Places `count` items of one kind; y is drawn before x.
void scatterItems(Room* room, KIVO::Renderer* renderer, const char* file, Item::GameItems kind,
                  int count, int game_width, int game_height) {
  for (int i = 0; i < count; ++i) {
    const int y = (rand() & (game_height - 2 * ITEM_MARGIN)) + ITEM_MARGIN;
    const int x = (rand() & (game_width - 2 * ITEM_MARGIN)) + ITEM_MARGIN;
    room->addItemToRoom(renderer, file, kind, static_cast<float>(x), static_cast<float>(y));
  }
}
} // namespace

void FloorGenerator::generateFloor(KIVO::Renderer* renderer, int game_width, int game_height) {
  generateStartingRoom(renderer);

  const std::vector<std::string> listing = roomPictureNames();
  floor_listing = &listing;
  const int exit_id = growFromCentre(renderer);
  floor_listing = nullptr;

  placeStaircase(renderer, exit_id, game_width, game_height);
  generateItemRooms(renderer, game_width / 2, game_height / 2);
  generateEnemies(renderer, game_width, game_height);
}

int FloorGenerator::growFromCentre(KIVO::Renderer* renderer) {
  const int centre = GRID_SIZE / 2;
  std::queue<std::pair<int, int>> rooms_to_generate;
  for (DoorSide::Index side : {DoorSide::WEST, DoorSide::NORTH, DoorSide::EAST, DoorSide::SOUTH}) {
    rooms_to_generate.push(
        {centre + DOOR_SIDES[side].row_step, centre + DOOR_SIDES[side].column_step});
  }

  int last_created = CENTRE_ROOM;
  while (!rooms_to_generate.empty()) {
    const int row = rooms_to_generate.front().first;
    const int column = rooms_to_generate.front().second;
    if (isEmptyCell(rooms, row, column)) {
      generateNewRoom(renderer, row, column);
      Room& created = rooms[row][column];
      last_created = created.getId();
      for (int side = 0; side < DoorSide::COUNT; ++side) {
        const int next_row = row + DOOR_SIDES[side].row_step;
        const int next_column = column + DOOR_SIDES[side].column_step;
        if (hasDoor(created, DoorSide::Index(side)) && isEmptyCell(rooms, next_row, next_column)) {
          rooms_to_generate.push({next_row, next_column});
        }
      }
    }
    rooms_to_generate.pop();
  }
  return last_created;
}

void FloorGenerator::placeStaircase(KIVO::Renderer* renderer, int exit_id, int game_width,
                                    int game_height) {
  Room* exit_room = room(exit_id);
  exit_room->setType(Room::EXIT);
  auto* staircase = new Item();
  staircase->setUpItem(renderer, "data/Items/staircase.png", Item::STAIRCASE,
                       static_cast<float>(game_width / 2), static_cast<float>(game_height / 2));
  exit_room->addItemToRoom(staircase);
}

void FloorGenerator::generateStartingRoom(KIVO::Renderer* renderer) {
  for (int row = 0; row < GRID_SIZE; ++row) {
    for (int column = 0; column < GRID_SIZE; ++column) {
      rooms[row][column] = Room();
    }
  }

  Room& start = *room(CENTRE_ROOM);
  start = Room(CENTRE_ROOM, Room::NORMAL, true, true, true, true);
  std::string file = STARTING_ROOM_IMAGE;
  start.setup(renderer, &file);
  start.canMove(true);
  start.found(true);
}

void FloorGenerator::generateNewRoom(KIVO::Renderer* renderer, int x_index, int y_index) {
  std::string doors_needed;
  for (int side = 0; side < DoorSide::COUNT; ++side) {
    doors_needed += needDoor(DoorSide::Index(side), x_index, y_index);
  }

  const std::vector<std::string> files = floor_listing ? *floor_listing : roomPictureNames();
  std::vector<std::string> possible_rooms;
  for (const std::string& name : files) {
    if (checkRoomName(name, doors_needed)) {
      possible_rooms.push_back(name);
    }
  }

  // No picture fits: the room gets exactly the doors it must have (free sides
  // stay closed, so nothing beyond them is generated) and no random draw is
  // made. Its picture is looked for under the plain pattern name, whose
  // failure to load is logged.
  std::string name = strictDoors(doors_needed) + ".png";
  if (!possible_rooms.empty()) {
    const unsigned index =
        static_cast<unsigned>(rand()) % static_cast<unsigned>(possible_rooms.size());
    name = possible_rooms[index];
  }

  std::string file = std::string(ROOM_FOLDER) + "/" + name;
  Room& created = rooms[x_index][y_index];
  created = Room(GRID_SIZE * x_index + y_index, Room::NORMAL, name[0] == 'N', name[1] == 'E',
                 name[2] == 'S', name[3] == 'W');
  created.setup(renderer, &file);
}

std::string FloorGenerator::needDoor(DoorSide::Index side, int row, int column) {
  const DoorSide& door = DOOR_SIDES[side];
  Room* neighbour = cellAt(rooms, row + door.row_step, column + door.column_step);
  if (neighbour == nullptr) {
    return "_";
  }
  if (neighbour->getId() == -1) {
    return "*";
  }
  return hasDoor(*neighbour, door.opposite) ? std::string(1, door.letter) : "_";
}

bool FloorGenerator::checkRoomName(std::string name, std::string required_doors) {
  if (name.size() < 4 || required_doors.size() < 4) {
    return false;
  }
  bool matches = true;
  for (int side = 0; side < 4; ++side) {
    const char required = required_doors[side];
    matches = matches && (required == '*' || required == name[side]);
  }
  return matches;
}

bool FloorGenerator::isRoomPictureName(const std::string& name) {
  if (name.size() < DoorSide::COUNT) {
    return false;
  }
  for (int side = 0; side < DoorSide::COUNT; ++side) {
    if (name[side] != DOOR_SIDES[side].letter && name[side] != '_') {
      return false;
    }
  }
  return true;
}

std::vector<std::string> FloorGenerator::roomPictureNames() {
  std::vector<std::string> names = KIVO::FILEIO::enumerateFiles(ROOM_FOLDER);
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& name) { return !isRoomPictureName(name); }),
              names.end());
  return names;
}

void FloorGenerator::generateItemRooms(KIVO::Renderer* renderer, int game_width, int game_height) {
  int item_room_num = rand() % 3 + 2;

  // The search below only ends while an ordinary room is left, so a small
  // floor gets fewer item rooms.
  int available = 0;
  for (int id = 0; id < GRID_SIZE * GRID_SIZE; ++id) {
    if (id != CENTRE_ROOM && room(id)->getId() != -1 && room(id)->getType() == Room::NORMAL) {
      ++available;
    }
  }
  if (item_room_num > available) {
    item_room_num = available;
  }

  for (int i = 0; i < item_room_num; ++i) {
    int id = CENTRE_ROOM;
    while (id == CENTRE_ROOM || room(id)->getId() == -1 || room(id)->getType() != Room::NORMAL) {
      id = rand() % (GRID_SIZE * GRID_SIZE);
    }
    Room* item_room = room(id);
    item_room->setType(Room::ITEM);

    const int coin_num = rand() & 3;
    scatterItems(item_room, renderer, "data/Items/coin.png", Item::COIN, coin_num, game_width,
                 game_height);
    const int heart_num = rand() & 1;
    scatterItems(item_room, renderer, "data/Items/heart.png", Item::HEART, heart_num, game_width,
                 game_height);
  }
}

void FloorGenerator::generateEnemies(KIVO::Renderer* renderer, int game_width, int game_height) {
  // Guarded so that an unusually small game area cannot divide by zero.
  const int x_span = game_width - 2 * DEMON_X_MIN > 0 ? game_width - 2 * DEMON_X_MIN : 1;
  const int y_span = game_height - 2 * DEMON_Y_MIN > 0 ? game_height - 2 * DEMON_Y_MIN : 1;
  // x is drawn before y.
  auto place = [&](Room* target, void (Room::*add)(KIVO::Renderer*, float, float)) {
    const int x = rand() % x_span + DEMON_X_MIN;
    const int y = rand() % y_span + DEMON_Y_MIN;
    (target->*add)(renderer, static_cast<float>(x), static_cast<float>(y));
  };

  for (int id = 0; id < GRID_SIZE * GRID_SIZE; ++id) {
    Room* target = room(id);
    if (target->getId() == -1 || id == CENTRE_ROOM || target->getType() != Room::NORMAL) {
      continue;
    }
    const int demon_num = rand() % 2 + 1;
    for (int i = 0; i < demon_num; ++i) {
      place(target, &Room::addDemonToRoom);
    }
    const int ghost_num = rand() % 2;
    for (int i = 0; i < ghost_num; ++i) {
      place(target, &Room::addGhostToRoom);
    }
  }
}
