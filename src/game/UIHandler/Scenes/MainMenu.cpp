#include "UIHandler/Scenes/MainMenu.h"

#include <string>

#include <Engine/Colours.h>

MainMenu::~MainMenu() {
  delete menu_title;
  delete start_game;
  delete open_shop;
  delete exit_game;
  delete splash_screen;
}

bool MainMenu::init(KIVO::Renderer* renderer, float game_width, float game_height) {
  const float button_x = game_width / 2 - 90;
  return loadSprite(menu_title, renderer, "data/UI/MenuTitle.png", game_width / 2 - 300, 57, 600,
                    150) &&
         loadSprite(start_game, renderer, "data/UI/MenuButtons/StartButton.png", button_x, 262, 180,
                    45) &&
         loadSprite(open_shop, renderer, "data/UI/MenuButtons/ShopButton.png", button_x, 337, 180,
                    45) &&
         loadSprite(exit_game, renderer, "data/UI/MenuButtons/ExitButton.png", button_x, 412, 180,
                    45) &&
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

  const MenuItem item = menuItem(cursor);
  resetOpacity();
  switch (item) {
  case START_GAME:
    start_game->opacity(HOVER_OPACITY);
    break;
  case OPEN_SHOP:
    open_shop->opacity(HOVER_OPACITY);
    break;
  case EXIT_GAME:
    exit_game->opacity(HOVER_OPACITY);
    break;
  default:
    break;
  }
  return item;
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
  draw(renderer, start_game);
  draw(renderer, open_shop);
  draw(renderer, exit_game);
}

void MainMenu::resetOpacity() {
  for (KIVO::Sprite* button : {start_game, open_shop, exit_game}) {
    if (button != nullptr) {
      button->opacity(IDLE_OPACITY);
    }
  }
}

MainMenu::MenuItem MainMenu::menuItem(Point2D point) {
  if (isInside(start_game, point)) {
    return START_GAME;
  }
  if (isInside(open_shop, point)) {
    return OPEN_SHOP;
  }
  if (isInside(exit_game, point)) {
    return EXIT_GAME;
  }
  return NONE;
}
