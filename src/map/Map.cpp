#include "map/Map.h"

#include <Engine/Renderer.h>
#include <Engine/Sprite.h>

#include "Components/FlashComponent.h"
#include "Components/ShootingComponent.h"
#include "Components/SpriteComponent.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Player.h"
#include "map/PushOut.h"
#include "map/RoomLayout.h"

namespace {
// The axe psycho's size on every floor, pixels.
constexpr float AXE_PSYCHO_SIZE = 92.0f;

// The pictures of the gates are drawn for the north and west gaps and
// mirrored for the south and east ones.
const char* const GATE_ACROSS_IMAGE = "data/Objects/gate.png";
const char* const GATE_SIDE_IMAGE = "data/Objects/gate_side.png";
} // namespace

Map::Map() = default;

Map::~Map() {
  releaseCollisionBoxes();
}

void Map::generateRooms(KIVO::Renderer* renderer, int game_width, int game_height) {
  axe_psycho.setup(renderer, 0, 0, AXE_PSYCHO_SIZE, AXE_PSYCHO_SIZE, static_cast<float>(game_width),
                   static_cast<float>(game_height));
  setupGates(renderer);
  current_room = STARTING_ROOM;
  generator.generateFloor(renderer, game_width, game_height);
  minimap.setup(renderer, game_width, game_height, current_room);
}

void Map::generateStartingRoom(KIVO::Renderer* renderer) {
  current_room = STARTING_ROOM;
  generator.generateStartingRoom(renderer);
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
    room_wall_collision[i]->updateBoundingBox(ROOM_LAYOUT.walls[i]);
  }
  for (int i = 0; i < DOOR_COUNT; ++i) {
    room_door_collision[i] = new CollisionComponent();
    room_door_collision[i]->updateBoundingBox(ROOM_LAYOUT.doors[i]);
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
    if (player_box->hits(*wall)) {
      pushOut(player, wall, player_box->getCollisionSide(*wall));
    }
  }

  CollisionComponent* axe_box = axe_psycho.collisionComponent();
  if (axe_psycho.inRoom() && !axe_psycho.isPaused() && axe_box && spriteOf(&axe_psycho) &&
      player_box->hits(*axe_box)) {
    player->takeDamage(axe_psycho.attackDamage());
    axe_psycho.isPaused(true);
  }

  for (InteractableObjects* crate : getCurrentRoom()->getObjectsInRoom()) {
    CollisionComponent* crate_box = crate->collisionComponent();
    if (crate_box == nullptr || !player_box->hits(*crate_box)) {
      continue;
    }
    pushOut(player, crate_box, player_box->getCollisionSide(*crate_box));
    if (crate->isGrabbed() && crate->canDamage()) {
      player->takeDamage(crate->damage());
      crate->canDamage(false);
    }
  }

  for (int side = 0; side < DoorSide::COUNT; ++side) {
    passage.checkDoor(DoorSide::Index(side), player,
                      room_door_collision[DOOR_SIDES[side].door_box]);
  }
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
      if (box->hits(*wall)) {
        pushOut(collider, wall, box->getCollisionSide(*wall));
      }
    }
    // Enemies and crates never pass through door gaps, open or not.
    for (CollisionComponent* door : room_door_collision) {
      if (box->hits(*door)) {
        pushOut(collider, door, box->getCollisionSide(*door));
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
      if (crate_box && box->hits(*crate_box)) {
        pushOut(collider, crate_box, box->getCollisionSide(*crate_box));
      }
    }
  }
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
      const bool doors[DoorSide::COUNT] = {room->getNorth(), room->getEast(), room->getSouth(),
                                           room->getWest()};
      const bool coming = axe_psycho.rollArrival(doors, width, height);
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
    const bool across = door == DoorSide::NORTH || door == DoorSide::SOUTH;
    GameObject& gate_object = gates[door];
    if (!gate_object.addSpriteComponent(renderer, across ? GATE_ACROSS_IMAGE : GATE_SIDE_IMAGE)) {
      continue;
    }
    KIVO::Sprite* sprite = spriteOf(&gate_object);
    sprite->xPos(ROOM_LAYOUT.gates[door][0]);
    sprite->yPos(ROOM_LAYOUT.gates[door][1]);
    if (door == DoorSide::SOUTH) {
      sprite->setFlipFlags(KIVO::Sprite::FLIP_Y);
    } else if (door == DoorSide::EAST) {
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
    for (int side = 0; side < DoorSide::COUNT; ++side) {
      KIVO::Sprite* gate_sprite = spriteOf(&gates[DOOR_SIDES[side].door_box]);
      if (hasDoor(*room, DoorSide::Index(side)) && gate_sprite != nullptr) {
        renderer->renderSprite(*gate_sprite);
      }
    }
  }
  room->renderObjectsInRoom(renderer);

  FlashComponent* flash = axe_psycho.flashComponent();
  if (flash && flash->isVisible()) {
    flash->render(renderer);
  } else if (axe_psycho.inRoom()) {
    if (KIVO::Sprite* axe_sprite = spriteOf(&axe_psycho)) {
      axe_psycho.hitFlash().drawTinted(axe_sprite, [&] { axe_psycho.render(renderer); });
    }
  }
}
