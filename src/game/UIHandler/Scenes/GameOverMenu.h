#pragma once

#include "UIHandler/Scene.h"

// The screen shown when a run ends, lost or won: only the title differs.
class GameOverMenu : public Scene {
public:
  enum MenuItem { NONE = -1, START_GAME = 1, OPEN_SHOP = 2, MAIN_MENU = 3, EXIT_GAME = 4 };

  GameOverMenu() = default;
  ~GameOverMenu();

  bool init(KIVO::Renderer* renderer, float game_width);
  // Highlights the button under the cursor and reports it.
  MenuItem update(Point2D cursor);
  void render(KIVO::Renderer* renderer, bool game_won);
  void resetOpacity() override;
  // The first of start, shop, menu, exit whose button contains the point.
  MenuItem menuItem(Point2D point);

private:
  KIVO::Sprite* game_over_title = nullptr;
  KIVO::Sprite* game_won_title = nullptr;
  ButtonList buttons; // start, shop, menu, exit
};
