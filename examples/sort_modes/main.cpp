// The five sort modes side by side, each column the same nine sprites, with
// the draw calls each mode needed written below it.
//
// Every column submits, in this order: three overlapping white squares
// tinted red, green and blue at depths 3, 2 and 1, then a row of coin,
// heart, crate, coin, heart, crate at depths 0.1, 0.2 and 0.3 by picture.
// A larger depth is further back: BACK_TO_FRONT paints red first and blue
// ends on top; FRONT_TO_BACK paints red last, over the others. Sorting by
// depth also groups the row by picture here, so both need few draws.
// The pictures come from the data folder beside the program (the example's
// own, a few of the game's pictures). Escape quits.

#include <memory>
#include <string>

#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/OGLGame.h>

namespace {
constexpr int WIDTH = 800; // logical pixels
constexpr int HEIGHT = 300;
constexpr int COLUMN = 160;     // pixels per mode
constexpr float SQUARE = 60.0f; // pixels
constexpr float ICON = 20.0f;   // pixels

struct Mode {
  KIVO::SpriteSortMode mode;
  const char* name;
};
// IMMEDIATE draws at once; DEFERRED merges neighbours that share a picture;
// the other three hold everything until the next flush and sort it.
constexpr Mode MODES[] = {{KIVO::IMMEDIATE, "IMMEDIATE"},
                          {KIVO::DEFERRED, "DEFERRED"},
                          {KIVO::TEXTURE, "TEXTURE"},
                          {KIVO::BACK_TO_FRONT, "BACK_TO_FRONT"},
                          {KIVO::FRONT_TO_BACK, "FRONT_TO_BACK"}};
constexpr int MODE_COUNT = 5;
const char* const ROW_PICTURES[] = {"data/Items/coin.png", "data/Items/heart.png",
                                    "data/Objects/crate2.png"};
} // namespace

class SortModes : public KIVO::OGLGame {
public:
  ~SortModes() override {
    if (inputs) {
      inputs->unregisterCallback(key_callback);
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO sort modes";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    inputs->use_threads = false;
    key_callback = inputs->addCallbackFnc(KIVO::E_KEY, &SortModes::onKey, this);
    renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::BLACK));

    square = load("data/white.png", SQUARE);
    for (int i = 0; i < 3; ++i) {
      row[i] = load(ROW_PICTURES[i], ICON);
    }
    return square && row[0] && row[1] && row[2];
  }

  void update(const KIVO::GameTime&) override {}

  void render(const KIVO::GameTime&) override {
    unsigned int draws[MODE_COUNT];
    for (int column = 0; column < MODE_COUNT; ++column) {
      // Switching flushes what the previous mode held, so the count starts
      // from everything drawn before this column.
      renderer->setSpriteMode(MODES[column].mode);
      const unsigned int before = renderer->drawCount();
      drawColumn(static_cast<float>(column * COLUMN));
      renderer->setSpriteMode(KIVO::DEFERRED); // draws what this mode held
      draws[column] = renderer->drawCount() - before;
    }
    for (int column = 0; column < MODE_COUNT; ++column) {
      const float x = column * COLUMN + 8.0f;
      renderer->drawText(MODES[column].name, x, 250, 0.8f, KIVO::Colour(KIVO::COLOURS::GREY));
      renderer->drawText(std::to_string(draws[column]) + " draws", x, 280, 1.0f,
                         KIVO::Colour(KIVO::COLOURS::YELLOWGREEN));
    }
    if (!reported) {
      // Once, for whoever reads the log (the suite checks these figures).
      KIVO::DebugPrinter log;
      log << "sort modes:";
      for (int column = 0; column < MODE_COUNT; ++column) {
        log << ' ' << MODES[column].name << ' ' << draws[column];
      }
      log << std::endl;
      reported = true;
    }
  }

private:
  std::unique_ptr<KIVO::Sprite> load(const char* file, float size) {
    auto sprite = renderer->createUniqueSprite();
    if (!sprite->loadTexture(file)) {
      KIVO::DebugPrinter{} << "sort modes: cannot load " << file << std::endl;
      return nullptr;
    }
    sprite->width(size);
    sprite->height(size);
    return sprite;
  }

  void drawColumn(float left) {
    const KIVO::Colour tints[] = {KIVO::Colour(1, 0, 0), KIVO::Colour(0, 1, 0),
                                  KIVO::Colour(0, 0, 1)};
    // One sprite object drawn many times: the batch copies what it needs
    // when the request is made, so changing it afterwards is safe.
    for (int i = 0; i < 3; ++i) {
      square->xPos(left + 20 + 25 * i);
      square->yPos(20.0f + 25 * i);
      square->colour(tints[i]);
      renderer->renderSprite(*square, 3.0f - i);
    }
    for (int i = 0; i < 6; ++i) {
      KIVO::Sprite& icon = *row[i % 3];
      icon.xPos(left + 10 + 24 * i);
      icon.yPos(180.0f);
      renderer->renderSprite(icon, 0.1f * (1 + i % 3));
    }
  }

  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->key == KIVO::KEYS::KEY_ESCAPE && key->action == KIVO::KEYS::KEY_RELEASED) {
      signalExit();
    }
  }

  std::unique_ptr<KIVO::Sprite> square;
  std::unique_ptr<KIVO::Sprite> row[3];
  bool reported = false;
  int key_callback = -1;
};

int main() {
  SortModes game;
  if (!game.init()) {
    return 1;
  }
  return game.run();
}
