#pragma once

#include <Engine/Input.h>
#include <Engine/InputEvents.h>
#include <Engine/Point2D.h>
#include <Engine/Renderer.h>
#include <Engine/Sprite.h>
#include <Engine/TextureAtlas.h>

#include "UIHandler/Scenes/GameOverMenu.h"
#include "UIHandler/Scenes/GameScene.h"
#include "UIHandler/Scenes/MainMenu.h"
#include "UIHandler/Scenes/ShopMenu.h"

// Owns every screen besides the running floor, knows which one is open,
// drives the menu cursor from the mouse or the gamepad, and turns a selection
// into a request for the game.
class SceneManager {
public:
  enum ReturnValue {
    NONE = -1,
    START_GAME = 1,
    EXIT_GAME = 2,
    BUY_DAMAGE_POWERUP = 3,
    BUY_HEALTH_POWERUP = 4,
    BUY_MOVE_SPEED_POWERUP = 5,
    BUY_SHOT_SIZE_POWERUP = 6,
    BUY_SHOT_SPEED_POWERUP = 7
  };
  enum ScreenOpen { MAIN_MENU = 0, SHOP = 1, GAME = 2, GAME_OVER = 3, GAME_WON = 4 };

  SceneManager() = default;
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // Loads every screen and the cursor and takes over the mouse; false if any
  // picture is missing.
  bool init(KIVO::Input* input, KIVO::Renderer* renderer, float game_width, float game_height);
  void enableInputs(KIVO::Input* input);
  void disableInputs(KIVO::Input* input);

  // Advances the open menu; called only while a menu is open.
  ReturnValue update(double delta_time, KIVO::Input* input);
  // Advances the between-floors screen; true in the frame it ends.
  bool updateGameSplashScreen(float delta_time);
  void render(KIVO::Renderer* renderer, int floor, int coins, int health, bool* abilities);

  // Opening another screen drops every click and pad press begun before it.
  void screenOpen(ScreenOpen screen);
  ScreenOpen screenOpen() const { return screen_open; }
  bool inMenu() const { return screen_open != GAME; }
  // The main menu's start countdown is showing.
  bool inStartCountdown() const { return main_menu.inSplashScreen(); }

  void hideDamagePowerup() { shop_menu.disableDamage(); }
  void hideHealthPowerup() { shop_menu.disableHealth(); }
  void hideMoveSpeedPowerup() { shop_menu.disableMoveSpeed(); }
  void hideShotSizePowerup() { shop_menu.disableShotSize(); }
  void hideShotSpeedPowerup() { shop_menu.disableShotSpeed(); }
  // The card of the power-up that `request` bought goes off sale. Requests
  // other than a purchase are ignored.
  void hidePowerup(ReturnValue request);
  void openGameSplashScreen() { game_scene.setSplashScreen(true); }
  // The game could not sell what `request` asked for: the shop shows it on
  // that card. Requests other than a purchase are ignored.
  void refusePurchase(ReturnValue request);

  void mouseHandler(const KIVO::SharedEventData& data);
  void clickHandler(const KIVO::SharedEventData& data);
  // Moves the cursor with the left stick and selects with button 0.
  void controllerHandler(double delta_time, KIVO::Input* input);

  Point2D cursorPosition() const { return cursor_pos; }
  // The page the HUD's and the shop's pictures share; empty (name() empty)
  // when it could not be packed and each picture has its own texture.
  const KIVO::TextureAtlas& interfacePictures() const { return interface_pictures; }
  bool selectionPending() const { return selected_pressed; }
  bool controllerConnected() const { return controller_connected; }

private:
  ReturnValue updateMainMenu(float delta_time);
  ReturnValue updateShop();
  ReturnValue updateGameOver();
  // A button is chosen only by a press and a release both made while its
  // screen is shown: anything begun earlier is forgotten, and a pad button
  // held across the change must be let go first.
  void forgetInput();

  // Packs the HUD's and the shop's pictures into one page, so that each draws
  // in one call; false (logged) leaves them to load one by one.
  bool packInterface(KIVO::Renderer* renderer);

  KIVO::TextureAtlas interface_pictures;
  MainMenu main_menu;
  GameScene game_scene;
  ShopMenu shop_menu;
  GameOverMenu game_over_menu;
  ScreenOpen screen_open = MAIN_MENU;
  KIVO::Sprite* cursor = nullptr;
  bool controller_connected = false;
  Point2D cursor_pos{0, 0};
  bool selected_pressed = false;
  bool click_started = false; // the mouse button went down on the screen shown
  bool already_pressed = false;
  int mouse_handler_idx = -1;
  int mouse_click_handle = -1;
  float area_width = 0;  // pixels; the gamepad cursor stays inside the game area
  float area_height = 0; // pixels

  static constexpr double CURSOR_SPEED = 300.0; // pixels per second at full deflection
  static constexpr float CURSOR_SIZE = 10.0f;   // pixels
};
