// A minimap drawn once into a render target and shown every frame.
//
// The world (a 640 x 480 island of grass, a lake, woods, a road and a town,
// all shapes) fills the window. In the first frame the same world is drawn
// into a 160 x 120 render target through a camera that shrinks it to a
// quarter; from then on the minimap is one sprite in the top-right corner,
// with a yellow dot for the player on it. The arrow keys move the player
// (the yellow square). Escape quits.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <Engine/Camera2D.h>
#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/Drawing.h>
#include <Engine/OGLGame.h>

namespace {
constexpr int WIDTH = 640; // logical pixels
constexpr int HEIGHT = 480;
constexpr int MAP_W = WIDTH / 4; // the minimap: the world at a quarter
constexpr int MAP_H = HEIGHT / 4;
constexpr float MAP_X = WIDTH - MAP_W - 10.0f; // its place on screen
constexpr float MAP_Y = 10.0f;
constexpr float PLAYER = 12.0f; // pixels
constexpr float SPEED = 200.0f; // pixels per second

struct Wood {
  float x, y, radius;
};
constexpr Wood WOODS[] = {{420, 120, 40}, {470, 150, 30}, {80, 80, 45}, {560, 420, 35}};

// The world, all shapes. It only draws, so it takes the renderer's Drawing:
// the same calls land in the window or in the render target that is open.
void drawWorld(KIVO::Drawing& drawing) {
  drawing.renderRectangle(0, 0, WIDTH, HEIGHT, KIVO::Colour(0.35f, 0.65f, 0.3f));
  drawing.renderLine(0, 230, WIDTH, 290, 14, KIVO::Colour(0.55f, 0.4f, 0.25f));
  drawing.renderCircle(160, 340, 70, KIVO::Colour(0.1f, 0.3f, 0.85f));
  for (const Wood& wood : WOODS) {
    drawing.renderCircle(wood.x, wood.y, wood.radius, KIVO::Colour(0.1f, 0.35f, 0.15f));
  }
  for (int house = 0; house < 4; ++house) {
    drawing.renderRectangle(300.0f + 36 * house, 330, 28, 24, KIVO::Colour(0.8f, 0.2f, 0.15f));
  }
}
} // namespace

class RenderTargetExample : public KIVO::OGLGame {
public:
  ~RenderTargetExample() override {
    if (inputs) {
      inputs->unregisterCallback(key_callback);
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO render target";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    inputs->use_threads = false;
    key_callback = inputs->addCallbackFnc(KIVO::E_KEY, &RenderTargetExample::onKey, this);
    renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::BLACK));
    // The texture exists from here on (transparent); it is drawn into in
    // the first frame, when the renderer is drawing.
    minimap = renderer->createUniqueSprite();
    return renderer->createRenderTarget("minimap", MAP_W, MAP_H) && minimap->loadTexture("minimap");
  }

  void update(const KIVO::GameTime& time) override {
    using namespace KIVO::KEYS;
    const float step = SPEED * static_cast<float>(time.delta.count() / 1000.0);
    player_x += step * static_cast<float>(inputs->keyDown(KEY_RIGHT) - inputs->keyDown(KEY_LEFT));
    player_y += step * static_cast<float>(inputs->keyDown(KEY_DOWN) - inputs->keyDown(KEY_UP));
    player_x = std::min(std::max(player_x, 0.0f), WIDTH - PLAYER);
    player_y = std::min(std::max(player_y, 0.0f), HEIGHT - PLAYER);
  }

  void render(const KIVO::GameTime&) override {
    if (!map_drawn) {
      drawMinimap();
    }
    drawWorld(*renderer);
    renderer->renderRectangle(player_x, player_y, PLAYER, PLAYER, KIVO::Colour(1.0f, 0.9f, 0.0f));

    // The minimap: one sprite, framed, with the player's dot drawn over it.
    renderer->renderRectangleOutline(MAP_X - 2, MAP_Y - 2, MAP_W + 4, MAP_H + 4, 2.0f,
                                     KIVO::Colour(KIVO::COLOURS::WHITE));
    minimap->xPos(MAP_X);
    minimap->yPos(MAP_Y);
    renderer->renderSprite(*minimap);
    const float centre_x = player_x + PLAYER / 2;
    const float centre_y = player_y + PLAYER / 2;
    renderer->renderRectangle(MAP_X + centre_x / 4 - 2, MAP_Y + centre_y / 4 - 2, 4.0f, 4.0f,
                              KIVO::Colour(1.0f, 0.9f, 0.0f));
  }

private:
  // Drawn once: the same calls as the world itself, through a camera that
  // maps the whole world onto the target's 160 x 120 pixels.
  void drawMinimap() {
    KIVO::Camera2D shrink(MAP_W, MAP_H);
    shrink.position(WIDTH / 2.0f, HEIGHT / 2.0f);
    shrink.zoom(static_cast<float>(MAP_W) / WIDTH);
    if (!renderer->beginRenderTarget("minimap", KIVO::Colour(KIVO::COLOURS::BLACK), 1.0f)) {
      return;
    }
    renderer->beginCamera(shrink);
    drawWorld(*renderer);
    renderer->endCamera();
    renderer->endRenderTarget();
    map_drawn = true;
    KIVO::DebugPrinter{} << "render target: minimap drawn, " << MAP_W << " x " << MAP_H
                         << std::endl;
  }

  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->key == KIVO::KEYS::KEY_ESCAPE && key->action == KIVO::KEYS::KEY_RELEASED) {
      signalExit();
    }
  }

  std::unique_ptr<KIVO::Sprite> minimap;
  bool map_drawn = false;
  float player_x = 300.0f;
  float player_y = 150.0f;
  int key_callback = -1;
};

int main() {
  RenderTargetExample game;
  if (!game.init()) {
    return 1;
  }
  return game.run();
}
