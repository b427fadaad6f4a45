// A world larger than the window, seen through a 2-D camera: a field of
// 64 x 64 tiles (one texture made in code, tinted in a checker) with a red
// landmark in the middle, and a HUD over it that the camera does not move.
//
// Arrow keys move the camera, Z and X (or the mouse wheel) zoom in and out,
// Q and E turn the view. The HUD shows where the camera is and which world
// point the mouse is over (Camera2D::screenToWorld). Escape quits.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <Engine/Camera2D.h>
#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/OGLGame.h>

namespace {
constexpr int WIDTH = 640; // logical pixels
constexpr int HEIGHT = 480;
constexpr int TILE = 64;  // world pixels
constexpr int TILES = 40; // a side: the world is 2560 x 2560
constexpr float WORLD = TILE * TILES;
constexpr float SPEED = 240.0f;    // screen pixels per second
constexpr float TURN = 1.0f;       // radians per second
constexpr float ZOOM_STEP = 1.25f; // per key press or wheel notch
constexpr float LANDMARK = 32.0f;  // world pixels
} // namespace

class CameraExample : public KIVO::OGLGame {
public:
  ~CameraExample() override {
    if (inputs) {
      for (int id : callbacks) {
        inputs->unregisterCallback(id);
      }
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO camera";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    inputs->use_threads = false;
    callbacks = {inputs->addCallbackFnc(KIVO::E_KEY, &CameraExample::onKey, this),
                 inputs->addCallbackFnc(KIVO::E_MOUSE_SCROLL, &CameraExample::onScroll, this)};
    renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::BLACK));

    // One tile made in code: light grey with a darker two-pixel edge, so the
    // grid shows; the checker comes from tinting it.
    std::vector<unsigned char> pixels(TILE * TILE * 4);
    for (int y = 0; y < TILE; ++y) {
      for (int x = 0; x < TILE; ++x) {
        const bool edge = x < 2 || y < 2;
        unsigned char* p = &pixels[(y * TILE + x) * 4];
        p[0] = p[1] = p[2] = edge ? 150 : 220;
        p[3] = 255;
      }
    }
    tile = renderer->createUniqueSprite();
    if (!renderer->createTexture("generated/tile", pixels.data(),
                                 static_cast<long long>(pixels.size()), TILE, TILE) ||
        !tile->loadTexture("generated/tile")) {
      return false;
    }
    camera.viewSize(WIDTH, HEIGHT);
    camera.position(WORLD / 2, WORLD / 2);
    return true;
  }

  void update(const KIVO::GameTime& time) override {
    using namespace KIVO::KEYS;
    const float seconds = static_cast<float>(time.delta.count() / 1000.0);
    const float dx = static_cast<float>(inputs->keyDown(KEY_RIGHT) - inputs->keyDown(KEY_LEFT));
    const float dy = static_cast<float>(inputs->keyDown(KEY_DOWN) - inputs->keyDown(KEY_UP));
    const float turn = static_cast<float>(inputs->keyDown(KEY_E) - inputs->keyDown(KEY_Q));
    camera.rotation(camera.rotation() + turn * TURN * seconds);
    // The arrows move the view the way they point on screen, whatever its
    // turn and zoom: a screen step taken back into the world.
    const Point2D centre(WIDTH / 2.0f, HEIGHT / 2.0f);
    const Point2D step(centre.x + dx * SPEED * seconds, centre.y + dy * SPEED * seconds);
    const Point2D to = camera.screenToWorld(step);
    camera.position(std::clamp(to.x, 0.0f, WORLD), std::clamp(to.y, 0.0f, WORLD));
  }

  void render(const KIVO::GameTime&) override {
    renderer->beginCamera(camera);
    drawVisibleTiles();
    renderer->renderRectangle(WORLD / 2 - LANDMARK / 2, WORLD / 2 - LANDMARK / 2, LANDMARK,
                              LANDMARK, KIVO::Colour(1.0f, 0.0f, 0.0f));
    // World text too: centred under the landmark by its measured width.
    const KIVO::TextSize label = renderer->measureText("the middle", 1.0f);
    renderer->drawText("the middle", WORLD / 2 - label.width / 2,
                       WORLD / 2 + LANDMARK / 2 + 4 + label.baseline, 1.0f,
                       KIVO::Colour(KIVO::COLOURS::BLACK));
    renderer->endCamera();

    // The HUD: plain game pixels, whatever the camera does.
    const Point2D mouse = camera.screenToWorld(inputs->cursorPosition());
    char line[128];
    std::snprintf(line, sizeof line, "camera %.0f, %.0f  zoom %.2f  mouse over %.0f, %.0f",
                  camera.position().x, camera.position().y, camera.zoom(), mouse.x, mouse.y);
    renderer->renderRectangle(0.0f, 0.0f, WIDTH, 28.0f, KIVO::Colour(0.0f, 0.0f, 0.0f), 0.75f);
    renderer->drawText(line, 8, 19, 1.0f, KIVO::Colour(KIVO::COLOURS::WHITE));
  }

private:
  // Only the tiles the view can show: the world box around the four
  // corners of the screen, whatever the turn.
  void drawVisibleTiles() {
    float left = WORLD, top = WORLD, right = 0.0f, bottom = 0.0f;
    const Point2D corners[] = {{0, 0}, {WIDTH, 0}, {0, HEIGHT}, {WIDTH, HEIGHT}};
    for (const Point2D& corner : corners) {
      const Point2D world = camera.screenToWorld(corner);
      left = std::min(left, world.x);
      right = std::max(right, world.x);
      top = std::min(top, world.y);
      bottom = std::max(bottom, world.y);
    }
    const int first_x = std::max(0, static_cast<int>(std::floor(left / TILE)));
    const int last_x = std::min(TILES - 1, static_cast<int>(std::floor(right / TILE)));
    const int first_y = std::max(0, static_cast<int>(std::floor(top / TILE)));
    const int last_y = std::min(TILES - 1, static_cast<int>(std::floor(bottom / TILE)));
    const KIVO::Colour light(0.45f, 0.75f, 0.35f);
    const KIVO::Colour dark(0.3f, 0.6f, 0.3f);
    for (int y = first_y; y <= last_y; ++y) {
      for (int x = first_x; x <= last_x; ++x) {
        tile->xPos(static_cast<float>(x * TILE));
        tile->yPos(static_cast<float>(y * TILE));
        tile->colour((x + y) % 2 == 0 ? light : dark);
        renderer->renderSprite(*tile);
      }
    }
  }

  void zoomBy(float factor) { camera.zoom(std::clamp(camera.zoom() * factor, 0.25f, 8.0f)); }

  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->action == KIVO::KEYS::KEY_RELEASED && key->key == KIVO::KEYS::KEY_ESCAPE) {
      signalExit();
    } else if (key->action == KIVO::KEYS::KEY_PRESSED && key->key == KIVO::KEYS::KEY_Z) {
      zoomBy(ZOOM_STEP);
    } else if (key->action == KIVO::KEYS::KEY_PRESSED && key->key == KIVO::KEYS::KEY_X) {
      zoomBy(1.0f / ZOOM_STEP);
    }
  }

  void onScroll(const KIVO::SharedEventData& data) {
    const auto* scroll = static_cast<const KIVO::ScrollEvent*>(data.get());
    zoomBy(std::pow(ZOOM_STEP, static_cast<float>(scroll->yoffset)));
  }

  KIVO::Camera2D camera;
  std::unique_ptr<KIVO::Sprite> tile;
  std::vector<int> callbacks;
};

int main() {
  CameraExample game;
  if (!game.init()) {
    return 1;
  }
  return game.run();
}
