#include "game.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/FileIO.h>
#include <Engine/Keys.h>
#include <Engine/Picture.h>

#include "Components/ShootingComponent.h"
#include "Components/SpriteComponent.h"
#include "UIHandler/GamePadReader.h"
#include "map/MapFolders.h"

namespace {

// Every picture a floor may need besides the room backgrounds; the exact
// strings the world loads them with, so the texture cache is warm afterwards.
const char* const WORLD_IMAGES[] = {
    "data/Characters/Demon.png", "data/Characters/Ghost.png",  "data/Characters/axe-man.png",
    "data/Items/coin.png",       "data/Items/heart.png",       "data/Items/staircase.png",
    "data/Objects/crate2.png",   "data/Objects/crate3.png",    "data/Projectile.png",
    "/data/Projectile.png",      "/data/aiming_arrow.png",     "/data/white.png",
    "data/Objects/gate.png",     "data/Objects/gate_side.png", "data/Objects/puff.png",
};


// The four door characters, north, east, south, west, of door set `mask`
// (bit 0 north ... bit 3 west); a missing door is "_".
std::string doorPattern(int mask) {
  const char letters[] = {'N', 'E', 'S', 'W'};
  std::string pattern(4, '_');
  for (int side = 0; side < 4; ++side) {
    if (mask & (1 << side)) {
      pattern[side] = letters[side];
    }
  }
  return pattern;
}

} // namespace

MyKIVOGame::MyKIVOGame() {
  game_name = "KIVO Game";
  std::srand(static_cast<unsigned>(std::time(nullptr)));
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
  if (!player.init(renderer.get(), "/data/Characters/Orrin.png", game_width / 2.0f - Player::HALF_WIDTH,
                   game_height / 2.0f - Player::HALF_HEIGHT) ||
      !loadWorldImages()) {
    return false;
  }

  if (!audio_manager.audioSetUp()) {
    return false;
  }
  audio_manager.playGameMusic();

  KIVO::DebugPrinter{} << "SETUP COMPLETE" << std::endl;
  return true;
}

bool MyKIVOGame::loadWorldImages() {
  const std::unique_ptr<KIVO::Sprite> probe = renderer->createUniqueSprite();
  if (!probe) {
    return false;
  }
  // The texture cache logs each picture that fails to load.
  bool complete = true;
  for (const char* image : WORLD_IMAGES) {
    complete = probe->loadTexture(image) && complete;
  }
  for (int mask = 1; mask < 16; ++mask) {
    complete = probe->loadTexture(MINIMAP_FOLDER + doorPattern(mask) + ".png") && complete;
  }
  return checkRoomImages() && complete;
}

bool MyKIVOGame::checkRoomImages() {
  const std::vector<std::string> rooms = Map::roomPictureNames();
  reportStrayRoomFiles();
  bool complete = true;
  // Room pictures are large: decoding all of them here would double the
  // start-up time. Their files are checked whole (every chunk's checksum)
  // and their sizes read from the header now; they are decoded while the
  // menus run.
  room_images_to_load.clear();
  for (const std::string& room : rooms) {
    const std::string path = std::string(ROOM_FOLDER) + "/" + room;
    const KIVO::PictureInfo picture = KIVO::probePicture(path);
    // A header naming a size no room has is reported as such, damaged or not.
    const int side = static_cast<int>(MAX_ROOM_PICTURE_SIDE);
    const bool has_size = picture.width > 0 || picture.height > 0;
    if (has_size && (picture.width <= 0 || picture.height <= 0 || picture.width > side ||
                     picture.height > side)) {
      KIVO::DebugPrinter{} << "ERROR::ASSETS:Failed to load " << KIVO::printable(path) << " ("
                           << picture.width << " x " << picture.height
                           << " pixels; a room picture has at most " << MAX_ROOM_PICTURE_SIDE
                           << " on each side)" << std::endl;
      complete = false;
    } else if (!picture.intact) {
      KIVO::DebugPrinter{} << "ERROR::ASSETS:Failed to load " << KIVO::printable(path)
                           << " (not a complete PNG file)" << std::endl;
      complete = false;
    } else {
      room_images_to_load.push_back(path);
    }
  }
  // Every door set a floor can ask for needs at least one room picture.
  for (int mask = 1; mask < 16; ++mask) {
    const std::string pattern = doorPattern(mask);
    bool found = false;
    for (const std::string& room : rooms) {
      found = found || room.compare(0, 4, pattern) == 0;
    }
    if (!found) {
      KIVO::DebugPrinter{} << "ERROR::ASSETS:Missing room picture " << ROOM_FOLDER << "/" << pattern
                           << ".png" << std::endl;
      complete = false;
    }
  }
  return complete;
}

void MyKIVOGame::reportStrayRoomFiles() {
  constexpr size_t NAMES_SHOWN = 5; // keeps the one line short
  size_t strays = 0;
  std::string names;
  for (const std::string& entry : KIVO::FILEIO::enumerateFiles(ROOM_FOLDER)) {
    if (Map::isRoomPictureName(entry)) {
      continue;
    }
    if (strays < NAMES_SHOWN) {
      names += (strays == 0 ? "" : ", ") + KIVO::printable(entry);
    }
    ++strays;
  }
  if (strays == 0) {
    return;
  }
  if (strays > NAMES_SHOWN) {
    names += " and " + std::to_string(strays - NAMES_SHOWN) + " more";
  }
  KIVO::DebugPrinter{} << "ASSETS: ignored " << strays << " entr" << (strays == 1 ? "y" : "ies")
                       << " of " << ROOM_FOLDER
                       << " whose name does not start with a door pattern: " << names << std::endl;
}

void MyKIVOGame::loadNextRoomImage() {
  if (room_images_to_load.empty()) {
    return;
  }
  const std::unique_ptr<KIVO::Sprite> probe = renderer->createUniqueSprite();
  if (probe) {
    probe->loadTexture(room_images_to_load.back());
  }
  room_images_to_load.pop_back();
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
  if (!controller_connected) {
    playerMovement(data);
    playerShooting(data);
  }
  if (key.key == KIVO::KEYS::KEY_H && key.action == KIVO::KEYS::KEY_RELEASED) {
    scene_handler.screenOpen(SceneManager::MAIN_MENU);
  }
}

void MyKIVOGame::playerMovement(const KIVO::SharedEventData& data) {
  const auto& key = static_cast<const KIVO::KeyEvent&>(*data);
  using namespace KIVO::KEYS;
  if (key.action == KEY_PRESSED) {
    if (key.key == KEY_DOWN) {
      player.moveVertical(1);
      last_shoot_dir[1] = 1;
    } else if (key.key == KEY_UP) {
      player.moveVertical(-1);
      last_shoot_dir[1] = -1;
    } else if (key.key == KEY_RIGHT) {
      player.moveHorizontal(1);
      last_shoot_dir[0] = 1;
    } else if (key.key == KEY_LEFT) {
      player.moveHorizontal(-1);
      last_shoot_dir[0] = -1;
    }
  } else if (key.action == KEY_RELEASED) {
    if (key.key == KEY_DOWN || key.key == KEY_UP) {
      player.moveVertical(0);
      last_shoot_dir[1] = 0;
    } else if (key.key == KEY_RIGHT || key.key == KEY_LEFT) {
      player.moveHorizontal(0);
      last_shoot_dir[0] = 0;
    }
  }
}

void MyKIVOGame::playerShooting(const KIVO::SharedEventData& data) {
  const auto& key = static_cast<const KIVO::KeyEvent&>(*data);
  if (key.key == KIVO::KEYS::KEY_SPACE && key.action == KIVO::KEYS::KEY_PRESSED) {
    fireFromPlayer();
  }
}

void MyKIVOGame::fireFromPlayer() {
  if (last_shoot_dir[0] == 0 && last_shoot_dir[1] == 0) {
    return;
  }
  ShootingComponent* weapon = player.weaponComponent();
  SpriteComponent* body = player.spriteComponent();
  if (weapon == nullptr || body == nullptr || body->getSprite() == nullptr) {
    return;
  }
  const KIVO::Sprite& sprite = *body->getSprite();
  weapon->Fire(renderer.get(), sprite.xPos() + sprite.width() / 2,
               sprite.yPos() + sprite.height() / 2, last_shoot_dir[0], last_shoot_dir[1]);
}

void MyKIVOGame::playerControllerInput(KIVO::Input* input) {
  if (input == nullptr) {
    controller_connected = false;
    return;
  }
  const KIVO::GamePadData pad = input->getGamePad(0);
  if (!pad.is_connected) {
    if (controller_connected) {
      // A pad unplugged mid-stride would otherwise leave the player walking.
      player.moveHorizontal(0);
      player.moveVertical(0);
      last_shoot_dir[0] = 0;
      last_shoot_dir[1] = 0;
    }
    controller_connected = false;
    return;
  }
  controller_connected = true;

  // Raw deflection: movement is proportional to how far the stick is pushed.
  player.moveHorizontal(GamePadReader::axis(pad, 0));
  player.moveVertical(-GamePadReader::axis(pad, 1));

  const float aim_x = GamePadReader::axis(pad, 2);
  const float aim_y = GamePadReader::axis(pad, 3);
  last_shoot_dir[0] = aim_x < -STICK_DEAD_ZONE ? -1.0f : (aim_x > STICK_DEAD_ZONE ? 1.0f : 0.0f);
  last_shoot_dir[1] = aim_y < -STICK_DEAD_ZONE ? 1.0f : (aim_y > STICK_DEAD_ZONE ? -1.0f : 0.0f);

  ShootingComponent* weapon = player.weaponComponent();
  if (weapon != nullptr && !weapon->hasShot() &&
      (last_shoot_dir[0] != 0 || last_shoot_dir[1] != 0)) {
    // The weapon clears the flag after its shot delay, which limits the rate.
    weapon->hasShot(true);
    fireFromPlayer();
  }
}

void MyKIVOGame::update(const KIVO::GameTime& game_time) {
  const double frame_seconds = game_time.delta.count() / 1000.0;
  // The music plays on the mixer's own clock, so its restart follows the
  // real time, however long the frame.
  audio_manager.replayGameMusic(frame_seconds);
  if (scene_handler.inMenu()) {
    loadNextRoomImage();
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
  bool bought = false;
  switch (request) {
  case SceneManager::BUY_DAMAGE_POWERUP:
    if ((bought = player.addDamagePowerup())) {
      scene_handler.hideDamagePowerup();
    }
    break;
  case SceneManager::BUY_HEALTH_POWERUP:
    if ((bought = player.addHealthPowerup())) {
      scene_handler.hideHealthPowerup();
    }
    break;
  case SceneManager::BUY_MOVE_SPEED_POWERUP:
    if ((bought = player.addMoveSpeedPowerup())) {
      scene_handler.hideMoveSpeedPowerup();
    }
    break;
  case SceneManager::BUY_SHOT_SIZE_POWERUP:
    if ((bought = player.addShotSizePowerup())) {
      scene_handler.hideShotSizePowerup();
    }
    break;
  case SceneManager::BUY_SHOT_SPEED_POWERUP:
    if ((bought = player.addShotSpeedPowerup())) {
      scene_handler.hideShotSpeedPowerup();
    }
    break;
  default:
    break;
  }
  if (bought) {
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
    map.renderMiniMap(renderer.get());
    if (player.weaponComponent() != nullptr) {
      player.weaponComponent()->render(renderer.get());
    }
    player.render(renderer.get());
  }
  scene_handler.render(renderer.get(), floor, player.getCoins(), player.getHealth(),
                       player.getPowerups());
}
