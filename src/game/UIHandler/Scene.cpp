#include "UIHandler/Scene.h"

bool Scene::init(KIVO::Renderer*, float, float) {
  return true;
}

void Scene::render(KIVO::Renderer*) {}

void Scene::resetOpacity() {}

bool Scene::setupSprite(KIVO::Sprite& sprite, const std::string& texture, float x_pos, float y_pos,
                        float width, float height) {
  const bool loaded = packed != nullptr && packed->region(texture) != nullptr
                          ? packed->show(sprite, texture)
                          : sprite.loadTexture(texture);
  if (!loaded) {
    return false;
  }
  sprite.xPos(x_pos);
  sprite.yPos(y_pos);
  sprite.width(width);
  sprite.height(height);
  return true;
}

bool Scene::isInside(KIVO::Sprite* btn, Point2D point) {
  return ButtonList::contains(btn, point);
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

bool Scene::addButton(ButtonList& buttons, KIVO::Renderer* renderer, const std::string& texture,
                      float x_pos, float y_pos, float width, float height, int value) {
  KIVO::Sprite* button = nullptr;
  if (!loadSprite(button, renderer, texture, x_pos, y_pos, width, height)) {
    return false;
  }
  buttons.add(button, value);
  return true;
}

void Scene::draw(KIVO::Renderer* renderer, const KIVO::Sprite* sprite) {
  if (sprite != nullptr) {
    renderer->renderSprite(*sprite);
  }
}
