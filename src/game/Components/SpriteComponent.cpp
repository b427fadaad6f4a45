#include "Components/SpriteComponent.h"

#include "Engine/Renderer.h"
#include "Engine/Sprite.h"

SpriteComponent::~SpriteComponent() {
  delete sprite;
  sprite = nullptr;
}

bool SpriteComponent::loadSpriteComponent(KIVO::Renderer* renderer,
                                          const std::string& texture_location) {
  delete sprite;
  sprite = nullptr;
  if (renderer == nullptr) {
    return false;
  }

  KIVO::Sprite* loaded = renderer->createRawSprite();
  if (loaded == nullptr) {
    return false;
  }
  if (!loaded->loadTexture(texture_location)) {
    delete loaded;
    return false;
  }
  sprite = loaded;
  return true;
}

KIVO::Sprite* SpriteComponent::getSprite() {
  return sprite;
}

SpriteComponent* SpriteComponent::create(KIVO::Renderer* renderer,
                                         const std::string& texture_location) {
  SpriteComponent* component = new SpriteComponent();
  if (!component->loadSpriteComponent(renderer, texture_location)) {
    delete component;
    return nullptr;
  }
  return component;
}
