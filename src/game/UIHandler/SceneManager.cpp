#include "UIHandler/SceneManager.h"

#include <algorithm>

#include <Engine/Mouse.h>

#include "PowerUps.h"
#include "UIHandler/GamePadReader.h"

SceneManager::~SceneManager() {
  delete cursor;
}

namespace {
const char* const INTERFACE_PAGE = "atlas/interface";
} // namespace

bool SceneManager::init(KIVO::Input* input, KIVO::Renderer* renderer, float game_width,
                        float game_height) {
  area_width = game_width;
  area_height = game_height;
  if (input != nullptr && input->getGamePad(0).is_connected) {
    controller_connected = true;
  }
  enableInputs(input);

  delete cursor;
  cursor = renderer->createRawSprite();
  if (cursor == nullptr || !cursor->loadTexture("data/Projectile.png")) {
    return false;
  }
  cursor->xPos(game_width / 2 - CURSOR_SIZE / 2);
  cursor->yPos(151.5f);
  cursor->width(CURSOR_SIZE);
  cursor->height(CURSOR_SIZE);
  cursor_pos = Point2D(cursor->xPos(), cursor->yPos());

  packInterface(renderer);
  if (!main_menu.init(renderer, game_width, game_height) ||
      !game_scene.init(renderer, game_width, game_height) ||
      !shop_menu.init(renderer, game_width, game_height)) {
    return false;
  }
  return game_over_menu.init(renderer, game_width);
}

bool SceneManager::packInterface(KIVO::Renderer* renderer) {
  // The small pictures the HUD and the shop draw every frame; the full-window
  // ones keep their own textures.
  static const std::vector<std::string> pictures = {
      "data/UI/HealthBar.png",
      "data/UI/HealthBarBackground.png",
      "data/UI/Power Up Icons/DamageIcon.png",
      "data/UI/Power Up Icons/HealthIcon.png",
      "data/UI/Power Up Icons/MoveSpeedIcon.png",
      "data/UI/Power Up Icons/ShotSizeIcon.png",
      "data/UI/Power Up Icons/ShotSpeedIcon.png",
      "data/UI/ShopTitle.png",
      "data/UI/Shop/DamagePowerup.png",
      "data/UI/Shop/HealthPowerup.png",
      "data/UI/Shop/MoveSpeedPowerup.png",
      "data/UI/Shop/ShotSizePowerup.png",
      "data/UI/Shop/ShotSpeedPowerup.png",
      "data/UI/Shop/PriceTooHigh.png",
      "data/UI/MenuButtons/MenuButton.png",
  };
  const bool packed = interface_pictures.pack(*renderer, INTERFACE_PAGE, pictures);
  const KIVO::TextureAtlas* shared = packed ? &interface_pictures : nullptr;
  game_scene.pictures(shared);
  shop_menu.pictures(shared);
  return packed;
}

void SceneManager::enableInputs(KIVO::Input* input) {
  if (input == nullptr) {
    return;
  }
  mouse_handler_idx = input->addCallbackFnc(KIVO::E_MOUSE_MOVE, &SceneManager::mouseHandler, this);
  mouse_click_handle =
      input->addCallbackFnc(KIVO::E_MOUSE_CLICK, &SceneManager::clickHandler, this);
  input->setCursorMode(KIVO::MOUSE::HIDDEN);
}

void SceneManager::disableInputs(KIVO::Input* input) {
  if (input == nullptr) {
    return;
  }
  if (mouse_handler_idx >= 0) {
    input->unregisterCallback(mouse_handler_idx);
  }
  if (mouse_click_handle >= 0) {
    input->unregisterCallback(mouse_click_handle);
  }
  mouse_handler_idx = -1;
  mouse_click_handle = -1;
  input->setCursorMode(KIVO::MOUSE::NORMAL);
}

void SceneManager::mouseHandler(const KIVO::SharedEventData& data) {
  if (controller_connected || data == nullptr) {
    return;
  }
  const auto& move = static_cast<const KIVO::MoveEvent&>(*data);
  cursor_pos = Point2D(static_cast<float>(move.xpos), static_cast<float>(move.ypos));
  if (cursor != nullptr) {
    cursor->xPos(cursor_pos.x - cursor->width() / 2);
    cursor->yPos(cursor_pos.y - cursor->height() / 2);
  }
}

void SceneManager::clickHandler(const KIVO::SharedEventData& data) {
  if (controller_connected || data == nullptr) {
    return;
  }
  const auto& click = static_cast<const KIVO::ClickEvent&>(*data);
  cursor_pos = Point2D(static_cast<float>(click.xpos), static_cast<float>(click.ypos));
  if (click.action == KIVO::MOUSE::BUTTON_PRESSED) {
    click_started = true;
  } else if (click.action == KIVO::MOUSE::BUTTON_RELEASED) {
    selected_pressed = selected_pressed || click_started;
    click_started = false;
  }
}

void SceneManager::screenOpen(ScreenOpen screen) {
  if (screen != screen_open) {
    screen_open = screen;
    forgetInput();
  }
}

void SceneManager::forgetInput() {
  selected_pressed = false;
  click_started = false;
  already_pressed = true;
}

void SceneManager::controllerHandler(double delta_time, KIVO::Input* input) {
  if (input == nullptr) {
    controller_connected = false;
    return;
  }
  const KIVO::GamePadData pad = input->getGamePad(0);
  if (!pad.is_connected) {
    controller_connected = false;
    return;
  }
  controller_connected = true;

  const double step = delta_time * CURSOR_SPEED;
  cursor_pos.x = static_cast<float>(cursor_pos.x + GamePadReader::axis(pad, 0) * step);
  cursor_pos.y = static_cast<float>(cursor_pos.y - GamePadReader::axis(pad, 1) * step);
  // Unlike the mouse, a stick has no edge of its own: keep the whole cursor
  // picture (drawn from this point to the right and down) where the player
  // can see it.
  cursor_pos.x = std::clamp(cursor_pos.x, 0.0f, area_width - CURSOR_SIZE);
  cursor_pos.y = std::clamp(cursor_pos.y, 0.0f, area_height - CURSOR_SIZE);
  if (cursor != nullptr) {
    cursor->xPos(cursor_pos.x);
    cursor->yPos(cursor_pos.y);
  }

  const bool button_down = GamePadReader::button(pad, 0);
  if (!already_pressed && button_down) {
    selected_pressed = true;
    already_pressed = true;
  }
  if (!button_down) {
    selected_pressed = false;
    already_pressed = false;
  }
}

SceneManager::ReturnValue SceneManager::update(double delta_time, KIVO::Input* input) {
  controllerHandler(delta_time, input);
  shop_menu.advance(delta_time);
  ReturnValue return_value = NONE;
  if (screen_open == MAIN_MENU) {
    return_value = updateMainMenu(static_cast<float>(delta_time));
  }
  if (screen_open == SHOP) {
    return_value = updateShop();
  }
  if (screen_open == GAME_OVER || screen_open == GAME_WON) {
    return updateGameOver();
  }
  return return_value;
}

SceneManager::ReturnValue SceneManager::updateMainMenu(float delta_time) {
  const MainMenu::MenuItem item = main_menu.update(delta_time, cursor_pos);
  if (item == MainMenu::SPLASH_SCREEN_ENDED) {
    main_menu.setSplashScreen(false);
    screenOpen(GAME);
    return START_GAME;
  }
  // The countdown shows no buttons: a click on it chooses nothing.
  if (main_menu.inSplashScreen()) {
    forgetInput();
    return NONE;
  }
  if (!selected_pressed) {
    return NONE;
  }
  ReturnValue result = NONE;
  switch (item) {
  case MainMenu::OPEN_SHOP:
    screenOpen(SHOP);
    break;
  case MainMenu::EXIT_GAME:
    result = EXIT_GAME;
    break;
  case MainMenu::START_GAME:
    main_menu.setSplashScreen(true);
    break;
  default:
    break;
  }
  selected_pressed = false;
  return result;
}

SceneManager::ReturnValue SceneManager::updateShop() {
  const ShopMenu::MenuItem item = shop_menu.update(cursor_pos);
  if (!selected_pressed) {
    return NONE;
  }
  ReturnValue result = NONE;
  if (item == ShopMenu::OPEN_MAIN_MENU) {
    screenOpen(MAIN_MENU);
  } else if (const PowerUps::Entry* power_up = PowerUps::forCard(item)) {
    result = power_up->request;
  }
  selected_pressed = false;
  return result;
}

SceneManager::ReturnValue SceneManager::updateGameOver() {
  const GameOverMenu::MenuItem item = game_over_menu.update(cursor_pos);
  if (!selected_pressed) {
    return NONE;
  }
  ReturnValue result = NONE;
  switch (item) {
  case GameOverMenu::START_GAME:
    screenOpen(GAME);
    result = START_GAME;
    break;
  case GameOverMenu::OPEN_SHOP:
    screenOpen(SHOP);
    break;
  case GameOverMenu::MAIN_MENU:
    screenOpen(MAIN_MENU);
    break;
  case GameOverMenu::EXIT_GAME:
    result = EXIT_GAME;
    break;
  default:
    break;
  }
  selected_pressed = false;
  return result;
}

void SceneManager::refusePurchase(ReturnValue request) {
  if (const PowerUps::Entry* power_up = PowerUps::forRequest(request)) {
    shop_menu.refuse(power_up->card);
  }
}

void SceneManager::hidePowerup(ReturnValue request) {
  if (const PowerUps::Entry* power_up = PowerUps::forRequest(request)) {
    (shop_menu.*power_up->hide_card)();
  }
}

bool SceneManager::updateGameSplashScreen(float delta_time) {
  return game_scene.update(delta_time);
}

void SceneManager::render(KIVO::Renderer* renderer, int floor, int coins, int health,
                          bool* abilities) {
  switch (screen_open) {
  case MAIN_MENU:
    main_menu.render(renderer);
    break;
  case SHOP:
    shop_menu.render(renderer, coins);
    break;
  case GAME:
    game_scene.render(renderer, floor, coins, health, abilities);
    return; // the cursor is never drawn over the running game
  case GAME_OVER:
  case GAME_WON:
    game_over_menu.render(renderer, screen_open == GAME_WON);
    break;
  }
  if (cursor != nullptr) {
    renderer->renderSprite(*cursor);
  }
}
