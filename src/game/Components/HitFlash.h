#pragma once

#include "Engine/Colours.h"

namespace KIVO {
class Sprite;
}

// The short tint an actor shows after it takes damage. It runs in game
// seconds, advanced once per step after the step's hits, so it follows the
// fixed steps; the step of the hit itself does not count. Only the drawing is
// tinted: the sprite's own colour is never changed, so whatever colour the
// game gives the sprite meanwhile (a ghost's grip on a crate) shows again as
// soon as the flash is over.
class HitFlash {
public:
  static constexpr double DURATION = 0.1; // seconds

  // Red: the default for actors whose pictures are not red themselves.
  static constexpr float HIT_RED[3] = {1.0f, 0.25f, 0.25f};
  // A dark tint for red actors, on which red would hardly show.
  static constexpr float HIT_DARK[3] = {0.3f, 0.3f, 0.35f};

  HitFlash() = default;
  explicit HitFlash(KIVO::Colour tint) : flash_tint(tint) {}

  // A hit: the flash runs its full length again, also when it was running.
  void start();
  // One step of delta_time seconds.
  void advance(double delta_time);
  // Ends the flash at once (a new run).
  void stop();

  // Whether the next drawing is tinted: while the flash runs, and once more
  // for a flash whose whole length passed within one long frame (a hitch),
  // so that no hit goes unseen.
  bool active() const { return remaining > 0.0 || unseen; }
  double timeLeft() const { return remaining; } // seconds

  KIVO::Colour tint() const { return flash_tint; }
  void tint(KIVO::Colour colour) { flash_tint = colour; }

  // Runs `draw` with the sprite tinted while the flash is active, then puts
  // the sprite's own colour back exactly. Draw requests copy the sprite, so
  // the tint reaches only the draws made inside.
  template <typename Draw> void drawTinted(KIVO::Sprite* sprite, Draw draw);

private:
  KIVO::Colour tintOf(KIVO::Sprite& sprite, KIVO::Colour colour);

  KIVO::Colour flash_tint = KIVO::Colour(HIT_RED);
  double remaining = 0.0; // seconds
  bool fresh = false;     // started in the step not yet advanced
  bool unseen = false;    // started and not yet drawn
};

template <typename Draw> void HitFlash::drawTinted(KIVO::Sprite* sprite, Draw draw) {
  if (sprite == nullptr || !active()) {
    draw();
    return;
  }
  const KIVO::Colour own = tintOf(*sprite, flash_tint);
  draw();
  tintOf(*sprite, own);
  unseen = false;
}
