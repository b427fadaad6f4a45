#pragma once

#include "Engine/Colours.h"
#include "SceneObjects/GameObject.h"

// A full-screen tinted rectangle that blinks as a warning: WARNING_COUNT
// toggles, WAIT_TIME seconds apart.
class FlashComponent : public GameObject {
public:
  // Loads "/data/white.png" tinted with `colour`, covering the game area at
  // half opacity. Without the image the warning still runs its timing but
  // nothing can be drawn.
  FlashComponent(KIVO::Renderer* renderer, KIVO::Colour colour, float game_width,
                 float game_height);

  static const int WARNING_COUNT = 10;

  bool isVisible();
  void reverseIsVisible();
  bool isFlashing();
  void isFlashing(bool value);

  // Advances the warning; true exactly once, on the call that ends it.
  bool flash(float delta_time);

private:
  int current_count = 0;
  bool is_visible = false;
  const float WAIT_TIME = 0.2f; // seconds between toggles
  float current_wait = 0.0f;    // seconds since the last toggle
  bool is_flashing = false;
};
