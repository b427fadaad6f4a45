#include "map/DoorPassage.h"

#include <Engine/Sprite.h>

#include "Components/CollisionComponent.h"
#include "Components/ShootingComponent.h"
#include "SceneObjects/Player.h"
#include "map/MiniMap.h"
#include "map/PushOut.h"

namespace {
// Shots fired in one room never fly on into the next, however quickly the
// player passes through rooms.
void clearShots(Player* player) {
  if (ShootingComponent* weapon = player->weaponComponent()) {
    weapon->reset();
  }
}
} // namespace

bool DoorPassage::move(DoorSide::Index side) {
  const DoorSide& door = DOOR_SIDES[side];
  if (!hasDoor(*currentRoom(), side) || !currentRoom()->canMove()) {
    return false;
  }
  // Generated floors never have a door to the outside or to an empty cell;
  // the check keeps a hand-made floor from leading off the grid.
  const int row = current_room / GRID_SIZE + door.row_step;
  const int column = current_room % GRID_SIZE + door.column_step;
  if (!insideGrid(row, column) || rooms[row][column].getId() == -1) {
    return false;
  }
  current_room = row * GRID_SIZE + column;
  currentRoom()->found(true);
  mini_map.update(current_room);
  return true;
}

void DoorPassage::checkDoor(DoorSide::Index side, Player* player, CollisionComponent* door_box) {
  KIVO::Sprite* sprite = spriteOf(player);
  CollisionComponent* player_box = player->collisionComponent();
  if (!sprite || !player_box || !door_box || !player_box->hits(*door_box)) {
    return;
  }
  // A side without a door is a wall: the player is pushed out of its gap.
  if (!hasDoor(*currentRoom(), side)) {
    pushOut(player, door_box, player_box->getCollisionSide(*door_box));
    return;
  }
  const DoorSide& door = DOOR_SIDES[side];
  const float size = door.along_x ? sprite->width() : sprite->height();
  const float position = door.along_x ? sprite->xPos() : sprite->yPos();
  if (!door.beyond(position, size)) {
    return;
  }
  const bool moved = move(side);
  const float place = moved ? door.arrival : door.stopAt(size);
  if (door.along_x) {
    sprite->xPos(place);
  } else {
    sprite->yPos(place);
  }
  if (moved) {
    clearShots(player);
  }
}
