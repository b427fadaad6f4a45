#pragma once

#include "UIHandler/Scene.h"

// The heads-up display over the running floor, and the between-floors screen
// that covers it for a few seconds after a staircase.
class GameScene : public Scene {
public:
  GameScene() = default;
  ~GameScene();

  bool init(KIVO::Renderer* renderer, float game_width, float game_height) override;
  // Advances the between-floors screen; true only in the frame it ends.
  bool update(float delta_time);
  // `abilities` holds the five power-up flags: damage, health, move speed,
  // shot size, shot speed.
  void render(KIVO::Renderer* renderer, int floor, int coins, int health, const bool* abilities);
  void setSplashScreen(bool value) { in_splash_screen = value; }
  bool inSplashScreen() const { return in_splash_screen; }

private:
  KIVO::Sprite* health_bar = nullptr;
  KIVO::Sprite* health_bar_background = nullptr;
  KIVO::Sprite* damage_powerup_icon = nullptr;
  KIVO::Sprite* health_powerup_icon = nullptr;
  KIVO::Sprite* move_speed_powerup_icon = nullptr;
  KIVO::Sprite* shot_size_powerup_icon = nullptr;
  KIVO::Sprite* shot_speed_powerup_icon = nullptr;
  KIVO::Sprite* splash_screen = nullptr;
  bool in_splash_screen = false;
  float splash_screen_duration = 3.0f; // seconds
  float splash_screen_timer = 0.0f;    // seconds

  static constexpr int HEALTH_POWERUP_INDEX = 1;
  static constexpr float BOOSTED_FRAME_WIDTH = 300.0f; // pixels, frame for 200 health
  static constexpr float PIXELS_PER_HEALTH = 1.5f;
};
