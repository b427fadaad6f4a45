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
constexpr int LOADED_SIZE = 40; // pixels
constexpr int TITLE_TOP = 135;  // logical pixels, top of the centred title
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

    // Font 0 is the built-in monospace font at 18 pixels; it is always there.
    // loadFont rasterises a file into an atlas once and returns its id.
    loaded_font = renderer->loadFont(font_file.c_str(), LOADED_SIZE);
    if (loaded_font < 0) {
      // Not fatal: the built-in font says what went wrong instead.
      KIVO::DebugPrinter{} << "text: cannot load the font " << font_file << std::endl;
    }
    return true;
  }

  void update(const KIVO::GameTime&) override {}

  void render(const KIVO::GameTime& time) override {
    // Text keeps the font last chosen, so choose one before each block.
    renderer->setFont(0);
    // (x, y) is the baseline of the first line, in logical pixels.
    renderer->renderText("Built-in font, default colour", 20, 40);
    renderer->renderText("Line height: " + std::to_string(renderer->getActiveFont().line_height) +
                             " px",
                         20, 70, 1.0f, KIVO::Colour(KIVO::COLOURS::GREY));
    // A newline starts the next line one line height lower.
    renderer->renderText("Seconds running:\n" + std::to_string(time.elapsed.count() / 1000), 20,
                         100, 1.0f, KIVO::Colour(KIVO::COLOURS::GREY));

    // measureText gives the box renderText fills, from the same advances:
    // centre the box, then draw at its first baseline.
    const std::string title = "Centred by measureText";
    const KIVO::TextSize size = renderer->measureText(title, 1.0f);
    const int title_x = static_cast<int>((WIDTH - size.width) / 2);
    const int title_y = static_cast<int>(TITLE_TOP + size.baseline);
    renderer->renderText(title, title_x, title_y, 1.0f, KIVO::Colour(KIVO::COLOURS::CYAN));
    // The last argument is the opacity: half, over the black clear.
    renderer->renderText("and half opaque", title_x, title_y + static_cast<int>(size.height), 1.0f,
                         KIVO::Colour(KIVO::COLOURS::CYAN), 0.0f, 0.5f);

    if (loaded_font < 0) {
      renderer->renderText("Could not load " + font_file, 20, 220, 1.0f,
                           KIVO::Colour(KIVO::COLOURS::RED));
      return;
    }
    renderer->setFont(loaded_font);
    renderer->renderText("Loaded font", 20, 220, 1.0f, KIVO::Colour(KIVO::COLOURS::ORANGE));
    // Scale enlarges the atlas glyphs; a bigger atlas looks sharper.
    renderer->renderText("scaled 0.5", 20, 280, 0.5f, KIVO::Colour(KIVO::COLOURS::ORANGE));
  }

private:
  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->key == KIVO::KEYS::KEY_ESCAPE && key->action == KIVO::KEYS::KEY_RELEASED) {
      signalExit();
    }
  }

  std::string font_file;
  int loaded_font = -1;
  int key_callback = -1;
};

int main(int argc, char** argv) {
  TextExample game(argc > 1 ? argv[1] : DEFAULT_FONT);
  if (!game.init()) {
    return 1;
  }
  return game.run();
}
