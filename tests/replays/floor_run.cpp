// floor_run: plays the shipped game headless, with a scripted player, and
// records the run for the game tests: the main menu, the shop (a card tried
// without the coins for it, then back), the start countdown, the first floor
// fought room by room to the staircase, and the next floor's first room.
//
// The game is the real one (the game's libraries, its own init, update and
// drawing) in the engine's frame loop, with steady 60 frames a second. Each
// frame, once drawn and polled, the player decides from the game's state
// what to press and sends it as device events, where the window's event
// poll sends its own: the recording writes them down as it would a
// player's, and the unmodified game replays the file frame for frame.
//
//   floor_run <recording> <frames file> [<frame limit>]
//
// Exit status 0: the run reached the next floor; the recording is written
// and <frames file> names the frames worth a golden picture, one
// "<what> <frame>" a line (the last frame, the next floor, goes without
// saying). 1: the run did not get there (died, stuck, over
// the limit, could not start); the recording is of no use. The floors come
// from a fresh seed each time: tests/replays/record.sh tries a few runs.
#include <cmath>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <Engine/InputEvents.h>
#include <Engine/Keys.h>
#include <Engine/Mouse.h>

#include "Components/SpriteComponent.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Item.h"
#include "game.h"
#include "map/Map.h"
#include "support/RouteToExit.h"

namespace {

using namespace KIVO::KEYS;

constexpr double FRAME_RATE = 60.0;
constexpr std::uint32_t DEFAULT_FRAME_LIMIT = 4000; // a minute of play and the menus

// Screen places, in game pixels (the menus' buttons and cards).
struct Place {
  double x;
  double y;
};
constexpr Place MENU_REST = {528.0, 160.0};
constexpr Place SHOP_BUTTON = {528.0, 359.0};
constexpr Place START_BUTTON = {528.0, 284.0};
constexpr Place DAMAGE_CARD = {138.0, 350.0};
constexpr Place BACK_BUTTON = {528.0, 594.0};

constexpr float ROOM_CENTRE_X = 528.0f;
constexpr float ROOM_CENTRE_Y = 336.0f;

float sign(float value, float dead_zone) {
  return value > dead_zone ? 1.0f : value < -dead_zone ? -1.0f : 0.0f;
}

struct Centre {
  float x = 0.0f;
  float y = 0.0f;
};

Centre centreOf(KIVO::Sprite* sprite) {
  return {sprite->xPos() + sprite->width() / 2, sprite->yPos() + sprite->height() / 2};
}

// The game with a player at its keyboard and mouse who is a script.
class FloorRun : public MyKIVOGame {
public:
  explicit FloorRun(std::uint32_t frame_limit) : frame_limit(frame_limit) {}

  // The frame is drawn and the devices polled: what the player does now
  // reaches the game where a real player's input would, before the next frame.
  void endFrame() override {
    MyKIVOGame::endFrame();
    if (inputs) {
      act();
    }
  }

  bool reachedNextFloor() const { return reached; }
  std::uint32_t shopFrame() const { return shop_frame; }
  std::uint32_t fightFrame() const { return fight_frame; }
  std::uint32_t floorScreenFrame() const { return floor_screen_frame; }
  const std::string& outcome() const { return why; }

private:
  enum Stage { TO_SHOP, IN_SHOP, TO_START, COUNTDOWN, FLOOR, FLOOR_SCREEN, NEXT_FLOOR, DONE };

  void act() {
    const std::uint32_t frame = frameNumber();
    if (release_click_at != 0 && frame >= release_click_at) {
      button(KIVO::MOUSE::BUTTON_RELEASED);
      release_click_at = 0;
    }
    if (stage != DONE && frame >= frame_limit) {
      finish("the frame limit came first");
      return;
    }
    if (stage == FLOOR && sceneManager().screenOpen() == SceneManager::GAME_OVER) {
      finish("the player died");
      return;
    }
    switch (stage) {
    case TO_SHOP:
      if (frame == 30) {
        glide(SHOP_BUTTON, 40);
      } else if (frame == 75) {
        click();
      } else if (frame > 75 && sceneManager().screenOpen() == SceneManager::SHOP) {
        shop_frame = frame + 60;
        stage = IN_SHOP;
        stage_frame = frame;
      }
      gliding();
      break;
    case IN_SHOP:
      shop(frame - stage_frame);
      gliding();
      break;
    case TO_START:
      if (frame - stage_frame == 20) {
        glide(START_BUTTON, 30);
      } else if (frame - stage_frame == 60) {
        click();
      } else if (sceneManager().inStartCountdown()) {
        stage = COUNTDOWN;
      }
      gliding();
      break;
    case COUNTDOWN:
      gliding();
      if (!sceneManager().inMenu()) {
        stage = FLOOR;
        stage_frame = frame;
      }
      break;
    case FLOOR:
      if (floorsLeft() < 3) {
        steer(0.0f, 0.0f);
        stage = FLOOR_SCREEN;
        floor_screen_frame = frame + 30;
        break;
      }
      play();
      break;
    case FLOOR_SCREEN:
      if (!gamePaused()) {
        stage = NEXT_FLOOR;
        stage_frame = frame;
        next_floor_frame = frame + 45;
      }
      break;
    case NEXT_FLOOR:
      if (frame >= next_floor_frame) {
        why = "the next floor was reached";
        reached = true;
        stage = DONE;
        key(KEY_ESCAPE, KEY_PRESSED);
      }
      break;
    case DONE:
      break;
    }
  }

  void finish(const std::string& reason) {
    why = reason;
    stage = DONE;
    steer(0.0f, 0.0f);
    key(KEY_ESCAPE, KEY_PRESSED);
  }

  // The shop, `since` frames after it opened: a look along the cards, a
  // click on one the coins do not reach (refused), then back.
  void shop(std::uint32_t since) {
    if (since == 20) {
      glide(DAMAGE_CARD, 30);
    } else if (since == 70) {
      click();
    } else if (since == 110) {
      glide(BACK_BUTTON, 30);
    } else if (since == 150) {
      click();
    } else if (since > 150 && sceneManager().screenOpen() == SceneManager::MAIN_MENU) {
      stage = TO_START;
      stage_frame = frameNumber();
    }
  }

  // The mouse, moved in steps over the next `frames` frames, as a hand does.
  void glide(Place to, int frames) {
    glide_from = cursor;
    glide_to = to;
    glide_frames = frames;
    glide_step = 0;
  }
  void gliding() {
    if (glide_step >= glide_frames) {
      return;
    }
    ++glide_step;
    const double t = static_cast<double>(glide_step) / glide_frames;
    cursor.x = std::round(glide_from.x + (glide_to.x - glide_from.x) * t);
    cursor.y = std::round(glide_from.y + (glide_to.y - glide_from.y) * t);
    auto move = std::make_shared<KIVO::MoveEvent>();
    move->xpos = cursor.x;
    move->ypos = cursor.y;
    inputs->deviceEvent(KIVO::E_MOUSE_MOVE, move);
  }
  // A press now and its release two frames later.
  void click() {
    button(KIVO::MOUSE::BUTTON_PRESSED);
    release_click_at = frameNumber() + 2;
  }
  void button(int action) {
    auto event = std::make_shared<KIVO::ClickEvent>();
    event->button = KIVO::MOUSE::MOUSE_BTN1;
    event->action = action;
    event->mods = 0;
    event->xpos = cursor.x;
    event->ypos = cursor.y;
    inputs->deviceEvent(KIVO::E_MOUSE_CLICK, event);
  }

  void key(int code, int action) {
    auto event = std::make_shared<KIVO::KeyEvent>();
    event->key = code;
    event->scancode = 0;
    event->action = action;
    event->mods = 0;
    inputs->deviceEvent(KIVO::E_KEY, event);
  }

  // Holds the arrow keys that walk in (x, y), each -1, 0 or 1. A key of a
  // pair is let go before the other goes down: letting go of either stops
  // the axis.
  void steer(float x, float y) {
    axis(held_x, x, KEY_LEFT, KEY_RIGHT);
    axis(held_y, y, KEY_UP, KEY_DOWN);
  }
  void axis(float& held, float wanted, int negative, int positive) {
    if (held == wanted) {
      return;
    }
    if (held != 0.0f) {
      key(held < 0 ? negative : positive, KEY_RELEASED);
    }
    if (wanted != 0.0f) {
      key(wanted < 0 ? negative : positive, KEY_PRESSED);
    }
    held = wanted;
  }

  // One shot in (x, y): the arrows aim, so they are let go, the aim's keys
  // tapped around Space, and the walk's keys held again, all in one poll.
  void shoot(float x, float y) {
    if ((x == 0.0f && y == 0.0f) || frameNumber() < next_shot) {
      return;
    }
    const float walk_x = held_x;
    const float walk_y = held_y;
    steer(0.0f, 0.0f);
    steer(x, y);
    key(KEY_SPACE, KEY_PRESSED);
    key(KEY_SPACE, KEY_RELEASED);
    steer(0.0f, 0.0f);
    steer(walk_x, walk_y);
    next_shot = frameNumber() + SHOT_FRAMES;
  }

  // A frame of the floor: fight while the room holds enemies, else walk on
  // towards the exit and onto the staircase.
  void play() {
    KIVO::Sprite* me = spriteOf(&getPlayer());
    if (me == nullptr) {
      finish("the player has no sprite");
      return;
    }
    const Centre at = centreOf(me);
    float move_x = 0.0f;
    float move_y = 0.0f;
    const std::vector<GameObject*> enemies = getMap().getEnemies(false);
    if (!enemies.empty()) {
      fight(enemies, at, move_x, move_y);
    } else {
      walk(at, move_x, move_y);
    }
    unstick(me, at, move_x, move_y);
    steer(move_x, move_y);
  }

  void fight(const std::vector<GameObject*>& enemies, Centre at, float& move_x, float& move_y) {
    bool found = false;
    Centre target;
    float best = 1e9f;
    for (GameObject* enemy : enemies) {
      KIVO::Sprite* sprite = spriteOf(enemy);
      if (sprite == nullptr) {
        continue;
      }
      const Centre c = centreOf(sprite);
      const float distance = std::hypot(c.x - at.x, c.y - at.y);
      if (distance < best) {
        best = distance;
        target = c;
        found = true;
      }
    }
    if (!found) {
      return;
    }
    // Line up across the room from the target, at a shooting distance.
    const float dx = target.x - at.x;
    const float dy = target.y - at.y;
    move_y = sign(dy, 6.0f);
    if (std::fabs(dx) < 160.0f) {
      move_x = -sign(dx, 0.0f);
      if (move_x == 0.0f) {
        move_x = at.x < ROOM_CENTRE_X ? 1.0f : -1.0f;
      }
    } else if (std::fabs(dx) > 300.0f) {
      move_x = sign(dx, 0.0f);
    }
    const std::uint32_t shot_before = next_shot;
    if (std::fabs(dy) < 22.0f) {
      shoot(sign(dx, 0.0f), 0.0f);
    } else if (std::fabs(dx) < 22.0f) {
      shoot(0.0f, sign(dy, 0.0f));
    } else if (std::fabs(std::fabs(dx) - std::fabs(dy)) < 20.0f) {
      shoot(sign(dx, 0.0f), sign(dy, 0.0f));
    }
    // The picture of a fight: the second shot at an enemy on its way, the
    // first still in flight, with the enemies well alive.
    if (next_shot != shot_before && ++shots_at_enemies == 2 && fight_frame == 0) {
      fight_frame = frameNumber() + 6;
    }
  }

  void walk(Centre at, float& move_x, float& move_y) {
    const int here = getMap().currentRoomId();
    const int next = nextRoom();
    if (next < 0) {
      for (Item* item : getMap().getCurrentRoom()->getItems()) {
        KIVO::Sprite* stairs = spriteOf(item);
        if (item->itemType() == Item::STAIRCASE && stairs != nullptr) {
          const Centre c = centreOf(stairs);
          move_x = sign(c.x - at.x, 3.0f);
          move_y = sign(c.y - at.y, 3.0f);
        }
      }
      return;
    }
    // Line up with the door gap's middle, then through it.
    if (next == here - GRID_SIZE || next == here + GRID_SIZE) {
      move_x = sign(ROOM_CENTRE_X - at.x, 3.0f);
      if (move_x == 0.0f) {
        move_y = next < here ? -1.0f : 1.0f;
      }
    } else {
      move_y = sign(ROOM_CENTRE_Y - at.y, 3.0f);
      if (move_y == 0.0f) {
        move_x = next < here ? -1.0f : 1.0f;
      }
    }
  }

  // Blocked (a crate, usually): shoot at it and step aside for a while.
  void unstick(KIVO::Sprite* me, Centre at, float& move_x, float& move_y) {
    const float moved = std::fabs(me->xPos() - last_x) + std::fabs(me->yPos() - last_y);
    const bool walking = held_x != 0.0f || held_y != 0.0f;
    stuck_frames = walking && moved < 0.5f ? stuck_frames + 1 : 0;
    last_x = me->xPos();
    last_y = me->yPos();
    if (stuck_frames > 10) {
      shootNearestCrate(at);
      sidestep = 30;
      ++sidesteps;
      sidestep_x = move_y != 0.0f ? (sidesteps % 2 ? 1.0f : -1.0f) : 0.0f;
      sidestep_y = move_x != 0.0f ? (sidesteps % 2 ? 1.0f : -1.0f) : 0.0f;
      stuck_frames = 0;
    }
    if (sidestep > 0) {
      --sidestep;
      move_x = sidestep_x != 0.0f ? sidestep_x : move_x;
      move_y = sidestep_y != 0.0f ? sidestep_y : move_y;
    }
  }

  void shootNearestCrate(Centre at) {
    float best = 1e9f;
    float dir_x = 0.0f;
    float dir_y = 0.0f;
    for (InteractableObjects* crate : getMap().getCurrentRoom()->getObjectsInRoom()) {
      KIVO::Sprite* sprite = spriteOf(crate);
      if (sprite == nullptr) {
        continue;
      }
      const Centre c = centreOf(sprite);
      const float distance = std::hypot(c.x - at.x, c.y - at.y);
      if (distance < best) {
        best = distance;
        dir_x = sign(c.x - at.x, 16.0f);
        dir_y = sign(c.y - at.y, 16.0f);
      }
    }
    shoot(dir_x, dir_y);
  }

  int nextRoom() { return kivotest::nextRoomToExit(getMap()); }

  static constexpr std::uint32_t SHOT_FRAMES = 12; // a fifth of a second between shots

  std::uint32_t frame_limit;
  Stage stage = TO_SHOP;
  std::uint32_t stage_frame = 0;
  std::string why = "the run did not end";
  Place cursor = MENU_REST;
  Place glide_from = MENU_REST;
  Place glide_to = MENU_REST;
  int glide_frames = 0;
  int glide_step = 0;
  std::uint32_t release_click_at = 0;
  float held_x = 0.0f;
  float held_y = 0.0f;
  std::uint32_t next_shot = 0;
  int shots_at_enemies = 0;
  float last_x = 0.0f;
  float last_y = 0.0f;
  int stuck_frames = 0;
  int sidestep = 0;
  int sidesteps = 0;
  float sidestep_x = 0.0f;
  float sidestep_y = 0.0f;
  std::uint32_t shop_frame = 0;
  std::uint32_t fight_frame = 0;
  std::uint32_t floor_screen_frame = 0;
  std::uint32_t next_floor_frame = 0;
  bool reached = false;
};

} // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: floor_run <recording> <frames file> [<frame limit>]\n";
    return 2;
  }
  const std::string recording = argv[1];
  const std::string frames_file = argv[2];
  const std::uint32_t limit = argc == 4
                                  ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10))
                                  : DEFAULT_FRAME_LIMIT;
  // No sound device is needed, as in the game tests' replays.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  unsetenv("KIVO_REPLAY");
  unsetenv("KIVO_RECORD");

  FloorRun game(limit);
  game.useHeadless(true);
  game.steadyFrameRate(FRAME_RATE);
  if (!game.record(recording) || !game.init()) {
    std::cerr << "floor_run: the game could not start\n";
    return 1;
  }
  game.run();
  std::cout << "floor_run: " << game.outcome() << " at frame " << game.frameNumber() << "\n";
  if (!game.reachedNextFloor()) {
    return 1;
  }
  std::ofstream out(frames_file);
  out << "menu 30\n"
      << "shop " << game.shopFrame() << "\n"
      << "fight " << game.fightFrame() << "\n"
      << "floor_screen " << game.floorScreenFrame() << "\n";
  return out ? 0 : 1;
}
