// Name entry: a text field the player types into.
//
// Typed characters (E_TEXT, after the keyboard layout and dead keys) go in at
// the caret; the arrows, Home and End move it and Backspace and Delete erase,
// always by whole characters, so an accented letter or a flag never splits.
// Enter accepts the name, Escape quits. Each change is written on the log.
#include <string>

#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/OGLGame.h>
#include <Engine/TextField.h>

namespace {
constexpr int WIDTH = 480; // logical pixels
constexpr int HEIGHT = 320;
constexpr std::size_t MAX_NAME = 16; // characters
// The field's box, and where its text starts inside it.
constexpr float BOX_X = 40;
constexpr float BOX_Y = 130;
constexpr float BOX_W = 400;
constexpr float BOX_H = 40;
constexpr float TEXT_X = BOX_X + 10;
constexpr float TEXT_SCALE = 1.0f;
constexpr float CARET_WIDTH = 2; // pixels
} // namespace

class NameEntryExample : public KIVO::OGLGame {
public:
  ~NameEntryExample() override {
    if (inputs) {
      inputs->unregisterCallback(key_callback);
      inputs->unregisterCallback(text_callback);
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO name entry";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    inputs->use_threads = false;
    key_callback = inputs->addCallbackFnc(KIVO::E_KEY, &NameEntryExample::onKey, this);
    text_callback = inputs->addCallbackFnc(KIVO::E_TEXT, &NameEntryExample::onText, this);
    renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::BLACK));
    return true;
  }

  void update(const KIVO::GameTime&) override {}

  void render(const KIVO::GameTime&) override {
    renderer->useFont("default");
    const KIVO::TextSize line = renderer->measureText("Ag", TEXT_SCALE);
    renderer->drawText("Your name:", BOX_X, BOX_Y - 12, 1.0f, KIVO::Colour(KIVO::COLOURS::GREY));
    renderer->renderRectangle(BOX_X, BOX_Y, BOX_W, BOX_H, KIVO::Colour(0.08f, 0.08f, 0.24f));
    renderer->renderRectangleOutline(BOX_X, BOX_Y, BOX_W, BOX_H, 2,
                                     KIVO::Colour(KIVO::COLOURS::LIGHTSTEELBLUE), 1.0f, 0.0f);
    // The text's box centred in the field's; drawText takes its baseline.
    const float top = BOX_Y + (BOX_H - line.height) / 2;
    renderer->drawText(name.text(), TEXT_X, top + line.baseline, TEXT_SCALE,
                       KIVO::Colour(KIVO::COLOURS::WHITE));
    // The caret stands after the text before it, measured as it is drawn.
    const float caret_x = TEXT_X + name.caretX(*renderer, "default", TEXT_SCALE);
    renderer->renderLine(caret_x, top, caret_x, top + line.height, CARET_WIDTH,
                         KIVO::Colour(KIVO::COLOURS::GOLD), 1.0f, 0.0f);
    if (!accepted.empty()) {
      renderer->drawText("Hello, " + accepted + "!", BOX_X, BOX_Y + BOX_H + 40, 1.0f,
                         KIVO::Colour(KIVO::COLOURS::YELLOWGREEN));
    }
  }

private:
  void onText(const KIVO::SharedEventData& data) {
    const auto* typed = static_cast<const KIVO::TextEvent*>(data.get());
    if (name.insert(*typed)) {
      report();
    }
  }

  void onKey(const KIVO::SharedEventData& data) {
    using namespace KIVO::KEYS;
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->key == KEY_ESCAPE && key->action == KEY_RELEASED) {
      signalExit();
      return;
    }
    // Held keys repeat, as they do in any text field.
    if (key->action != KEY_PRESSED && key->action != KEY_REPEATED) {
      return;
    }
    bool changed = false;
    switch (key->key) {
    case KEY_LEFT:
      changed = name.moveLeft();
      break;
    case KEY_RIGHT:
      changed = name.moveRight();
      break;
    case KEY_HOME:
      changed = name.moveHome();
      break;
    case KEY_END:
      changed = name.moveEnd();
      break;
    case KEY_BACKSPACE:
      changed = name.backspace();
      break;
    case KEY_DELETE:
      changed = name.deleteForward();
      break;
    case KEY_ENTER:
    case KEY_KP_ENTER:
      if (key->action == KEY_PRESSED) {
        accepted = name.text();
        KIVO::DebugPrinter{} << "name_entry: accepted " << accepted << std::endl;
      }
      break;
    default:
      break;
    }
    if (changed) {
      report();
    }
  }

  // One line per change, for whoever follows the field from outside.
  void report() const {
    KIVO::DebugPrinter{} << "name_entry: text " << name.text() << " caret " << name.caret()
                         << std::endl;
  }

  KIVO::TextField name{MAX_NAME};
  std::string accepted;
  int key_callback = -1;
  int text_callback = -1;
};

int main() {
  NameEntryExample game;
  if (!game.init()) {
    return 1;
  }
  return game.run();
}
