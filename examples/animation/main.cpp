// A sprite sheet and frame animation: a figure walks back and forth through
// the four frames its sheet file tags "walk", and the same frame is shown
// close up beside it, with the frame number and the cycles walked.
//
// data/Sheets/walker.json, from the data folder that comes with the example,
// names the frames of data/Sheets/walker.png and how long each shows. The
// game steps with a constant FixedStep, so the walk shows the same frames at
// any frame rate. Escape quits.

#include <memory>
#include <string>

#include <Engine/Animation.h>
#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/FixedStep.h>
#include <Engine/OGLGame.h>
#include <Engine/SpriteSheet.h>

namespace {
constexpr int WIDTH = 480; // logical pixels
constexpr int HEIGHT = 320;
constexpr float WALK_SCALE = 2.0f;
constexpr float WALK_Y = 200.0f;
constexpr float WALK_LEFT = 16.0f; // the walk turns at these x
constexpr float WALK_RIGHT = 256.0f;
constexpr float WALK_SPEED = 60.0f; // pixels per second
constexpr float GROUND_Y = 296.0f;  // under the walker's feet
constexpr float CLOSE_SCALE = 4.0f;
constexpr float CLOSE_X = 336.0f;
constexpr float CLOSE_Y = 64.0f;
constexpr double STEP = 1.0 / 60.0; // seconds
const char* const SHEET_FILE = "data/Sheets/walker.json";
} // namespace

class AnimationExample : public KIVO::OGLGame {
public:
  ~AnimationExample() override {
    if (inputs) {
      inputs->unregisterCallback(key_callback);
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO animation";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    inputs->use_threads = false;
    key_callback = inputs->addCallbackFnc(KIVO::E_KEY, &AnimationExample::onKey, this);
    renderer->setClearColour(KIVO::Colour(0.15f, 0.2f, 0.25f));
    // Pixel art scaled up stays sharp.
    renderer->textureFilter(KIVO::TextureFilter::NEAREST);

    // The sheet file names the picture, its frames and the tag "walk".
    if (!sheet.load(SHEET_FILE)) {
      return false; // the reason is on the log
    }
    walker = renderer->createUniqueSprite();
    close_up = renderer->createUniqueSprite();
    // show() gives a sprite the sheet's picture and one frame of it.
    if (!sheet.show(*walker, 0) || !sheet.show(*close_up, 0)) {
      return false;
    }
    walker->scale(WALK_SCALE);
    walker->xPos(WALK_LEFT);
    walker->yPos(WALK_Y);
    close_up->scale(CLOSE_SCALE);
    close_up->xPos(CLOSE_X);
    close_up->yPos(CLOSE_Y);

    animator.sheet(sheet);
    return animator.play(sheet.clip("walk"));
  }

  void update(const KIVO::GameTime& time) override {
    steps.beginFrame(time);
    while (steps.nextStep()) {
      step(steps.step());
    }
  }

  void render(const KIVO::GameTime&) override {
    // apply() changes only the frame shown: the sprites keep their place and scale.
    animator.apply(*walker);
    animator.apply(*close_up);
    renderer->renderRectangle(0, GROUND_Y, WALK_RIGHT + 80.0f, 4.0f,
                              KIVO::Colour(KIVO::COLOURS::DIMGREY));
    renderer->renderSprite(*walker);
    renderer->renderSprite(*close_up);
    renderer->drawText("frame " + std::to_string(animator.frameIndex() + 1) + " of " +
                           std::to_string(sheet.frameCount()),
                       16, 28);
    renderer->drawText("cycles walked: " + std::to_string(animator.endings()), 16, 52);
  }

private:
  // One step of the simulation: walk, turn at either end, and move the clip on.
  void step(double seconds) {
    float x = walker->xPos() + heading * WALK_SPEED * static_cast<float>(seconds);
    if (x > WALK_RIGHT || x < WALK_LEFT) {
      x = x > WALK_RIGHT ? WALK_RIGHT : WALK_LEFT;
      heading = -heading;
      // The sheet's frames face right; walking left mirrors them.
      walker->setFlipFlags(heading < 0 ? KIVO::Sprite::FLIP_X : KIVO::Sprite::NORMAL);
    }
    walker->xPos(x);
    animator.update(seconds);
  }

  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->key == KIVO::KEYS::KEY_ESCAPE && key->action == KIVO::KEYS::KEY_RELEASED) {
      signalExit();
    }
  }

  KIVO::SpriteSheet sheet;
  KIVO::Animator animator;
  KIVO::FixedStep steps = KIVO::FixedStep::constant(STEP);
  std::unique_ptr<KIVO::Sprite> walker;
  std::unique_ptr<KIVO::Sprite> close_up;
  float heading = 1.0f; // +1 right, -1 left
  int key_callback = -1;
};

int main() {
  AnimationExample game;
  if (!game.init()) {
    return 1; // the reason is on the log
  }
  return game.run();
}
