// Text: the built-in font, and a font file loaded at run time.
//
// Usage: kivo_example_text [font file]
// Any font FreeType reads will do; without an argument the bold Hermit from
// the fonts-hermit package is loaded. Escape quits.

#include <string>

#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/OGLGame.h>

namespace {
constexpr int WIDTH = 480; // logical pixels
constexpr int HEIGHT = 320;
constexpr int LOADED_SIZE = 40;  // pixels
constexpr float TITLE_TOP = 135; // logical pixels, top of the centred title
const char* const DEFAULT_FONT = "/usr/share/fonts/truetype/hermit/Hermit-bold.otf";
} // namespace

class TextExample : public KIVO::OGLGame {
public:
  explicit TextExample(std::string font_file) : font_file(std::move(font_file)) {}
  ~TextExample() override {
    if (inputs) {
      inputs->unregisterCallback(key_callback);
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO text";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    inputs->use_threads = false;
    key_callback = inputs->addCallbackFnc(KIVO::E_KEY, &TextExample::onKey, this);
    renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::BLACK));

    // "default" is the built-in monospace font at 18 pixels; it is always
    // there. loadFont rasterises a file into an atlas once, under a name.
    font_loaded = renderer->loadFont("title", font_file, LOADED_SIZE);
    if (!font_loaded) {
      // Not fatal: the built-in font says what went wrong instead.
      KIVO::DebugPrinter{} << "text: cannot load the font " << font_file << std::endl;
    }
    return true;
  }

  void update(const KIVO::GameTime&) override {}

  void render(const KIVO::GameTime& time) override {
    // Text keeps the font last chosen, so choose one before each block.
    renderer->useFont("default");
    // (x, y) is the baseline of the first line, in logical pixels.
    renderer->drawText("Built-in font, default colour", 20, 40);
    const KIVO::Colour grey(KIVO::COLOURS::GREY);
    renderer->drawText("Line height: " + std::to_string(renderer->getActiveFont().line_height) +
                           " px",
                       20, 70, 1.0f, grey);
    // A newline starts the next line one line height lower.
    renderer->drawText("Seconds running:\n" + std::to_string(time.elapsed.count() / 1000), 20, 100,
                       1.0f, grey);

    // measureText gives the box drawText fills, from the same advances:
    // centre the box, then draw at its first baseline.
    const std::string title = "Centred by measureText";
    const KIVO::TextSize size = renderer->measureText(title, 1.0f, "default");
    const float title_x = (WIDTH - size.width) / 2;
    const float title_y = TITLE_TOP + size.baseline;
    const KIVO::Colour cyan(KIVO::COLOURS::CYAN);
    renderer->drawText(title, title_x, title_y, 1.0f, cyan);
    // After the colour comes the opacity: half, over the black clear.
    renderer->drawText("and half opaque", title_x, title_y + size.height, 1.0f, cyan, 0.5f);

    if (!font_loaded) {
      renderer->drawText("Could not load " + font_file, 20, 220, 1.0f,
                         KIVO::Colour(KIVO::COLOURS::RED));
      return;
    }
    renderer->useFont("title");
    const KIVO::Colour orange(KIVO::COLOURS::ORANGE);
    renderer->drawText("Loaded font", 20, 220, 1.0f, orange);
    // Scale enlarges the atlas glyphs; a bigger atlas looks sharper.
    renderer->drawText("scaled 0.5", 20, 280, 0.5f, orange);
  }

private:
  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->key == KIVO::KEYS::KEY_ESCAPE && key->action == KIVO::KEYS::KEY_RELEASED) {
      signalExit();
    }
  }

  std::string font_file;
  bool font_loaded = false;
  int key_callback = -1;
};

int main(int argc, char** argv) {
  TextExample game(argc > 1 ? argv[1] : DEFAULT_FONT);
  if (!game.init()) {
    return 1;
  }
  return game.run();
}
