/*
 * Moves a sprite flush against one side of a box, changing only the coordinate on that axis. A
 * missing sprite or box, or another side value, leaves everything as it was.
 */
#include "map/PushOut.h"

#include <Engine/Sprite.h>

#include "SceneObjects/GameObject.h"

void pushOut(GameObject* object, CollisionComponent* collided,
             CollisionComponent::CollisionSide side) {
  KIVO::Sprite* sprite = spriteOf(object);
  if (sprite == nullptr || collided == nullptr) {
    return;
  }
  // Holds x, y, width, height.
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
