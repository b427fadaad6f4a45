// Input through the event bus and the key state: keyboard, mouse and gamepad.
//
// Arrow keys walk the hero (read from the key state each frame), a left
// click puts him under the pointer, the scroll wheel resizes him, and a
// gamepad's left stick walks him too. The last event of each kind is written
// on screen. Escape quits. The window may be resized: the game area scales
// with it, letterboxed, and clicks still land in game coordinates. The
// program reads data/Characters/Orrin.png from the data folder beside it.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/OGLGame.h>

namespace {
constexpr int WIDTH = 480; // logical pixels
constexpr int HEIGHT = 320;
constexpr float SPEED = 160.0f;     // pixels per second
constexpr float STICK_DEAD = 0.25f; // stick travel ignored as noise
} // namespace

class InputExample : public KIVO::OGLGame {
public:
  ~InputExample() override {
    // Callbacks point at this object: remove them before it goes away.
    if (inputs) {
      for (int id : callbacks) {
        inputs->unregisterCallback(id);
      }
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO input";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    // Window events arrive during swapBuffers' event poll; without threads
    // the callbacks run right there, on the main thread, between frames.
    inputs->use_threads = false;
    // One callback per event type; each receives the shared event record.
    callbacks = {inputs->addCallbackFnc(KIVO::E_KEY, &InputExample::onKey, this),
                 inputs->addCallbackFnc(KIVO::E_MOUSE_CLICK, &InputExample::onClick, this),
                 inputs->addCallbackFnc(KIVO::E_MOUSE_MOVE, &InputExample::onMove, this),
                 inputs->addCallbackFnc(KIVO::E_MOUSE_SCROLL, &InputExample::onScroll, this),
                 inputs->addCallbackFnc(KIVO::E_GAMEPAD_STATUS, &InputExample::onPad, this)};
    renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::DARKSLATEGRAY));
    // Drag the window's border: the picture keeps its shape, with bars.
    renderer->resizable(true);
    renderer->scaleMode(KIVO::Renderer::LETTERBOX);

    hero = renderer->createUniqueSprite();
    if (!hero->loadTexture("data/Characters/Orrin.png")) {
      KIVO::DebugPrinter{} << "input: cannot load data/Characters/Orrin.png" << std::endl;
      return false;
    }
    hero->xPos((WIDTH - hero->width()) / 2);
    hero->yPos((HEIGHT - hero->height()) / 2);
    return true;
  }

  void update(const KIVO::GameTime& time) override {
    // Held keys are asked for; the loop keeps their state between frames.
    using namespace KIVO::KEYS;
    float dx = static_cast<float>(inputs->keyDown(KEY_RIGHT) - inputs->keyDown(KEY_LEFT));
    float dy = static_cast<float>(inputs->keyDown(KEY_DOWN) - inputs->keyDown(KEY_UP));
    // Gamepads are polled: the snapshot is valid until the next poll.
    const KIVO::GamePadData pad = inputs->getGamePad(0);
    if (pad.is_connected && pad.no_of_axis >= 2) {
      dx += std::abs(pad.axis[0]) > STICK_DEAD ? pad.axis[0] : 0.0f;
      dy += std::abs(pad.axis[1]) > STICK_DEAD ? pad.axis[1] : 0.0f;
    }
    const float step = SPEED * static_cast<float>(time.delta.count() / 1000.0);
    hero->xPos(std::clamp(hero->xPos() + dx * step, 0.0f, WIDTH - hero->width()));
    hero->yPos(std::clamp(hero->yPos() + dy * step, 0.0f, HEIGHT - hero->height()));
  }

  void render(const KIVO::GameTime&) override {
    renderer->renderSprite(*hero);
    const KIVO::Colour ink(KIVO::COLOURS::WHITE);
    renderer->drawText("key: " + last_key, 10, 24, 1.0f, ink);
    renderer->drawText("mouse: " + last_mouse, 10, 48, 1.0f, ink);
    renderer->drawText("gamepad: " + last_pad, 10, 72, 1.0f, ink);
  }

private:
  // The bus hands every callback the base record; the event type says which
  // record it really is.
  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    const bool held = key->action != KIVO::KEYS::KEY_RELEASED; // pressed or repeated
    if (key->key == KIVO::KEYS::KEY_ESCAPE && !held) {
      signalExit();
    }
    last_key = std::to_string(key->key) + (held ? " down" : " up");
  }

  void onClick(const KIVO::SharedEventData& data) {
    const auto* click = static_cast<const KIVO::ClickEvent*>(data.get());
    // Positions are in game coordinates, whatever the window's real size.
    if (click->button == KIVO::MOUSE::MOUSE_BTN1 && click->action == KIVO::MOUSE::BUTTON_PRESSED) {
      hero->xPos(static_cast<float>(click->xpos) - hero->width() / 2);
      hero->yPos(static_cast<float>(click->ypos) - hero->height() / 2);
    }
    last_mouse = "button " + std::to_string(click->button);
  }

  void onMove(const KIVO::SharedEventData& data) {
    const auto* move = static_cast<const KIVO::MoveEvent*>(data.get());
    last_mouse = std::to_string(static_cast<int>(move->xpos)) + ", " +
                 std::to_string(static_cast<int>(move->ypos));
  }

  void onScroll(const KIVO::SharedEventData& data) {
    const auto* scroll = static_cast<const KIVO::ScrollEvent*>(data.get());
    hero->scale(std::clamp(hero->scale() + 0.1f * static_cast<float>(scroll->yoffset), 0.5f, 3.0f));
  }

  void onPad(const KIVO::SharedEventData& data) {
    const auto* pad = static_cast<const KIVO::GamePadEvent*>(data.get());
    last_pad = std::to_string(pad->idx) + (pad->connected ? " connected" : " gone");
  }

  std::unique_ptr<KIVO::Sprite> hero;
  std::vector<int> callbacks;
  std::string last_key = "-", last_mouse = "-", last_pad = "none yet";
};

int main() {
  InputExample game;
  if (!game.init()) {
    return 1;
  }
  return game.run();
}
