#include "UIHandler/Scenes/GameOverMenu.h"

GameOverMenu::~GameOverMenu() {
  delete game_over_title;
  delete game_won_title;
  delete start_game;
  delete open_shop;
  delete open_menu;
  delete exit_game;
}

bool GameOverMenu::init(KIVO::Renderer* renderer, float game_width) {
  const float title_x = game_width / 2 - 300;
  const float button_x = game_width / 2 - 90;
  return loadSprite(game_over_title, renderer, "data/UI/GameOverTitle.png", title_x, 57, 600,
                    150) &&
         loadSprite(game_won_title, renderer, "data/UI/GameWonTitle.png", title_x, 57, 600, 150) &&
         loadSprite(start_game, renderer, "data/UI/MenuButtons/StartButton.png", button_x, 262, 180,
                    45) &&
         loadSprite(open_shop, renderer, "data/UI/MenuButtons/ShopButton.png", button_x, 337, 180,
                    45) &&
         loadSprite(open_menu, renderer, "data/UI/MenuButtons/MenuButton.png", button_x, 412, 180,
                    45) &&
         loadSprite(exit_game, renderer, "data/UI/MenuButtons/ExitButton.png", button_x, 487, 180,
                    45);
}

GameOverMenu::MenuItem GameOverMenu::update(Point2D cursor) {
  const MenuItem item = menuItem(cursor);
  resetOpacity();
  KIVO::Sprite* hovered = nullptr;
  switch (item) {
  case START_GAME:
    hovered = start_game;
    break;
  case OPEN_SHOP:
    hovered = open_shop;
    break;
  case MAIN_MENU:
    hovered = open_menu;
    break;
  case EXIT_GAME:
    hovered = exit_game;
    break;
  default:
    break;
  }
  if (hovered != nullptr) {
    hovered->opacity(HOVER_OPACITY);
  }
  return item;
}

void GameOverMenu::render(KIVO::Renderer* renderer, bool game_won) {
  draw(renderer, game_won ? game_won_title : game_over_title);
  draw(renderer, start_game);
  draw(renderer, open_shop);
  draw(renderer, open_menu);
  draw(renderer, exit_game);
}

void GameOverMenu::resetOpacity() {
  for (KIVO::Sprite* button : {start_game, open_shop, open_menu, exit_game}) {
    if (button != nullptr) {
      button->opacity(IDLE_OPACITY);
    }
  }
}

GameOverMenu::MenuItem GameOverMenu::menuItem(Point2D point) {
  if (isInside(start_game, point)) {
    return START_GAME;
  }
  if (isInside(open_shop, point)) {
    return OPEN_SHOP;
  }
  if (isInside(open_menu, point)) {
    return MAIN_MENU;
  }
  if (isInside(exit_game, point)) {
    return EXIT_GAME;
  }
  return NONE;
}
