#include "Components/PuffComponent.h"

#include <algorithm>

#include "Engine/Random.h"
#include "Engine/Renderer.h"

namespace {
const char* const PUFF_IMAGE = "data/Objects/puff.png";
constexpr double PUFF_TIME_EPSILON = 1e-9; // seconds

// The motes: specks of the cloud's lilac and pale bone, flung out all round
// and slowing fast, gone no later than the cloud.
constexpr float MOTE_SPREAD_RADIUS = 0.15f; // of the fallen box's smaller side
constexpr float MOTE_MIN_LIFE = 0.2f;       // seconds
constexpr float MOTE_MAX_LIFE = 0.36f;      // seconds, short of the cloud's
constexpr float MOTE_MIN_SPEED = 80.0f;     // pixels per second
constexpr float MOTE_MAX_SPEED = 200.0f;    // pixels per second
constexpr float MOTE_DRAG = 5.0f;           // per second
constexpr float MOTE_SINK = 60.0f;          // pixels per second squared, downwards
constexpr float FULL_TURN = 6.2831853f;     // radians
const KIVO::Colour MOTE_LILAC(0.549f, 0.510f, 0.639f);
const KIVO::Colour MOTE_BONE(0.949f, 0.925f, 0.847f);

KIVO::Random& dustNumbers() {
  static KIVO::Random numbers(0);
  return numbers;
}

// The look and motion every burst shares; its place is set at each start.
std::unique_ptr<KIVO::ParticleEmitter> makeMotes() {
  auto motes = std::make_unique<KIVO::ParticleEmitter>(PuffComponent::MOTES, 0);
  motes->lifetime(MOTE_MIN_LIFE, MOTE_MAX_LIFE);
  motes->direction(0.0f, FULL_TURN);
  motes->speed(MOTE_MIN_SPEED, MOTE_MAX_SPEED);
  motes->drag(MOTE_DRAG);
  motes->gravity(0.0f, MOTE_SINK);
  motes->sizeOverLife({{0.0f, 8.0f}, {1.0f, 2.0f}});
  motes->colourOverLife(
      {{0.0f, MOTE_BONE, 0.9f}, {0.4f, MOTE_LILAC, 0.8f}, {1.0f, MOTE_LILAC, 0.0f}});
  return motes;
}
} // namespace

void PuffComponent::seedDust(std::uint64_t seed) {
  dustNumbers().seed(seed);
}

bool PuffComponent::setup(KIVO::Renderer* renderer) {
  if (renderer == nullptr) {
    return false;
  }
  for (Puff& puff : puffs) {
    puff.remaining = 0.0;
    puff.fresh = false;
    puff.sprite.reset(renderer->createRawSprite());
    puff.motes = makeMotes();
    if (!puff.sprite || !puff.sprite->loadTexture(PUFF_IMAGE)) {
      clear();
      for (Puff& unused : puffs) {
        unused.sprite.reset();
        unused.motes.reset();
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
  if (slot->motes) {
    KIVO::ParticleEmitter& motes = *slot->motes;
    motes.restart(dustNumbers().next());
    motes.position(x + width / 2, y + height / 2);
    motes.emitFromCircle(std::min(width, height) * MOTE_SPREAD_RADIUS);
    motes.burst(MOTES);
  }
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
    if (puff.remaining < PUFF_TIME_EPSILON) {
      puff.remaining = 0.0;
    }
    if (puff.motes) {
      puff.motes->update(delta_time);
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
      if (puff.motes) {
        puff.motes->draw(*renderer);
      }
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

const KIVO::ParticleEmitter* PuffComponent::motes(int index) const {
  return index >= 0 && index < CAPACITY ? puffs[index].motes.get() : nullptr;
}
