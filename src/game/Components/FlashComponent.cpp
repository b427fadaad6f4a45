#include "Components/FlashComponent.h"

#include "Components/SpriteComponent.h"
#include "Engine/Renderer.h"
#include "Engine/Sprite.h"

namespace {
const char* const FLASH_IMAGE = "/data/white.png";
} // namespace

FlashComponent::FlashComponent(KIVO::Renderer* renderer, KIVO::Colour colour, float game_width,
                               float game_height)
    : tint(colour), width(game_width), height(game_height) {
  if (!addSpriteComponent(renderer, FLASH_IMAGE)) {
    return;
  }
  KIVO::Sprite* sprite = sprite_component->getSprite();
  sprite->colour(colour);
  sprite->xPos(0.0f);
  sprite->yPos(0.0f);
  sprite->width(game_width);
  sprite->height(game_height);
  sprite->opacity(FLASH_OPACITY);
}

bool FlashComponent::isVisible() {
  return is_visible;
}

void FlashComponent::reverseIsVisible() {
  is_visible = !is_visible;
}

bool FlashComponent::isFlashing() {
  return is_flashing;
}

void FlashComponent::isFlashing(bool value) {
  is_flashing = value;
}

bool FlashComponent::flash(float delta_time) {
  if (current_count >= WARNING_COUNT) {
    current_count = 0;
    current_wait = 0.0f;
    is_visible = false;
    is_flashing = false;
    return true;
  }
  current_wait += delta_time;
  if (current_wait > WAIT_TIME) {
    reverseIsVisible();
    current_wait = 0.0f;
    current_count += 1;
  }
  return false;
}

void FlashComponent::render(KIVO::Renderer* renderer) const {
  renderer->renderRectangle(0.0f, 0.0f, width, height, tint, FLASH_OPACITY);
}
