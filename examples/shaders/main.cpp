// A pixel shader by name: one picture drawn plain and, beside it, through a
// shader built from a file.
//
// data/Shaders/monochrome.frag, from the data folder that comes with the
// example, draws a sprite in one colour: the picture's brightness times the
// uniform `tint`, which the program sets through the shader it finds by
// name. The picture is data/Characters/Orrin.png. Escape quits.

#include <any>
#include <memory>

#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/OGLGame.h>
#include <Engine/Shader.h>

namespace {
constexpr int WIDTH = 480; // logical pixels
constexpr int HEIGHT = 320;
constexpr float SCALE = 4.0f;
constexpr float LEFT_X = 60.0f; // the plain picture; the shaded one is mirrored about the middle
constexpr float TOP = 90.0f;
constexpr float LABEL_Y = 70.0f; // the labels' baseline
const char* const PICTURE = "data/Characters/Orrin.png";
const char* const SHADER_FILE = "data/Shaders/monochrome.frag";
constexpr KIVO::SHADER_LIB::Uniformv3f GOLD = {1.0f, 0.8f, 0.3f}; // red, green, blue
} // namespace

class ShadersExample : public KIVO::OGLGame {
public:
  ~ShadersExample() override {
    if (inputs) {
      inputs->unregisterCallback(key_callback);
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO shaders";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    inputs->use_threads = false;
    key_callback = inputs->addCallbackFnc(KIVO::E_KEY, &ShadersExample::onKey, this);
    renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::BLACK));
    // Pixel art scaled up stays sharp.
    renderer->textureFilter(KIVO::TextureFilter::NEAREST);

    plain = renderer->createUniqueSprite();
    shaded = renderer->createUniqueSprite();
    if (!plain->loadTexture(PICTURE) || !shaded->loadTexture(PICTURE)) {
      KIVO::DebugPrinter{} << "shaders: cannot load " << PICTURE << std::endl;
      return false;
    }
    for (KIVO::Sprite* sprite : {plain.get(), shaded.get()}) {
      sprite->width(sprite->width() * SCALE);
      sprite->height(sprite->height() * SCALE);
      sprite->yPos(TOP);
    }
    plain->xPos(LEFT_X);
    shaded->xPos(WIDTH - LEFT_X - shaded->width());

    // The shader is known by the name it is built under from here on. Its
    // uniforms live in the program: set once, they hold until set again.
    if (!renderer->loadShader("monochrome", SHADER_FILE)) {
      return false; // the reason is on the log
    }
    KIVO::SHADER_LIB::Shader* shader = renderer->findShader("monochrome");
    KIVO::ValueBase* tint = shader != nullptr ? shader->getUniform("tint") : nullptr;
    if (tint == nullptr) {
      KIVO::DebugPrinter{} << "shaders: " << SHADER_FILE << " has no uniform tint" << std::endl;
      return false;
    }
    // The value's type is the uniform's: a vec3 takes three floats.
    tint->set(std::any(GOLD));
    return true;
  }

  void update(const KIVO::GameTime&) override {}

  void render(const KIVO::GameTime&) override {
    renderer->renderSprite(*plain);
    // Sprites drawn from here on go through the shader, until the next
    // useShader; "default" is the engine's own program.
    renderer->useShader("monochrome");
    renderer->renderSprite(*shaded);
    renderer->useShader("default");
    // Text has a program of its own and is not shaded.
    const KIVO::Colour ink(KIVO::COLOURS::WHITE);
    renderer->drawText("plain", plain->xPos(), LABEL_Y, 1.0f, ink);
    renderer->drawText("monochrome", shaded->xPos(), LABEL_Y, 1.0f, ink);
  }

private:
  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->key == KIVO::KEYS::KEY_ESCAPE && key->action == KIVO::KEYS::KEY_RELEASED) {
      signalExit();
    }
  }

  std::unique_ptr<KIVO::Sprite> plain;
  std::unique_ptr<KIVO::Sprite> shaded;
  int key_callback = -1;
};

int main() {
  ShadersExample game;
  if (!game.init()) {
    return 1; // the reason is on the log
  }
  return game.run();
}
