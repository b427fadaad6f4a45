#include "Components/HitFlash.h"

#include "Engine/Sprite.h"

namespace {
// Rounding of many small steps must not stretch a flash by one more step.
constexpr double FLASH_TIME_EPSILON = 1e-9; // seconds
} // namespace

void HitFlash::start() {
  remaining = DURATION;
  fresh = true;
  unseen = true;
}

void HitFlash::advance(double delta_time) {
  if (fresh) {
    fresh = false;
    return;
  }
  if (remaining <= 0.0 || !(delta_time > 0.0)) {
    return;
  }
  remaining -= delta_time;
  if (remaining < FLASH_TIME_EPSILON) {
    remaining = 0.0;
  }
}

void HitFlash::stop() {
  remaining = 0.0;
  fresh = false;
  unseen = false;
}

KIVO::Colour HitFlash::tintOf(KIVO::Sprite& sprite, KIVO::Colour colour) {
  const KIVO::Colour before = sprite.colour();
  sprite.colour(colour);
  return before;
}
