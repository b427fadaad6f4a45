#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Engine/Particles.h"
#include "Engine/Sprite.h"

namespace KIVO {
class Renderer;
}

// The dust a fallen enemy or a broken crate leaves where it stood: a cloud
// that fades out over LIFETIME seconds of game time, with a burst of motes
// thrown out of it. A puff is only a picture: it blocks nothing and cannot
// be hit. Its sprites and emitters are made once at set-up, so nothing is
// allocated during play; when every puff is busy, the one closest to its end
// gives way. The motes come from a generator of their own, seeded with the
// game's seed (seedDust): the same run throws the same dust, and the dust
// draws none of the numbers the rules use.
class PuffComponent {
public:
  static constexpr int CAPACITY = 4;
  static constexpr double LIFETIME = 0.4; // seconds
  static constexpr int MOTES = 14;        // thrown out by each puff

  // Restarts the motes' numbers from `seed`, for every puff from now on.
  static void seedDust(std::uint64_t seed);

  PuffComponent() = default;
  PuffComponent(const PuffComponent&) = delete;
  PuffComponent& operator=(const PuffComponent&) = delete;
  PuffComponent(PuffComponent&&) noexcept = default;
  PuffComponent& operator=(PuffComponent&&) noexcept = default;

  // Makes the sprites with "data/Objects/puff.png"; false (and no puffs
  // shown) when the picture cannot be loaded.
  bool setup(KIVO::Renderer* renderer);

  // A puff centred on the box (x, y, width, height) of what fell, in pixels.
  void start(float x, float y, float width, float height);
  // One step of delta_time seconds; like the hit flash, the step in which
  // the puff started does not count.
  void update(double delta_time);
  // Draws the running puffs, each at an opacity falling from 1 to 0.
  void render(KIVO::Renderer* renderer);
  void clear();

  int running() const;
  // Slot `index` (0 to CAPACITY - 1): its seconds left, 0 when idle, its
  // sprite and its motes (null before set-up).
  double timeLeft(int index) const;
  const KIVO::Sprite* sprite(int index) const;
  const KIVO::ParticleEmitter* motes(int index) const;

private:
  struct Puff {
    std::unique_ptr<KIVO::Sprite> sprite;
    std::unique_ptr<KIVO::ParticleEmitter> motes;
    double remaining = 0.0; // seconds
    bool fresh = false;
  };
  std::array<Puff, CAPACITY> puffs;
};
