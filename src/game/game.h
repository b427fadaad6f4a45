#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <Engine/FixedStep.h>
#include <Engine/GameTime.h>
#include <Engine/Input.h>
#include <Engine/InputEvents.h>
#include <Engine/OGLGame.h>

#include "Components/AudioManager.h"
#include "SceneObjects/Player.h"
#include "UIHandler/SceneManager.h"
#include "map/Map.h"

// The game itself: sets everything up, turns keyboard and gamepad input into
// movement and shots, runs either the open menu or the current floor each
// frame, counts the floors down to the win, and draws the frame.
class MyKIVOGame : public KIVO::OGLGame {
public:
  MyKIVOGame();
  ~MyKIVOGame() override;

  bool init() override;
  void update(const KIVO::GameTime& game_time) override;
  void render(const KIVO::GameTime& game_time) override;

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
  // Loads every picture the floors use, so that a missing or broken one stops
  // the game at start-up instead of in the middle of a run.
  bool loadWorldImages();
  // Checks that a picture for every door set exists and that each room
  // picture is a whole PNG file of a size a room can have, and queues them
  // for loading.
  bool checkRoomImages();
  // One log line naming the entries of the room folder that are not room
  // pictures; nothing when there are none.
  static void reportStrayRoomFiles();
  // Decodes one queued room picture into the texture cache; called once per
  // menu frame, so the first floor starts without a pause.
  void loadNextRoomImage();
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
  void fireFromPlayer();

  SceneManager scene_handler;
  AudioManager audio_manager;
  Map map{};
  Player player{};
  bool game_paused = false;
  int floor = 3; // floors still to clear; 0 wins the game
  float last_shoot_dir[2] = {0, 0};
  bool controller_connected = false;
  int key_callback_id = -1;
  std::vector<std::string> room_images_to_load;
  KIVO::FixedStep fixed_step;

  static constexpr int FLOORS_PER_RUN = 3;
  // Room pictures are 1056 x 672; anything past this is no room picture and
  // would not fit in a texture on many machines.
  static constexpr uint32_t MAX_ROOM_PICTURE_SIDE = 4096;
  static constexpr float STICK_DEAD_ZONE = 0.2f;
};
