#pragma once

#include "Engine/Colours.h"
#include "SceneObjects/GameObject.h"

// A full-screen tinted rectangle that blinks as a warning: WARNING_COUNT
// toggles, WAIT_TIME seconds apart.
class FlashComponent : public GameObject {
public:
  // Covers the game area in `colour` at FLASH_OPACITY. Its sprite is
  // "/data/white.png" tinted and placed the same way; render draws the solid
  // shape, which needs no picture, so without the image the warning still
  // shows.
  FlashComponent(KIVO::Renderer* renderer, KIVO::Colour colour, float game_width,
                 float game_height);

  static const int WARNING_COUNT = 10;
  static constexpr float FLASH_OPACITY = 0.5f;

  bool isVisible();
  void reverseIsVisible();
  bool isFlashing();
  void isFlashing(bool value);

  // Advances the warning; true exactly once, on the call that ends it.
  bool flash(float delta_time);

  // Draws the rectangle over the game area (whether or not it is visible
  // now: the caller asks isVisible).
  void render(KIVO::Renderer* renderer) const;
  const KIVO::Colour& colour() const { return tint; }

private:
  int current_count = 0;
  bool is_visible = false;
  const float WAIT_TIME = 0.2f; // seconds between toggles
  float current_wait = 0.0f;    // seconds since the last toggle
  bool is_flashing = false;
  KIVO::Colour tint;
  float width = 0.0f;  // pixels
  float height = 0.0f; // pixels
};
