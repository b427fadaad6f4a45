// A first sprite: load a picture, then move, turn and tint it.
//
// The engine reads pictures through its virtual file system, which mounts
// the folder "data" beside the program; this one draws
// data/Characters/Orrin.png, from the data folder that comes with the
// example. Escape quits.
//
// Run it with KIVO_HOT_RELOAD=1 and save a changed Orrin.png: both sprites
// show the new picture at once, without a restart.

#include <cmath>
#include <memory>

#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/OGLGame.h>

namespace {
constexpr int WIDTH = 480; // logical pixels; the window opens this big
constexpr int HEIGHT = 320;
constexpr float ORBIT_RADIUS = 90;  // pixels
constexpr float ORBIT_SPEED = 1.2f; // radians per second
constexpr float SPIN_SPEED = 2.0f;  // radians per second
const char* const PICTURE = "data/Characters/Orrin.png";
} // namespace

// A game is a KIVO::OGLGame with four steps filled in: init once, then
// update and render every frame until signalExit() or the window closes.
class FirstSprite : public KIVO::OGLGame {
public:
  ~FirstSprite() override {
    if (inputs) {
      inputs->unregisterCallback(key_callback);
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO first sprite";
    // Opens the window and creates the renderer and the input bus.
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    // Deliver input callbacks on this thread, during the frame's event poll.
    inputs->use_threads = false;
    key_callback = inputs->addCallbackFnc(KIVO::E_KEY, &FirstSprite::onKey, this);
    renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::MIDNIGHTBLUE));

    // Sprites come from the renderer; textures are shared through its cache,
    // so two sprites of one picture decode it once.
    walker = renderer->createUniqueSprite();
    statue = renderer->createUniqueSprite();
    if (!walker->loadTexture(PICTURE) || !statue->loadTexture(PICTURE)) {
      KIVO::DebugPrinter{} << "first sprite: cannot load " << PICTURE << std::endl;
      return false;
    }
    walker->scale(2.0f);
    // The statue stands still, twice as big, tinted red: the tint multiplies
    // every texel, so pure red keeps only the red channel.
    statue->scale(2.0f);
    statue->xPos(WIDTH - 100.0f);
    statue->yPos(HEIGHT / 2.0f - statue->height());
    statue->colour(KIVO::Colour(1.0f, 0.0f, 0.0f));
    return true;
  }

  void update(const KIVO::GameTime& time) override {
    // The engine counts milliseconds; work in seconds.
    const float seconds = static_cast<float>(time.elapsed.count()) / 1000.0f;
    const float angle = seconds * ORBIT_SPEED;
    // A sprite's position is its unrotated top-left corner.
    walker->xPos(150.0f + ORBIT_RADIUS * std::cos(angle) - walker->width() / 2);
    walker->yPos(HEIGHT / 2.0f + ORBIT_RADIUS * std::sin(angle) - walker->height() / 2);
    // Rotation turns the sprite about its centre, in radians.
    walker->rotationInRadians(seconds * SPIN_SPEED);
  }

  void render(const KIVO::GameTime&) override {
    // Requests are batched and drawn at the end of the frame.
    renderer->renderSprite(*statue);
    renderer->renderSprite(*walker);
  }

private:
  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->key == KIVO::KEYS::KEY_ESCAPE && key->action == KIVO::KEYS::KEY_RELEASED) {
      signalExit();
    }
  }

  std::unique_ptr<KIVO::Sprite> walker;
  std::unique_ptr<KIVO::Sprite> statue;
  int key_callback = -1;
};

int main() {
  FirstSprite game;
  if (!game.init()) {
    return 1; // the reason is on the log
  }
  return game.run();
}
