#include "UIHandler/Scene.h"

#include <Engine/SpriteBounds.h>

bool Scene::init(KIVO::Renderer*, float, float) {
  return true;
}

void Scene::render(KIVO::Renderer*) {}

void Scene::resetOpacity() {}

bool Scene::setupSprite(KIVO::Sprite& sprite, const std::string& texture, float x_pos, float y_pos,
                        float width, float height) {
  if (!sprite.loadTexture(texture)) {
    return false;
  }
  sprite.xPos(x_pos);
  sprite.yPos(y_pos);
  sprite.width(width);
  sprite.height(height);
  return true;
}

bool Scene::isInside(KIVO::Sprite* btn, Point2D point) {
  if (btn == nullptr) {
    return false;
  }
  const SpriteBounds bounds = btn->getGlobalBounds();
  return point.x >= bounds.v1.x && point.x <= bounds.v2.x && point.y >= bounds.v1.y &&
         point.y <= bounds.v3.y;
}

bool Scene::loadSprite(KIVO::Sprite*& slot, KIVO::Renderer* renderer, const std::string& texture,
                       float x_pos, float y_pos, float width, float height) {
  delete slot;
  slot = renderer->createRawSprite();
  if (slot != nullptr && !setupSprite(*slot, texture, x_pos, y_pos, width, height)) {
    delete slot;
    slot = nullptr;
  }
  return slot != nullptr;
}

void Scene::draw(KIVO::Renderer* renderer, const KIVO::Sprite* sprite) {
  if (sprite != nullptr) {
    renderer->renderSprite(*sprite);
  }
}
