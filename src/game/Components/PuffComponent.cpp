#include "Components/PuffComponent.h"

#include "Engine/Renderer.h"

namespace {
const char* const PUFF_IMAGE = "data/Objects/puff.png";
constexpr double TIME_EPSILON = 1e-9; // seconds
} // namespace

bool PuffComponent::setup(KIVO::Renderer* renderer) {
  if (renderer == nullptr) {
    return false;
  }
  for (Puff& puff : puffs) {
    puff.remaining = 0.0;
    puff.fresh = false;
    puff.sprite.reset(renderer->createRawSprite());
    if (!puff.sprite || !puff.sprite->loadTexture(PUFF_IMAGE)) {
      clear();
      for (Puff& unused : puffs) {
        unused.sprite.reset();
      }
      return false;
    }
  }
  return true;
}

void PuffComponent::start(float x, float y, float width, float height) {
  // An idle puff, else the one nearest its end; puffs begun in this same
  // step give way last, so that several falls at once all show.
  Puff* slot = &puffs[0];
  for (Puff& puff : puffs) {
    if (puff.fresh != slot->fresh ? slot->fresh : puff.remaining < slot->remaining) {
      slot = &puff;
    }
  }
  if (!slot->sprite) {
    return;
  }
  KIVO::Sprite& sprite = *slot->sprite;
  sprite.xPos(x + (width - sprite.width()) / 2);
  sprite.yPos(y + (height - sprite.height()) / 2);
  sprite.opacity(1.0f);
  slot->remaining = LIFETIME;
  slot->fresh = true;
}

void PuffComponent::update(double delta_time) {
  for (Puff& puff : puffs) {
    if (puff.fresh) {
      puff.fresh = false;
      continue;
    }
    if (puff.remaining <= 0.0 || !(delta_time > 0.0)) {
      continue;
    }
    puff.remaining -= delta_time;
    if (puff.remaining < TIME_EPSILON) {
      puff.remaining = 0.0;
    }
    if (puff.sprite) {
      puff.sprite->opacity(static_cast<float>(puff.remaining / LIFETIME));
    }
  }
}

void PuffComponent::render(KIVO::Renderer* renderer) {
  if (renderer == nullptr) {
    return;
  }
  for (const Puff& puff : puffs) {
    if (puff.sprite && puff.remaining > 0.0) {
      renderer->renderSprite(*puff.sprite);
    }
  }
}

void PuffComponent::clear() {
  for (Puff& puff : puffs) {
    puff.remaining = 0.0;
    puff.fresh = false;
  }
}

int PuffComponent::running() const {
  int count = 0;
  for (const Puff& puff : puffs) {
    count += puff.remaining > 0.0 ? 1 : 0;
  }
  return count;
}

double PuffComponent::timeLeft(int index) const {
  return index >= 0 && index < CAPACITY ? puffs[index].remaining : 0.0;
}

const KIVO::Sprite* PuffComponent::sprite(int index) const {
  return index >= 0 && index < CAPACITY ? puffs[index].sprite.get() : nullptr;
}
