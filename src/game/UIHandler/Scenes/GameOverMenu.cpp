#include "UIHandler/Scenes/GameOverMenu.h"

GameOverMenu::~GameOverMenu() {
  delete game_over_title;
  delete game_won_title;
}

bool GameOverMenu::init(KIVO::Renderer* renderer, float game_width) {
  const float title_x = game_width / 2 - 300;
  const float button_x = game_width / 2 - 90;
  return loadSprite(game_over_title, renderer, "data/UI/GameOverTitle.png", title_x, 57, 600,
                    150) &&
         loadSprite(game_won_title, renderer, "data/UI/GameWonTitle.png", title_x, 57, 600, 150) &&
         addButton(buttons, renderer, "data/UI/MenuButtons/StartButton.png", button_x, 262, 180, 45,
                   START_GAME) &&
         addButton(buttons, renderer, "data/UI/MenuButtons/ShopButton.png", button_x, 337, 180, 45,
                   OPEN_SHOP) &&
         addButton(buttons, renderer, "data/UI/MenuButtons/MenuButton.png", button_x, 412, 180, 45,
                   MAIN_MENU) &&
         addButton(buttons, renderer, "data/UI/MenuButtons/ExitButton.png", button_x, 487, 180, 45,
                   EXIT_GAME);
}

GameOverMenu::MenuItem GameOverMenu::update(Point2D cursor) {
  return static_cast<MenuItem>(buttons.hover(cursor, NONE));
}

void GameOverMenu::render(KIVO::Renderer* renderer, bool game_won) {
  draw(renderer, game_won ? game_won_title : game_over_title);
  buttons.render(renderer);
}

void GameOverMenu::resetOpacity() {
  buttons.resetOpacity();
}

GameOverMenu::MenuItem GameOverMenu::menuItem(Point2D point) {
  return static_cast<MenuItem>(buttons.hit(point, NONE));
}
