#include "game.h"

#include <cstdlib>

#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/Keys.h>

#include "Components/PuffComponent.h"
#include "Components/ShootingComponent.h"
#include "Components/SpriteComponent.h"
#include "PowerUps.h"

MyKIVOGame::MyKIVOGame() {
  game_name = "KIVO Game";
}

MyKIVOGame::~MyKIVOGame() {
  if (inputs) {
    if (key_callback_id >= 0) {
      inputs->unregisterCallback(key_callback_id);
    }
    scene_handler.disableInputs(inputs.get());
  }
}

void MyKIVOGame::setupResolution() {
  game_width = 1056;
  game_height = 672;
}

bool MyKIVOGame::init() {
  setupResolution();
  // The floors, rooms and ghosts draw from rand(): seeded through the engine,
  // so that a replayed run builds the same floors. Asked here, not in the
  // constructor, so that main can choose to record or replay first.
  const auto seed = static_cast<unsigned>(randomSeed());
  std::srand(seed);
  // The dust's own numbers start from the same seed, so that a run's dust
  // repeats with its floors without taking numbers from them.
  PuffComponent::seedDust(seed);
  if (!initAPI(KIVO::Renderer::WINDOWED)) {
    return false;
  }
  // Every callback runs on the main thread during the event poll.
  inputs->use_threads = false;
  key_callback_id = inputs->addCallbackFnc(KIVO::E_KEY, &MyKIVOGame::keyHandler, this);
  renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::BLACK));

  const float width = static_cast<float>(game_width);
  const float height = static_cast<float>(game_height);
  if (!scene_handler.init(inputs.get(), renderer.get(), width, height)) {
    return false;
  }
  map.setupRoomCollision(game_width, game_height);

  // The world reads the player's sprite every frame: without it there is no
  // game to play.
  if (!player.init(renderer.get(), "/data/Characters/Orrin.png",
                   game_width / 2.0f - Player::HALF_WIDTH,
                   game_height / 2.0f - Player::HALF_HEIGHT) ||
      !world_assets.load(renderer.get())) {
    return false;
  }

  if (!audio_manager.audioSetUp()) {
    return false;
  }
  audio_manager.playGameMusic();

  KIVO::DebugPrinter{} << "SETUP COMPLETE" << std::endl;
  return true;
}

void MyKIVOGame::resetGame() {
  floor = FLOORS_PER_RUN;
  map.generateRooms(renderer.get(), game_width, game_height);
  player.reset(static_cast<float>(game_width), static_cast<float>(game_height));
}

void MyKIVOGame::keyHandler(const KIVO::SharedEventData& data) {
  if (!data) {
    return;
  }
  const auto& key = static_cast<const KIVO::KeyEvent&>(*data);
  if (key.key == KIVO::KEYS::KEY_ESCAPE) {
    signalExit();
  }
  player_controls.keyEvent(key, renderer.get());
  if (key.key == KIVO::KEYS::KEY_H && key.action == KIVO::KEYS::KEY_RELEASED) {
    scene_handler.screenOpen(SceneManager::MAIN_MENU);
  }
}

void MyKIVOGame::playerMovement(const KIVO::SharedEventData& data) {
  player_controls.movement(static_cast<const KIVO::KeyEvent&>(*data));
}

void MyKIVOGame::playerShooting(const KIVO::SharedEventData& data) {
  player_controls.shooting(static_cast<const KIVO::KeyEvent&>(*data), renderer.get());
}

void MyKIVOGame::playerControllerInput(KIVO::Input* input) {
  player_controls.padInput(input, renderer.get());
}

void MyKIVOGame::update(const KIVO::GameTime& game_time) {
  const double frame_seconds = game_time.delta.count() / 1000.0;
  // The music plays on the mixer's own clock, so its restart follows the
  // real time, however long the frame.
  audio_manager.replayGameMusic(frame_seconds);
  if (scene_handler.inMenu()) {
    world_assets.loadNextRoomImage(renderer.get());
  }
  fixed_step.beginFrame(frame_seconds);
  while (fixed_step.nextStep()) {
    const Showing before = showing();
    updateStep(fixed_step.step());
    if (showing() != before) {
      // A new screen or countdown starts with a frame of its own: the time
      // left in this one passed before it was there.
      fixed_step.stopFrame();
    }
  }
}

MyKIVOGame::Showing MyKIVOGame::showing() const {
  return {scene_handler.screenOpen(), scene_handler.inStartCountdown(), game_paused};
}

void MyKIVOGame::updateStep(double delta_time) {
  if (scene_handler.inMenu()) {
    const SceneManager::ReturnValue request = scene_handler.update(delta_time, inputs.get());
    if (request == SceneManager::START_GAME) {
      resetGame();
    } else if (request == SceneManager::EXIT_GAME) {
      signalExit();
    } else {
      buyPowerup(request);
    }
    return;
  }

  if (game_paused) {
    if (scene_handler.updateGameSplashScreen(static_cast<float>(delta_time))) {
      game_paused = false;
    }
    return;
  }
  advanceFloor(delta_time);
}

void MyKIVOGame::buyPowerup(SceneManager::ReturnValue request) {
  const PowerUps::Entry* power_up = PowerUps::forRequest(request);
  if (power_up != nullptr && (player.*power_up->gain)()) {
    scene_handler.hidePowerup(request);
    audio_manager.playPowerUp();
  } else {
    scene_handler.refusePurchase(request);
  }
}

void MyKIVOGame::advanceFloor(double delta_time) {
  playerControllerInput(inputs.get());

  // Death opens the end screen, but the rest of this step still runs.
  if (player.update(&audio_manager, delta_time, map.getEnemies(true))) {
    scene_handler.screenOpen(SceneManager::GAME_OVER);
  }

  KIVO::Sprite* body = player.spriteComponent()->getSprite();
  if (map.axePsycho()->inRoom()) {
    map.axePsycho()->update(delta_time, body->xPos(), body->yPos());
  }
  map.handlePlayerCollision(&player);
  map.handleObjectCollision(map.getEnemies(true));

  if (map.updateCurrentRoom(renderer.get(), &audio_manager, delta_time, &player, game_width,
                            game_height)) {
    floor -= 1;
    map.generateRooms(renderer.get(), game_width, game_height);
    game_paused = true;
    scene_handler.openGameSplashScreen();
    if (floor == 0) {
      scene_handler.screenOpen(SceneManager::GAME_WON);
    }
  }
}

void MyKIVOGame::render(const KIVO::GameTime&) {
  renderer->setFont(0);
  if (!scene_handler.inMenu()) {
    map.renderCurrentRoom(renderer.get());
    map.miniMapPlan().render(renderer.get());
    if (player.weaponComponent() != nullptr) {
      player.weaponComponent()->render(renderer.get());
    }
    player.render(renderer.get());
  }
  scene_handler.render(renderer.get(), floor, player.getCoins(), player.getHealth(),
                       player.getPowerups());
}
