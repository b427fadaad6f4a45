// A packed atlas: fifty small pictures, each a file of its own, packed at
// start-up into one texture, so that the fifty sprites showing them draw in
// one call. The grid is drawn in DEFERRED mode for a second, then in TEXTURE
// mode for a second, and so on; the draw calls it took are shown under it and
// written to the log the first time each mode draws it.
//
// data/Pictures/p00.png .. p49.png come with the example. Escape quits.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/OGLGame.h>
#include <Engine/TextureAtlas.h>

namespace {
constexpr int WIDTH = 640; // logical pixels
constexpr int HEIGHT = 400;
constexpr int PICTURES = 50;
constexpr int COLUMNS = 10;
constexpr float SCALE = 2.0f;
constexpr float CELL = 56.0f; // pixels from one picture to the next
constexpr float GRID_X = 44.0f;
constexpr float GRID_Y = 48.0f;
constexpr double MODE_SECONDS = 1.0;
const char* const ATLAS_NAME = "atlas/pictures";

std::string picturePath(int index) {
  char path[40];
  std::snprintf(path, sizeof path, "data/Pictures/p%02d.png", index);
  return path;
}

const char* modeName(KIVO::SpriteSortMode mode) {
  return mode == KIVO::TEXTURE ? "TEXTURE" : "DEFERRED";
}
} // namespace

class AtlasExample : public KIVO::OGLGame {
public:
  ~AtlasExample() override {
    if (inputs) {
      inputs->unregisterCallback(key_callback);
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO atlas";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    inputs->use_threads = false;
    key_callback = inputs->addCallbackFnc(KIVO::E_KEY, &AtlasExample::onKey, this);
    renderer->setClearColour(KIVO::Colour(0.1f, 0.1f, 0.12f));

    // Every picture is read and packed into one page, uploaded once.
    std::vector<std::string> paths;
    for (int i = 0; i < PICTURES; ++i) {
      paths.push_back(picturePath(i));
    }
    if (!atlas.pack(*renderer, ATLAS_NAME, paths)) {
      return false; // the reason is on the log
    }
    // Each sprite keeps its picture's own size and rectangle on the page.
    for (int i = 0; i < PICTURES; ++i) {
      sprites.push_back(renderer->createUniqueSprite());
      KIVO::Sprite& sprite = *sprites.back();
      if (!atlas.show(sprite, paths[static_cast<size_t>(i)])) {
        return false;
      }
      sprite.scale(SCALE);
      // Scaled from its top-left corner: centred in its cell.
      const float half = sprite.width() * SCALE / 2;
      sprite.xPos(GRID_X + CELL * static_cast<float>(i % COLUMNS) + CELL / 2 - half);
      sprite.yPos(GRID_Y + CELL * static_cast<float>(i / COLUMNS) + CELL / 2 - half);
    }
    KIVO::DebugPrinter() << "atlas: " << PICTURES << " pictures packed into one "
                         << atlas.pageWidth() << " x " << atlas.pageHeight() << " page"
                         << std::endl;
    return true;
  }

  void update(const KIVO::GameTime& time) override {
    clock += time.delta.count() / 1000.0; // milliseconds
    mode = static_cast<long long>(clock / MODE_SECONDS) % 2 == 0 ? KIVO::DEFERRED : KIVO::TEXTURE;
  }

  void render(const KIVO::GameTime&) override {
    // A panel behind the grid, drawn before the count starts.
    renderer->renderRectangle(GRID_X - 8, GRID_Y - 8, CELL * COLUMNS + 16,
                              CELL * (PICTURES / COLUMNS) + 16,
                              KIVO::Colour(KIVO::COLOURS::DARKSLATEGRAY));
    renderer->flush();
    const unsigned int before = renderer->drawCount();
    renderer->setSpriteMode(mode);
    for (const auto& sprite : sprites) {
      renderer->renderSprite(*sprite);
    }
    renderer->flush();
    const unsigned int draws = renderer->drawCount() - before;
    renderer->setSpriteMode(KIVO::DEFERRED);

    const std::string line = std::to_string(PICTURES) + " pictures in " + std::to_string(draws) +
                             (draws == 1 ? " draw call" : " draw calls") + " (" + modeName(mode) +
                             ")";
    renderer->drawText(line, GRID_X, GRID_Y + CELL * (PICTURES / COLUMNS) + 48, 1.0f,
                       KIVO::Colour(KIVO::COLOURS::WHITE));
    bool& reported = mode == KIVO::TEXTURE ? reported_texture : reported_deferred;
    if (!reported) {
      KIVO::DebugPrinter() << "atlas: " << line << std::endl;
      reported = true;
    }
  }

private:
  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->key == KIVO::KEYS::KEY_ESCAPE && key->action == KIVO::KEYS::KEY_RELEASED) {
      signalExit();
    }
  }

  KIVO::TextureAtlas atlas;
  std::vector<std::unique_ptr<KIVO::Sprite>> sprites;
  KIVO::SpriteSortMode mode = KIVO::DEFERRED;
  double clock = 0.0; // seconds
  bool reported_deferred = false;
  bool reported_texture = false;
  int key_callback = -1;
};

int main() {
  AtlasExample game;
  if (!game.init()) {
    return 1; // the reason is on the log
  }
  return game.run();
}
