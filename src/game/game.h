#pragma once

#include <Engine/FixedStep.h>
#include <Engine/GameTime.h>
#include <Engine/Input.h>
#include <Engine/InputEvents.h>
#include <Engine/OGLGame.h>

#include "Components/AudioManager.h"
#include "PlayerControls.h"
#include "SceneObjects/Player.h"
#include "UIHandler/SceneManager.h"
#include "WorldAssets.h"
#include "map/Map.h"

// The game itself: sets everything up, runs either the open menu or the
// current floor each frame, counts the floors down to the win, and draws the
// frame. Its controls, the shop's power-ups and the start-up check of the
// world's pictures each have a class of their own.
class MyKIVOGame : public KIVO::OGLGame {
public:
  MyKIVOGame();
  ~MyKIVOGame() override;

  bool init() override;
  void update(const KIVO::GameTime& game_time) override;
  void render(const KIVO::GameTime& game_time) override;

  // Escape leaves, H opens the main menu; the rest goes to the controls.
  void keyHandler(const KIVO::SharedEventData& data);
  void playerMovement(const KIVO::SharedEventData& data);
  void playerShooting(const KIVO::SharedEventData& data);
  // Gamepad movement and shooting, polled once per frame during play.
  void playerControllerInput(KIVO::Input* input);
  void setupResolution();
  // Starts a new run on a fresh floor; coins and power-ups are kept.
  void resetGame();

  SceneManager& sceneManager() { return scene_handler; }
  Player& getPlayer() { return player; }
  Map& getMap() { return map; }
  int floorsLeft() const { return floor; }
  bool gamePaused() const { return game_paused; }

private:
  // What the player sees: the open screen, and the countdowns over it.
  struct Showing {
    SceneManager::ScreenOpen screen;
    bool start_countdown;
    bool floor_screen;
    bool operator!=(const Showing& other) const {
      return screen != other.screen || start_countdown != other.start_countdown ||
             floor_screen != other.floor_screen;
    }
  };
  Showing showing() const;
  // One fixed step of the open menu or of the floor.
  void updateStep(double delta_time);
  void buyPowerup(SceneManager::ReturnValue request);
  void advanceFloor(double delta_time);

  SceneManager scene_handler;
  AudioManager audio_manager;
  Map map{};
  Player player{};
  bool game_paused = false;
  int floor = 3; // floors still to clear; 0 wins the game
  PlayerControls player_controls{player};
  int key_callback_id = -1;
  WorldAssets world_assets;
  KIVO::FixedStep fixed_step;

  static constexpr int FLOORS_PER_RUN = 3;
};
