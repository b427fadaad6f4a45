// The calls a browser answers its own way: grey pictures (drawn as on the
// desktop, though WebGL 2 cannot swizzle them), the pad's named buttons
// (from the browser's standard layout) and screenshots (handed to the
// browser as downloads). Each answer is logged or drawn for the page's check.
#include <memory>

#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/Gamepad.h>
#include <Engine/Keys.h>
#include <Engine/OGLGame.h>

namespace {
constexpr int WIDTH = 320; // game pixels; the page makes them larger
constexpr int HEIGHT = 240;
constexpr float SIDE = 64;                            // the pictures' size, game pixels
const char* const GREY = "data/grey.png";             // one channel, 128
const char* const GREY_ALPHA = "data/grey_alpha.png"; // two: 200 at half opacity
} // namespace

class BrowserCalls : public KIVO::OGLGame {
public:
  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO browser calls";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    renderer->setClearColour(KIVO::Colour(0.0f, 0.0f, 200.0f / 255.0f));
    renderer->textureFilter(KIVO::TextureFilter::NEAREST);
    grey = renderer->createUniqueSprite();
    grey_alpha = renderer->createUniqueSprite();
    if (!grey->loadTexture(GREY) || !grey_alpha->loadTexture(GREY_ALPHA)) {
      KIVO::DebugPrinter{} << "browser calls: cannot load the grey pictures" << std::endl;
      return false;
    }
    grey->scale(SIDE / grey->width());
    grey_alpha->scale(SIDE / grey_alpha->width());
    grey->xPos(32);
    grey->yPos(32);
    grey_alpha->xPos(160);
    grey_alpha->yPos(32);
    return true;
  }

  void update(const KIVO::GameTime&) override {
    for (int button = 0; button <= KIVO::PAD::BUTTON_LAST; ++button) {
      if (inputs->padButtonPressed(button)) {
        KIVO::DebugPrinter{} << "browser calls: pad button " << button << " pressed" << std::endl;
      }
      if (inputs->padButtonReleased(button)) {
        KIVO::DebugPrinter{} << "browser calls: pad button " << button << " released" << std::endl;
      }
    }
    const KIVO::GamePadData pad = inputs->getGamePad(0);
    if (pad.is_connected != pad_seen) {
      pad_seen = pad.is_connected;
      KIVO::DebugPrinter{} << "browser calls: pad 0 " << (pad_seen ? "connected" : "gone") << ", "
                           << pad.no_of_axis << " axes, " << pad.no_of_buttons << " buttons"
                           << std::endl;
    }
    shot_due = shot_due || inputs->keyReleased(KIVO::KEYS::KEY_P);
  }

  void render(const KIVO::GameTime&) override {
    renderer->renderSprite(*grey);
    renderer->renderSprite(*grey_alpha);
    if (shot_due) {
      shot_due = false;
      KIVO::DebugPrinter{} << "browser calls: screenshot "
                           << (renderer->saveScreenshot() ? "taken" : "failed") << std::endl;
    }
  }

private:
  std::unique_ptr<KIVO::Sprite> grey;
  std::unique_ptr<KIVO::Sprite> grey_alpha;
  bool pad_seen = false;
  bool shot_due = false;
};

int main() {
  BrowserCalls game;
  if (!game.init()) {
    return 1;
  }
  return game.run();
}
