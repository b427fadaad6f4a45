// A character walked around a map made in a map editor, seen through a
// camera that follows it. data/tile_walk/walk.tmj (with its tileset
// picture, tiles.png) has three tile layers, grass and paths, the walls, and
// flowers and signs (one of them flipped to point the other way), and an
// object layer with the start point and the solid pond.
//
// The arrow keys walk; walls stop the walker through the map's tile query,
// the pond through its object's rectangle. Escape quits.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <Engine/Camera2D.h>
#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/OGLGame.h>
#include <Engine/Rect.h>
#include <Engine/TileMap.h>

namespace {
constexpr int WIDTH = 640; // logical pixels
constexpr int HEIGHT = 480;
constexpr float SPEED = 160.0f;              // world pixels per second
constexpr float LONGEST_STEP = 1.0f / 30.0f; // seconds: a stalled frame does not jump walls
constexpr float STRIDE = 4.0f;               // pixels moved before each collision test
constexpr float BODY_W = 20.0f;              // the walker's feet and body, world pixels
constexpr float BODY_H = 28.0f;
const char* const MAP_FILE = "data/tile_walk/walk.tmj";
} // namespace

class TileWalkExample : public KIVO::OGLGame {
public:
  ~TileWalkExample() override {
    if (inputs) {
      inputs->unregisterCallback(key_callback);
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO tile walk";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    inputs->use_threads = false;
    key_callback = inputs->addCallbackFnc(KIVO::E_KEY, &TileWalkExample::onKey, this);
    renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::BLACK));
    // Tiles sit edge to edge: sampled sharp, no neighbour bleeds in.
    renderer->textureFilter(KIVO::TextureFilter::NEAREST);

    if (!map.load(MAP_FILE)) {
      return false; // the reason is on the log
    }
    walls = map.layerIndex("walls");
    const KIVO::MapObject* start = map.findObject("start");
    if (walls < 0 || start == nullptr) {
      KIVO::DebugPrinter() << "tile walk: " << MAP_FILE << " has no walls layer or no start"
                           << std::endl;
      return false;
    }
    x = start->x;
    y = start->y;
    // Everything the object layers call solid blocks the way.
    for (const KIVO::MapObjectLayer& layer : map.objectLayers()) {
      for (const KIVO::MapObject& object : layer.objects) {
        if (object.type == "solid") {
          solids.emplace_back(object.x, object.y, object.width, object.height);
        }
      }
    }
    camera.viewSize(WIDTH, HEIGHT);
    follow();
    return true;
  }

  void update(const KIVO::GameTime& time) override {
    using namespace KIVO::KEYS;
    const float seconds = std::min(LONGEST_STEP, static_cast<float>(time.delta.count() / 1000.0));
    const float dx = static_cast<float>(inputs->keyDown(KEY_RIGHT) - inputs->keyDown(KEY_LEFT));
    const float dy = static_cast<float>(inputs->keyDown(KEY_DOWN) - inputs->keyDown(KEY_UP));
    walk(dx * SPEED * seconds, dy * SPEED * seconds);
    follow();
  }

  void render(const KIVO::GameTime&) override {
    renderer->beginCamera(camera);
    map.draw(*renderer, camera); // only the tiles in view
    drawWalker();
    renderer->endCamera();

    char line[96];
    std::snprintf(line, sizeof line, "arrows walk   at %.0f, %.0f%s", x, y,
                  blocked ? "   blocked" : "");
    renderer->renderRectangle(0.0f, 0.0f, WIDTH, 26.0f, KIVO::Colour(0.0f, 0.0f, 0.0f), 0.7f);
    renderer->drawText(line, 8, 18, 1.0f, KIVO::Colour(KIVO::COLOURS::WHITE));
  }

private:
  KIVO::Rect body(float at_x, float at_y) const {
    return KIVO::Rect(at_x - BODY_W / 2.0f, at_y - BODY_H / 2.0f, BODY_W, BODY_H);
  }

  bool free(float at_x, float at_y) {
    const KIVO::Rect box = body(at_x, at_y);
    if (map.tilesIn(walls, box, touched) > 0) {
      return false;
    }
    for (const KIVO::Rect& solid : solids) {
      if (box.left() < solid.right() && solid.left() < box.right() && box.top() < solid.bottom() &&
          solid.top() < box.bottom()) {
        return false;
      }
    }
    return true;
  }

  // Moves in short strides, each axis on its own, so the walker slides along
  // a wall it meets at an angle and stops flush against it.
  void walk(float total_x, float total_y) {
    blocked = false;
    const int strides =
        static_cast<int>(std::ceil(std::max(std::fabs(total_x), std::fabs(total_y)) / STRIDE));
    for (int i = 0; i < strides; ++i) {
      const float step_x = total_x / strides;
      const float step_y = total_y / strides;
      if (step_x != 0.0f && free(x + step_x, y)) {
        x += step_x;
      } else if (step_x != 0.0f) {
        blocked = true;
      }
      if (step_y != 0.0f && free(x, y + step_y)) {
        y += step_y;
      } else if (step_y != 0.0f) {
        blocked = true;
      }
    }
  }

  // The camera keeps the walker in the middle, but never shows past the map's edge.
  void follow() {
    const float half_w = WIDTH / 2.0f;
    const float half_h = HEIGHT / 2.0f;
    camera.position(std::clamp(x, half_w, std::max(half_w, map.pixelWidth() - half_w)),
                    std::clamp(y, half_h, std::max(half_h, map.pixelHeight() - half_h)));
  }

  void drawWalker() {
    const KIVO::Colour tunic(0.95f, 0.2f, 0.8f);
    const KIVO::Colour skin(1.0f, 0.85f, 0.7f);
    const KIVO::Colour boots(0.25f, 0.15f, 0.1f);
    const KIVO::Rect box = body(x, y);
    renderer->renderCircle(x, box.top() + 4.0f, 7.0f, skin);
    renderer->renderRectangle(box.left() + 2.0f, box.top() + 10.0f, BODY_W - 4.0f, 13.0f, tunic);
    renderer->renderRectangle(box.left() + 3.0f, box.bottom() - 5.0f, 5.0f, 5.0f, boots);
    renderer->renderRectangle(box.right() - 8.0f, box.bottom() - 5.0f, 5.0f, 5.0f, boots);
  }

  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->action == KIVO::KEYS::KEY_RELEASED && key->key == KIVO::KEYS::KEY_ESCAPE) {
      signalExit();
    }
  }

  KIVO::TileMap map;
  KIVO::Camera2D camera;
  int walls = -1;
  std::vector<KIVO::Rect> solids;
  std::vector<KIVO::MapTile> touched; // kept between queries: no allocation per step
  float x = 0.0f;                     // the walker's middle, world pixels
  float y = 0.0f;
  bool blocked = false;
  int key_callback = -1;
};

int main() {
  TileWalkExample game;
  if (!game.init()) {
    return 1;
  }
  return game.run();
}
