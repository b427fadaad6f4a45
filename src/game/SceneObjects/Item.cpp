#include "SceneObjects/Item.h"

#include "Components/AudioManager.h"
#include "Components/CollisionComponent.h"
#include "Components/SpriteComponent.h"
#include "Engine/Renderer.h"
#include "Engine/Sprite.h"
#include "SceneObjects/Player.h"

bool Item::setUpItem(KIVO::Renderer* renderer, std::string filename, Item::GameItems item_type,
                     float x_pos, float y_pos) {
  item = item_type;
  addCollisionComponent();
  if (!addSpriteComponent(renderer, filename)) {
    // Nothing to draw, but the item can still be picked up at its point, so
    // a missing picture never blocks the way down.
    const float point[CollisionComponent::BOX_SIZE] = {x_pos, y_pos, 0.0f, 0.0f};
    collision_component->updateBoundingBox(point);
    return false;
  }
  KIVO::Sprite* sprite = sprite_component->getSprite();
  sprite->xPos(x_pos);
  sprite->yPos(y_pos);
  updateCollisionComponent();
  return true;
}

bool Item::hasCollidedWithPlayer(Player* player) {
  updateCollisionComponent();
  if (player == nullptr || collision_component == nullptr ||
      player->collisionComponent() == nullptr) {
    return false;
  }
  const CollisionComponent& own = *collision_component;
  const CollisionComponent& other = *player->collisionComponent();
  if (own.hits(other)) {
    return visibility;
  }
  return false;
}

void Item::hasPickedUpItem() {
  visibility = false;
}

bool Item::pickUp(Player* player, AudioManager* audio) {
  hasPickedUpItem();
  switch (item) {
  case COIN:
    player->addCoins(COIN_VALUE);
    if (audio) {
      audio->playCoin();
    }
    return false;
  case HEART:
    player->addHealth(HEART_VALUE);
    if (audio) {
      audio->playHeart();
    }
    return false;
  case STAIRCASE:
    if (audio) {
      audio->playDownAFloor();
    }
    return true;
  default:
    return false;
  }
}

Item::GameItems Item::itemType() {
  return item;
}

bool Item::isVisible() {
  return visibility;
}

void Item::renderItem(KIVO::Renderer* renderer) {
  if (!visibility || renderer == nullptr || sprite_component == nullptr ||
      sprite_component->getSprite() == nullptr) {
    return;
  }
  renderer->renderSprite(*sprite_component->getSprite());
}
