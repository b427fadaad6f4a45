#pragma once

#include "UIHandler/Scene.h"

// The screen the program opens on: title, start, shop and exit buttons, and
// the start countdown shown after start is chosen.
class MainMenu : public Scene {
public:
  enum MenuItem {
    NONE = -1,
    START_GAME = 1,
    OPEN_SHOP = 2,
    EXIT_GAME = 3,
    SPLASH_SCREEN_ENDED = 4
  };

  MainMenu() = default;
  ~MainMenu();

  bool init(KIVO::Renderer* renderer, float game_width, float game_height) override;
  // Advances the countdown, or highlights the button under the cursor and
  // reports it.
  MenuItem update(float delta_time, Point2D cursor);
  void render(KIVO::Renderer* renderer) override;
  void resetOpacity() override;

  bool inSplashScreen() const { return in_splash_screen; }
  void setSplashScreen(bool value) { in_splash_screen = value; }
  // The first of start, shop, exit whose button contains the point.
  MenuItem menuItem(Point2D point);

private:
  KIVO::Sprite* menu_title = nullptr;
  ButtonList buttons; // start, shop, exit
  KIVO::Sprite* splash_screen = nullptr;
  bool in_splash_screen = false;
  float splash_screen_duration = 8.0f; // seconds
  float splash_screen_timer = 0.0f;    // seconds
};
