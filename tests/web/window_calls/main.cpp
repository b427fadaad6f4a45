// The window calls a browser answers differently: full screen is refused
// (the game fills the page instead), the title goes to the page.
#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/OGLGame.h>

class WindowCalls : public KIVO::OGLGame {
public:
  bool init() override {
    game_width = 320;
    game_height = 200;
    game_name = "KIVO web window";
    if (!initAPI(KIVO::Renderer::FULLSCREEN)) {
      return false;
    }
    renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::RED));
    return true;
  }

  void update(const KIVO::GameTime&) override {
    if (!asked) {
      asked = true;
      renderer->setWindowedMode(KIVO::Renderer::BORDERLESS);
      KIVO::DebugPrinter{} << "window calls: mode "
                           << static_cast<int>(renderer->getWindowMode()) << std::endl;
    }
  }

  void render(const KIVO::GameTime&) override {}

private:
  bool asked = false;
};

int main() {
  WindowCalls game;
  if (!game.init()) {
    return 1;
  }
  return game.run();
}
