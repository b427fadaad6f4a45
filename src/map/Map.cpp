#include "map/Map.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <utility>

#include <Engine/Colours.h>
#include <Engine/FileIO.h>
#include <Engine/Renderer.h>
#include <Engine/Sprite.h>

#include "Components/FlashComponent.h"
#include "Components/ShootingComponent.h"
#include "Components/SpriteComponent.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Item.h"
#include "SceneObjects/Player.h"
#include "map/MapFolders.h"

namespace {
const char* const STARTING_ROOM_IMAGE = "data/Rooms/NESW.png";

// The axe psycho's size on every floor, pixels.
constexpr float AXE_PSYCHO_SIZE = 92.0f;

// Item positions in item rooms: (rand() & (size - 192)) + 96.
constexpr int ITEM_MARGIN = 96;
// Enemy positions: x in 102 .. width - 103, y in 118 .. height - 119.
constexpr int DEMON_X_MIN = 102;
constexpr int DEMON_Y_MIN = 118;

// Minimap cells, pixels.
constexpr int MINIMAP_CELL = 30;

// Every room picture shares one layout: 96-pixel walls with a 96-pixel door
// gap in the middle of each; x, y, width, height.
constexpr float WALL_BOXES[Map::WALL_COUNT][4] = {
    {0, 0, 96, 288},     // west wall, upper
    {0, 0, 480, 96},     // north wall, left
    {576, 0, 480, 96},   // north wall, right
    {960, 0, 96, 288},   // east wall, upper
    {0, 384, 96, 288},   // west wall, lower
    {0, 576, 480, 96},   // south wall, left
    {576, 576, 480, 96}, // south wall, right
    {960, 384, 96, 288}, // east wall, lower
};
constexpr float DOOR_BOXES[Map::DOOR_COUNT][4] = {
    {480, 0, 96, 96},   // north
    {960, 288, 96, 96}, // east
    {480, 576, 96, 96}, // south
    {0, 288, 96, 96},   // west
};
enum Door : int { NORTH_DOOR = 0, EAST_DOOR = 1, SOUTH_DOOR = 2, WEST_DOOR = 3 };

// A closed door's gate lies in the outer part of its gap, where a player
// walking into it stops; x, y of its top-left corner. The pictures are drawn
// for the north and west gaps and mirrored for the south and east ones.
const char* const GATE_ACROSS_IMAGE = "data/Objects/gate.png";
const char* const GATE_SIDE_IMAGE = "data/Objects/gate_side.png";
constexpr float GATE_DEPTH = 32.0f;
constexpr float GATE_PLACES[Map::DOOR_COUNT][2] = {
    {480, 0},                 // north
    {1056 - GATE_DEPTH, 288}, // east
    {480, 672 - GATE_DEPTH},  // south
    {0, 288},                 // west
};

// Where a player walking through an open door is handed to the next room,
// and where one walking into a closed door stops.
constexpr float DOOR_EDGE = 10.0f;
constexpr float FAR_EDGE_RIGHT = 1041.0f;
constexpr float FAR_EDGE_BOTTOM = 657.0f;
constexpr float ARRIVE_FROM_SOUTH_Y = 576.0f;
constexpr float ARRIVE_FROM_EAST_X = 960.0f;
constexpr float ARRIVE_NEAR_EDGE = 15.0f;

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
} // namespace

Map::Map() = default;

Map::~Map() {
  destroyMinimap();
  releaseCollisionBoxes();
}

void Map::generateRooms(KIVO::Renderer* renderer, int game_width, int game_height) {
  axe_psycho.setup(renderer, 0, 0, AXE_PSYCHO_SIZE, AXE_PSYCHO_SIZE, static_cast<float>(game_width),
                   static_cast<float>(game_height));
  setupGates(renderer);
  generateStartingRoom(renderer);

  const std::vector<std::string> listing = roomPictureNames();
  floor_listing = &listing;

  const int centre = map_size / 2;
  std::queue<std::pair<int, int>> rooms_to_generate;
  rooms_to_generate.push({centre, centre - 1});
  rooms_to_generate.push({centre - 1, centre});
  rooms_to_generate.push({centre, centre + 1});
  rooms_to_generate.push({centre + 1, centre});

  auto is_empty = [this](int row, int column) {
    return row >= 0 && row < map_size && column >= 0 && column < map_size &&
           rooms[row][column].getId() == -1;
  };

  int last_created = STARTING_ROOM;
  while (!rooms_to_generate.empty()) {
    const int row = rooms_to_generate.front().first;
    const int column = rooms_to_generate.front().second;
    if (is_empty(row, column)) {
      generateNewRoom(renderer, row, column);
      Room& room = rooms[row][column];
      last_created = room.getId();
      if (room.getNorth() && is_empty(row - 1, column)) {
        rooms_to_generate.push({row - 1, column});
      }
      if (room.getEast() && is_empty(row, column + 1)) {
        rooms_to_generate.push({row, column + 1});
      }
      if (room.getSouth() && is_empty(row + 1, column)) {
        rooms_to_generate.push({row + 1, column});
      }
      if (room.getWest() && is_empty(row, column - 1)) {
        rooms_to_generate.push({row, column - 1});
      }
    }
    rooms_to_generate.pop();
  }
  floor_listing = nullptr;

  Room* exit_room = getRoom(last_created);
  exit_room->setType(Room::EXIT);
  auto* staircase = new Item();
  staircase->setUpItem(renderer, "data/Items/staircase.png", Item::STAIRCASE,
                       static_cast<float>(game_width / 2), static_cast<float>(game_height / 2));
  exit_room->addItemToRoom(staircase);

  generateItemRooms(renderer, game_width / 2, game_height / 2);
  generateEnemies(renderer, game_width, game_height);
  setupMinimap(renderer, game_width, game_height);
}

void Map::generateStartingRoom(KIVO::Renderer* renderer) {
  current_room = STARTING_ROOM;
  for (int row = 0; row < map_size; ++row) {
    for (int column = 0; column < map_size; ++column) {
      rooms[row][column] = Room();
    }
  }

  Room& start = rooms[map_size / 2][map_size / 2];
  start = Room(STARTING_ROOM, Room::NORMAL, true, true, true, true);
  std::string file = STARTING_ROOM_IMAGE;
  start.setup(renderer, &file);
  start.canMove(true);
  start.found(true);
}

void Map::generateNewRoom(KIVO::Renderer* renderer, int x_index, int y_index) {
  const std::string doors_needed = needNorthDoor(x_index, y_index) +
                                   needEastDoor(x_index, y_index) +
                                   needSouthDoor(x_index, y_index) + needWestDoor(x_index, y_index);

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
  Room& room = rooms[x_index][y_index];
  room = Room(map_size * x_index + y_index, Room::NORMAL, name[0] == 'N', name[1] == 'E',
              name[2] == 'S', name[3] == 'W');
  room.setup(renderer, &file);
}

std::string Map::needNorthDoor(int x_pos, int y_pos) {
  if (x_pos <= 0 || y_pos < 0 || y_pos >= map_size) {
    return "_";
  }
  Room& neighbour = rooms[x_pos - 1][y_pos];
  if (neighbour.getId() == -1) {
    return "*";
  }
  return neighbour.getSouth() ? "N" : "_";
}

std::string Map::needEastDoor(int x_pos, int y_pos) {
  if (y_pos + 1 >= map_size || x_pos < 0 || x_pos >= map_size) {
    return "_";
  }
  Room& neighbour = rooms[x_pos][y_pos + 1];
  if (neighbour.getId() == -1) {
    return "*";
  }
  return neighbour.getWest() ? "E" : "_";
}

std::string Map::needSouthDoor(int x_pos, int y_pos) {
  if (x_pos + 1 >= map_size || y_pos < 0 || y_pos >= map_size) {
    return "_";
  }
  Room& neighbour = rooms[x_pos + 1][y_pos];
  if (neighbour.getId() == -1) {
    return "*";
  }
  return neighbour.getNorth() ? "S" : "_";
}

std::string Map::needWestDoor(int x_pos, int y_pos) {
  if (y_pos <= 0 || x_pos < 0 || x_pos >= map_size) {
    return "_";
  }
  Room& neighbour = rooms[x_pos][y_pos - 1];
  if (neighbour.getId() == -1) {
    return "*";
  }
  return neighbour.getEast() ? "W" : "_";
}

bool Map::checkRoomName(std::string name, std::string required_doors) {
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

bool Map::isRoomPictureName(const std::string& name) {
  static const char DOORS[] = {'N', 'E', 'S', 'W'};
  if (name.size() < 4) {
    return false;
  }
  for (int side = 0; side < 4; ++side) {
    if (name[side] != DOORS[side] && name[side] != '_') {
      return false;
    }
  }
  return true;
}

std::vector<std::string> Map::roomPictureNames() {
  std::vector<std::string> names = KIVO::FILEIO::enumerateFiles(ROOM_FOLDER);
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& name) { return !isRoomPictureName(name); }),
              names.end());
  return names;
}

void Map::generateItemRooms(KIVO::Renderer* renderer, int game_width, int game_height) {
  int item_room_num = rand() % 3 + 2;

  // The search below only ends while an ordinary room is left, so a small
  // floor gets fewer item rooms.
  int available = 0;
  for (int id = 0; id < map_size * map_size; ++id) {
    Room* room = getRoom(id);
    if (id != STARTING_ROOM && room->getId() != -1 && room->getType() == Room::NORMAL) {
      ++available;
    }
  }
  if (item_room_num > available) {
    item_room_num = available;
  }

  for (int i = 0; i < item_room_num; ++i) {
    int id = STARTING_ROOM;
    while (id == STARTING_ROOM || getRoom(id)->getId() == -1 ||
           getRoom(id)->getType() != Room::NORMAL) {
      id = rand() % (map_size * map_size);
    }
    Room* room = getRoom(id);
    room->setType(Room::ITEM);

    int coin_num = rand() & 3;
    for (int coin = 0; coin < coin_num; ++coin) {
      const int y = (rand() & (game_height - 2 * ITEM_MARGIN)) + ITEM_MARGIN;
      const int x = (rand() & (game_width - 2 * ITEM_MARGIN)) + ITEM_MARGIN;
      room->addItemToRoom(renderer, "data/Items/coin.png", Item::COIN, static_cast<float>(x),
                          static_cast<float>(y));
    }
    int heart_num = rand() & 1;
    for (int heart = 0; heart < heart_num; ++heart) {
      const int y = (rand() & (game_height - 2 * ITEM_MARGIN)) + ITEM_MARGIN;
      const int x = (rand() & (game_width - 2 * ITEM_MARGIN)) + ITEM_MARGIN;
      room->addItemToRoom(renderer, "data/Items/heart.png", Item::HEART, static_cast<float>(x),
                          static_cast<float>(y));
    }
  }
}

void Map::generateEnemies(KIVO::Renderer* renderer, int game_width, int game_height) {
  // Guarded so that an unusually small game area cannot divide by zero.
  const int x_span = game_width - 2 * DEMON_X_MIN > 0 ? game_width - 2 * DEMON_X_MIN : 1;
  const int y_span = game_height - 2 * DEMON_Y_MIN > 0 ? game_height - 2 * DEMON_Y_MIN : 1;

  for (int id = 0; id < map_size * map_size; ++id) {
    Room* room = getRoom(id);
    if (room->getId() == -1 || id == STARTING_ROOM || room->getType() != Room::NORMAL) {
      continue;
    }
    int demon_num = rand() % 2 + 1;
    for (int i = 0; i < demon_num; ++i) {
      const int x = rand() % x_span + DEMON_X_MIN;
      const int y = rand() % y_span + DEMON_Y_MIN;
      room->addDemonToRoom(renderer, static_cast<float>(x), static_cast<float>(y));
    }
    int ghost_num = rand() % 2;
    for (int i = 0; i < ghost_num; ++i) {
      const int x = rand() % x_span + DEMON_X_MIN;
      const int y = rand() % y_span + DEMON_Y_MIN;
      room->addGhostToRoom(renderer, static_cast<float>(x), static_cast<float>(y));
    }
  }
}

Room* Map::getRoom(int id) {
  return &rooms[id / map_size][id % map_size];
}

Room* Map::getCurrentRoom() {
  return getRoom(current_room);
}

void Map::setupRoomCollision(int width, int height) {
  game_width = width;
  game_height = height;
  releaseCollisionBoxes();
  for (int i = 0; i < WALL_COUNT; ++i) {
    room_wall_collision[i] = new CollisionComponent();
    setupBoundingBox(room_wall_collision[i], WALL_BOXES[i][0], WALL_BOXES[i][1], WALL_BOXES[i][2],
                     WALL_BOXES[i][3]);
  }
  for (int i = 0; i < DOOR_COUNT; ++i) {
    room_door_collision[i] = new CollisionComponent();
    setupBoundingBox(room_door_collision[i], DOOR_BOXES[i][0], DOOR_BOXES[i][1], DOOR_BOXES[i][2],
                     DOOR_BOXES[i][3]);
  }
}

void Map::setupBoundingBox(CollisionComponent* component, float x_pos, float y_pos, float width,
                           float height) {
  const float rect[4] = {x_pos, y_pos, width, height};
  component->updateBoundingBox(rect);
}

void Map::releaseCollisionBoxes() {
  for (CollisionComponent*& box : room_wall_collision) {
    delete box;
    box = nullptr;
  }
  for (CollisionComponent*& box : room_door_collision) {
    delete box;
    box = nullptr;
  }
}

void Map::handlePlayerCollision(Player* player) {
  player->updateCollisionComponent();
  axe_psycho.updateCollisionComponent();
  CollisionComponent* player_box = player->collisionComponent();
  if (player_box == nullptr || room_wall_collision[0] == nullptr) {
    return;
  }

  for (CollisionComponent* wall : room_wall_collision) {
    if (player_box->hasCollided(*wall)) {
      fixCollision(player, wall, player_box->getCollisionSide(*wall));
    }
  }

  CollisionComponent* axe_box = axe_psycho.collisionComponent();
  if (axe_psycho.inRoom() && !axe_psycho.isPaused() && axe_box && spriteOf(&axe_psycho) &&
      (player_box->hasCollided(*axe_box) || axe_box->hasCollided(*player_box))) {
    player->takeDamage(axe_psycho.attackDamage());
    axe_psycho.isPaused(true);
  }

  for (InteractableObjects* crate : getCurrentRoom()->getObjectsInRoom()) {
    CollisionComponent* crate_box = crate->collisionComponent();
    if (crate_box == nullptr ||
        !(crate_box->hasCollided(*player_box) || player_box->hasCollided(*crate_box))) {
      continue;
    }
    fixCollision(player, crate_box, player_box->getCollisionSide(*crate_box));
    if (crate->isGrabbed() && crate->canDamage()) {
      player->takeDamage(crate->damage());
      crate->canDamage(false);
    }
  }

  checkNorthDoorCollision(player);
  checkEastDoorCollision(player);
  checkSouthDoorCollision(player);
  checkWestDoorCollision(player);
}

void Map::handleObjectCollision(std::vector<GameObject*> colliders) {
  if (room_wall_collision[0] == nullptr) {
    return;
  }
  std::vector<InteractableObjects*> crates = getCurrentRoom()->getObjectsInRoom();
  for (GameObject* collider : colliders) {
    collider->updateCollisionComponent();
    CollisionComponent* box = collider->collisionComponent();
    if (box == nullptr || spriteOf(collider) == nullptr) {
      continue;
    }
    for (CollisionComponent* wall : room_wall_collision) {
      if (box->hasCollided(*wall)) {
        fixCollision(collider, wall, box->getCollisionSide(*wall));
      }
    }
    // Enemies and crates never pass through door gaps, open or not.
    for (CollisionComponent* door : room_door_collision) {
      if (box->hasCollided(*door)) {
        fixCollision(collider, door, box->getCollisionSide(*door));
      }
    }
    // A beaten axe psycho walks straight back to its door; were crates to
    // stop it, one standing in the way would keep it, and the locked doors,
    // in the room for good.
    if (collider == &axe_psycho && axe_psycho.health() <= 0) {
      continue;
    }
    for (InteractableObjects* crate : crates) {
      CollisionComponent* crate_box = crate->collisionComponent();
      if (crate_box && (box->hasCollided(*crate_box) || crate_box->hasCollided(*box))) {
        fixCollision(collider, crate_box, box->getCollisionSide(*crate_box));
      }
    }
  }
}

void Map::fixCollision(GameObject* object, CollisionComponent* collided,
                       CollisionComponent::CollisionSide side) {
  KIVO::Sprite* sprite = spriteOf(object);
  if (sprite == nullptr || collided == nullptr) {
    return;
  }
  float box[4];
  collided->getBoundingBox(box);
  switch (side) {
  case CollisionComponent::SIDE_LEFT:
    sprite->xPos(box[0] - sprite->width());
    break;
  case CollisionComponent::SIDE_RIGHT:
    sprite->xPos(box[0] + box[2]);
    break;
  case CollisionComponent::SIDE_TOP:
    sprite->yPos(box[1] - sprite->height());
    break;
  case CollisionComponent::SIDE_BOTTOM:
    sprite->yPos(box[1] + box[3]);
    break;
  default:
    break;
  }
}

// A side without a door is a wall: the player is pushed out of its gap.
void Map::pushOutOfDoor(Player* player, int door) {
  CollisionComponent* player_box = player->collisionComponent();
  fixCollision(player, room_door_collision[door],
               player_box->getCollisionSide(*room_door_collision[door]));
}

void Map::checkNorthDoorCollision(Player* player) {
  KIVO::Sprite* sprite = spriteOf(player);
  CollisionComponent* player_box = player->collisionComponent();
  if (!sprite || !player_box || !player_box->hasCollided(*room_door_collision[NORTH_DOOR])) {
    return;
  }
  if (!getCurrentRoom()->getNorth()) {
    pushOutOfDoor(player, NORTH_DOOR);
  } else if (sprite->yPos() < DOOR_EDGE) {
    if (moveNorth()) {
      sprite->yPos(ARRIVE_FROM_SOUTH_Y);
      clearShots(player);
    } else {
      sprite->yPos(DOOR_EDGE);
    }
  }
}

void Map::checkEastDoorCollision(Player* player) {
  KIVO::Sprite* sprite = spriteOf(player);
  CollisionComponent* player_box = player->collisionComponent();
  if (!sprite || !player_box || !player_box->hasCollided(*room_door_collision[EAST_DOOR])) {
    return;
  }
  if (!getCurrentRoom()->getEast()) {
    pushOutOfDoor(player, EAST_DOOR);
  } else if (sprite->xPos() > FAR_EDGE_RIGHT - sprite->width()) {
    if (moveEast()) {
      sprite->xPos(ARRIVE_NEAR_EDGE);
      clearShots(player);
    } else {
      sprite->xPos(FAR_EDGE_RIGHT - sprite->width());
    }
  }
}

void Map::checkSouthDoorCollision(Player* player) {
  KIVO::Sprite* sprite = spriteOf(player);
  CollisionComponent* player_box = player->collisionComponent();
  if (!sprite || !player_box || !player_box->hasCollided(*room_door_collision[SOUTH_DOOR])) {
    return;
  }
  if (!getCurrentRoom()->getSouth()) {
    pushOutOfDoor(player, SOUTH_DOOR);
  } else if (sprite->yPos() > FAR_EDGE_BOTTOM - sprite->height()) {
    if (moveSouth()) {
      sprite->yPos(ARRIVE_NEAR_EDGE);
      clearShots(player);
    } else {
      sprite->yPos(FAR_EDGE_BOTTOM - sprite->height());
    }
  }
}

void Map::checkWestDoorCollision(Player* player) {
  KIVO::Sprite* sprite = spriteOf(player);
  CollisionComponent* player_box = player->collisionComponent();
  if (!sprite || !player_box || !player_box->hasCollided(*room_door_collision[WEST_DOOR])) {
    return;
  }
  if (!getCurrentRoom()->getWest()) {
    pushOutOfDoor(player, WEST_DOOR);
  } else if (sprite->xPos() < DOOR_EDGE) {
    if (moveWest()) {
      sprite->xPos(ARRIVE_FROM_EAST_X);
      clearShots(player);
    } else {
      sprite->xPos(DOOR_EDGE);
    }
  }
}

// Shots fired in one room never fly on into the next, however quickly the
// player passes through rooms.
void Map::clearShots(Player* player) {
  if (ShootingComponent* weapon = player->weaponComponent()) {
    weapon->reset();
  }
}

bool Map::moveNorth() {
  return moveBy(getCurrentRoom()->getNorth(), -1, 0);
}

bool Map::moveEast() {
  return moveBy(getCurrentRoom()->getEast(), 0, 1);
}

bool Map::moveSouth() {
  return moveBy(getCurrentRoom()->getSouth(), 1, 0);
}

bool Map::moveWest() {
  return moveBy(getCurrentRoom()->getWest(), 0, -1);
}

bool Map::moveBy(bool has_door, int row_step, int column_step) {
  if (!has_door || !getCurrentRoom()->canMove()) {
    return false;
  }
  // Generated floors never have a door to the outside or to an empty cell;
  // the check keeps a hand-made floor from leading off the grid.
  const int row = current_room / map_size + row_step;
  const int column = current_room % map_size + column_step;
  if (row < 0 || row >= map_size || column < 0 || column >= map_size ||
      rooms[row][column].getId() == -1) {
    return false;
  }
  current_room = row * map_size + column;
  getCurrentRoom()->found(true);
  updateMiniMap();
  return true;
}

std::vector<GameObject*> Map::getEnemies(bool include_objects) {
  std::vector<GameObject*> enemies = getCurrentRoom()->getEnemies(include_objects);
  FlashComponent* flash = axe_psycho.flashComponent();
  if (axe_psycho.inRoom() || (flash && flash->isFlashing())) {
    getCurrentRoom()->canMove(false);
    enemies.push_back(&axe_psycho);
  }
  return enemies;
}

AxePsycho* Map::axePsycho() {
  return &axe_psycho;
}

bool Map::roomChanged() {
  return current_room != last_room;
}

bool Map::updateCurrentRoom(KIVO::Renderer* renderer, AudioManager* audio, double delta_time,
                            Player* player, int width, int height) {
  Room* room = getCurrentRoom();
  const bool descend =
      room->updateObjectsInRoom(renderer, audio, delta_time, player, width, height);

  if (getEnemies(false).empty()) {
    room->canMove(true);
  }

  for (InteractableObjects* crate : room->getObjectsInRoom()) {
    if (!crate->canDamage()) {
      crate->tickDamage(static_cast<float>(delta_time));
    }
  }

  FlashComponent* flash = axe_psycho.flashComponent();
  if (roomChanged()) {
    ShootingComponent* weapon = player->weaponComponent();
    if (weapon && !weapon->hasReset()) {
      weapon->reset();
      weapon->hasReset(true);
    }
    if (AxePsycho::spawnTimerEnd(delta_time, axe_psycho.flashAimTime(),
                                 *axe_psycho.currentFlashTime())) {
      last_room = current_room;
      const bool coming = room->axeManPresent(&axe_psycho, width, height);
      if (flash) {
        flash->isFlashing(coming);
      }
      if (weapon) {
        weapon->hasReset(false);
      }
    }
  } else if (flash && flash->isFlashing()) {
    axe_psycho.inRoom(flash->flash(static_cast<float>(delta_time)));
  }

  axe_psycho.hitFlash().advance(delta_time);
  if (player != nullptr) {
    player->hitFlash().advance(delta_time);
  }
  return descend;
}

void Map::setupGates(KIVO::Renderer* renderer) {
  for (int door = 0; door < DOOR_COUNT; ++door) {
    const bool across = door == NORTH_DOOR || door == SOUTH_DOOR;
    GameObject& gate_object = gates[door];
    if (!gate_object.addSpriteComponent(renderer, across ? GATE_ACROSS_IMAGE : GATE_SIDE_IMAGE)) {
      continue;
    }
    KIVO::Sprite* sprite = spriteOf(&gate_object);
    sprite->xPos(GATE_PLACES[door][0]);
    sprite->yPos(GATE_PLACES[door][1]);
    if (door == SOUTH_DOOR) {
      sprite->setFlipFlags(KIVO::Sprite::FLIP_Y);
    } else if (door == EAST_DOOR) {
      sprite->setFlipFlags(KIVO::Sprite::FLIP_X);
    }
  }
}

void Map::renderCurrentRoom(KIVO::Renderer* renderer) {
  Room* room = getCurrentRoom();
  // A room whose picture failed to load shows the clear colour behind its
  // contents; walls and doors still work, as their boxes are fixed.
  if (KIVO::Sprite* background = spriteOf(room)) {
    renderer->renderSprite(*background);
  }
  if (!room->canMove()) {
    const bool doors[DOOR_COUNT] = {room->getNorth(), room->getEast(), room->getSouth(),
                                    room->getWest()};
    for (int door = 0; door < DOOR_COUNT; ++door) {
      KIVO::Sprite* gate_sprite = spriteOf(&gates[door]);
      if (doors[door] && gate_sprite != nullptr) {
        renderer->renderSprite(*gate_sprite);
      }
    }
  }
  room->renderObjectsInRoom(renderer);

  FlashComponent* flash = axe_psycho.flashComponent();
  if (flash && flash->isVisible()) {
    if (KIVO::Sprite* flash_sprite = spriteOf(flash)) {
      renderer->renderSprite(*flash_sprite);
    }
  } else if (axe_psycho.inRoom()) {
    if (KIVO::Sprite* axe_sprite = spriteOf(&axe_psycho)) {
      axe_psycho.hitFlash().drawTinted(axe_sprite, [&] { renderer->renderSprite(*axe_sprite); });
    }
  }
}

void Map::setupMinimap(KIVO::Renderer* renderer, int width, int height) {
  destroyMinimap();
  for (int id = 0; id < map_size * map_size; ++id) {
    Room* room = getRoom(id);
    if (room->getId() == -1) {
      continue;
    }
    std::string name = MINIMAP_FOLDER;
    name += room->getNorth() ? "N" : "_";
    name += room->getEast() ? "E" : "_";
    name += room->getSouth() ? "S" : "_";
    name += room->getWest() ? "W" : "_";
    name += ".png";

    auto* cell = new GameObject();
    mini_map.push_back(cell);
    mini_map_ids.push_back(room->getId());
    // A cell whose picture failed to load stays in the list (so the cells
    // keep matching their IDs) but has nothing to colour or draw.
    if (cell->addSpriteComponent(renderer, name)) {
      KIVO::Sprite* sprite = spriteOf(cell);
      const int row = id / map_size;
      const int column = id % map_size;
      sprite->xPos(static_cast<float>(width - map_size * MINIMAP_CELL + MINIMAP_CELL * column));
      sprite->yPos(static_cast<float>(height - map_size * MINIMAP_CELL + MINIMAP_CELL * row));
    }
  }
  updateMiniMap();
}

void Map::updateMiniMap() {
  for (size_t i = 0; i < mini_map.size(); ++i) {
    KIVO::Sprite* sprite = spriteOf(mini_map[i]);
    if (sprite == nullptr) {
      continue;
    }
    const int id = mini_map_ids[i];
    Room* room = getRoom(id);
    if (id == current_room) {
      sprite->colour(KIVO::Colour(KIVO::COLOURS::RED));
    } else if (room->getType() == Room::EXIT) {
      sprite->colour(KIVO::Colour(KIVO::COLOURS::BLUE));
    } else if (room->getType() == Room::ITEM) {
      sprite->colour(KIVO::Colour(KIVO::COLOURS::GREEN));
    } else {
      sprite->colour(KIVO::Colour(KIVO::COLOURS::GREY));
    }
  }
}

void Map::renderMiniMap(KIVO::Renderer* renderer) {
  for (size_t i = 0; i < mini_map.size(); ++i) {
    KIVO::Sprite* sprite = spriteOf(mini_map[i]);
    if (sprite && getRoom(mini_map_ids[i])->found()) {
      renderer->renderSprite(*sprite);
    }
  }
}

void Map::destroyMinimap() {
  for (GameObject* cell : mini_map) {
    delete cell;
  }
  mini_map.clear();
  mini_map_ids.clear();
}
