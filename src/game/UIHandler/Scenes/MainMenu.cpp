#include "UIHandler/Scenes/MainMenu.h"

#include <string>

#include <Engine/Colours.h>

MainMenu::~MainMenu() {
  delete menu_title;
  delete splash_screen;
}

bool MainMenu::init(KIVO::Renderer* renderer, float game_width, float game_height) {
  const float button_x = game_width / 2 - 90;
  return loadSprite(menu_title, renderer, "data/UI/MenuTitle.png", game_width / 2 - 300, 57, 600,
                    150) &&
         addButton(buttons, renderer, "data/UI/MenuButtons/StartButton.png", button_x, 262, 180, 45,
                   START_GAME) &&
         addButton(buttons, renderer, "data/UI/MenuButtons/ShopButton.png", button_x, 337, 180, 45,
                   OPEN_SHOP) &&
         addButton(buttons, renderer, "data/UI/MenuButtons/ExitButton.png", button_x, 412, 180, 45,
                   EXIT_GAME) &&
         loadSprite(splash_screen, renderer, "data/UI/SplashScreen.png", 0, 0, game_width,
                    game_height);
}

MainMenu::MenuItem MainMenu::update(float delta_time, Point2D cursor) {
  if (in_splash_screen) {
    splash_screen_timer += delta_time;
    if (splash_screen_timer >= splash_screen_duration) {
      in_splash_screen = false;
      splash_screen_timer = 0;
      return SPLASH_SCREEN_ENDED;
    }
    return NONE;
  }

  return static_cast<MenuItem>(buttons.hover(cursor, NONE));
}

void MainMenu::render(KIVO::Renderer* renderer) {
  if (in_splash_screen) {
    draw(renderer, splash_screen);
    // Whole seconds left, counted from 9 in the first frame down to 1.
    const int seconds_left = static_cast<int>(splash_screen_duration - splash_screen_timer) + 1;
    renderer->renderText("Game Starts In: " + std::to_string(seconds_left), 10, 660, TEXT_SCALE,
                         KIVO::Colour(KIVO::COLOURS::GREY));
    return;
  }
  draw(renderer, menu_title);
  buttons.render(renderer);
}

void MainMenu::resetOpacity() {
  buttons.resetOpacity();
}

MainMenu::MenuItem MainMenu::menuItem(Point2D point) {
  return static_cast<MenuItem>(buttons.hit(point, NONE));
}
