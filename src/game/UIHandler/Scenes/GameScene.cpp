#include "UIHandler/Scenes/GameScene.h"

#include <algorithm>
#include <string>

#include <Engine/Colours.h>

GameScene::~GameScene() {
  delete health_bar;
  delete health_bar_background;
  delete damage_powerup_icon;
  delete health_powerup_icon;
  delete move_speed_powerup_icon;
  delete shot_size_powerup_icon;
  delete shot_speed_powerup_icon;
  delete splash_screen;
}

bool GameScene::init(KIVO::Renderer* renderer, float game_width, float game_height) {
  const float bar_y = game_height - 85;
  const float icon_y = game_height - 55;
  const float icon = 45;
  return loadSprite(health_bar, renderer, "data/UI/HealthBar.png", 10, bar_y, 150, 25) &&
         loadSprite(health_bar_background, renderer, "data/UI/HealthBarBackground.png", 10, bar_y,
                    150, 25) &&
         loadSprite(damage_powerup_icon, renderer, "data/UI/Power Up Icons/DamageIcon.png", 10,
                    icon_y, icon, icon) &&
         loadSprite(health_powerup_icon, renderer, "data/UI/Power Up Icons/HealthIcon.png", 65,
                    icon_y, icon, icon) &&
         loadSprite(move_speed_powerup_icon, renderer, "data/UI/Power Up Icons/MoveSpeedIcon.png",
                    120, icon_y, icon, icon) &&
         loadSprite(shot_size_powerup_icon, renderer, "data/UI/Power Up Icons/ShotSizeIcon.png",
                    175, icon_y, icon, icon) &&
         loadSprite(shot_speed_powerup_icon, renderer, "data/UI/Power Up Icons/ShotSpeedIcon.png",
                    230, icon_y, icon, icon) &&
         loadSprite(splash_screen, renderer, "data/UI/BlankScreen.png", 0, 0, game_width,
                    game_height);
}

bool GameScene::update(float delta_time) {
  if (!in_splash_screen) {
    return false;
  }
  splash_screen_timer += delta_time;
  if (splash_screen_timer >= splash_screen_duration) {
    in_splash_screen = false;
    splash_screen_timer = 0;
    return true;
  }
  return false;
}

void GameScene::render(KIVO::Renderer* renderer, int floor, int coins, int health,
                       const bool* abilities) {
  const KIVO::Colour text_colour(KIVO::COLOURS::GREY);
  if (in_splash_screen) {
    draw(renderer, splash_screen);
    renderer->renderText("Floor " + std::to_string(floor), 500, 336, TEXT_SCALE, text_colour);
    return;
  }

  renderer->renderText("Floor " + std::to_string(floor), 10, 30, TEXT_SCALE, text_colour);
  renderer->renderText("$" + std::to_string(coins), 10, 65, TEXT_SCALE, text_colour);

  const bool health_boosted = abilities != nullptr && abilities[HEALTH_POWERUP_INDEX];
  if (health_boosted && health_bar_background != nullptr) {
    health_bar_background->width(BOOSTED_FRAME_WIDTH);
  }
  draw(renderer, health_bar_background);
  if (health_bar != nullptr) {
    // Health can fall below 0 in the frame of death; a negative width would
    // draw the bar mirrored to the left of the frame.
    health_bar->width(std::max(health, 0) * PIXELS_PER_HEALTH);
  }
  draw(renderer, health_bar);

  if (abilities == nullptr) {
    return;
  }
  const KIVO::Sprite* icons[] = {damage_powerup_icon, health_powerup_icon, move_speed_powerup_icon,
                                 shot_size_powerup_icon, shot_speed_powerup_icon};
  for (int i = 0; i < 5; ++i) {
    if (abilities[i]) {
      draw(renderer, icons[i]);
    }
  }
}
