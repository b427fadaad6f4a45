// Polygons and meshes among sprites: a filled hexagon and an outlined
// pentagon, a flag (a grid of triangles showing a picture, waving), a
// triangle coloured corner by corner, and sprites of the same picture on
// either side. The picture is made from pixels at start-up, so the example
// needs no data folder. Escape quits.

#include <cmath>
#include <memory>
#include <vector>

#include <Engine/Mesh.h>
#include <Engine/OGLGame.h>

namespace {
constexpr int WIDTH = 640; // logical pixels
constexpr int HEIGHT = 480;
constexpr int TILE = 8;          // the picture's squares, pixels
constexpr int PICTURE_SIDE = 64; // pixels
constexpr int FLAG_CELLS = 8;    // the flag's grid, cells a side
constexpr float FLAG_X = 380.0f; // the flag's top-left corner, pixels
constexpr float FLAG_Y = 40.0f;
constexpr float FLAG_SIDE = 200.0f; // pixels
constexpr float WAVE = 6.0f;        // pixels up and down
const char* const CHECKS = "meshes/checks";

// Magenta and cyan squares.
std::vector<unsigned char> checks() {
  std::vector<unsigned char> rgba(PICTURE_SIDE * PICTURE_SIDE * 4, 255);
  for (int y = 0; y < PICTURE_SIDE; ++y) {
    for (int x = 0; x < PICTURE_SIDE; ++x) {
      const bool magenta = (x / TILE + y / TILE) % 2 == 0;
      unsigned char* p = &rgba[(y * PICTURE_SIDE + x) * 4];
      p[0] = magenta ? 255 : 0;
      p[1] = magenta ? 0 : 255;
      p[2] = 255;
    }
  }
  return rgba;
}

std::vector<Point2D> regular(float cx, float cy, float radius, int corners, float turn) {
  std::vector<Point2D> points;
  for (int i = 0; i < corners; ++i) {
    const float a = turn + 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
    points.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
  }
  return points;
}
} // namespace

class MeshesExample : public KIVO::OGLGame {
public:
  ~MeshesExample() override {
    if (inputs) {
      inputs->unregisterCallback(key_callback);
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO meshes";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    inputs->use_threads = false;
    key_callback = inputs->addCallbackFnc(KIVO::E_KEY, &MeshesExample::onKey, this);
    renderer->setClearColour(KIVO::Colour(0.05f, 0.05f, 0.07f));
    const std::vector<unsigned char> pixels = checks();
    if (!renderer->createTexture(CHECKS, pixels.data(), static_cast<long long>(pixels.size()),
                                 PICTURE_SIDE, PICTURE_SIDE)) {
      return false;
    }
    for (auto& sprite : sprites) {
      sprite = renderer->createUniqueSprite();
      if (!sprite->loadTexture(CHECKS)) {
        return false;
      }
    }
    sprites[0]->xPos(330.0f);
    sprites[0]->yPos(300.0f);
    sprites[1]->xPos(520.0f);
    sprites[1]->yPos(300.0f);
    buildFlag();
    buildTriangle();
    return true;
  }

  void update(const KIVO::GameTime& time) override {
    seconds += time.delta.count() / 1000.0; // delta is in milliseconds
    waveFlag(static_cast<float>(seconds));
  }

  void render(const KIVO::GameTime&) override {
    const KIVO::Colour white(1.0f, 1.0f, 1.0f);
    renderer->renderPolygon(hexagon, KIVO::Colour(0.2f, 0.8f, 0.3f));
    renderer->renderPolygonOutline(pentagon, 6.0f, white);
    renderer->renderMesh(flag);
    renderer->renderMesh(triangle);
    for (const auto& sprite : sprites) {
      renderer->renderSprite(*sprite);
    }
    renderer->drawText("polygon", 60, 220, 1.0f, white);
    renderer->drawText("outline", 220, 220, 1.0f, white);
    renderer->drawText("textured mesh", 420, 270, 1.0f, white);
    renderer->drawText("coloured mesh", 110, 460, 1.0f, white);
    renderer->drawText("sprites", 420, 400, 1.0f, white);
  }

private:
  // (FLAG_CELLS + 1)^2 corners and two triangles a cell, by index.
  void buildFlag() {
    flag.picture = CHECKS;
    const int side = FLAG_CELLS + 1;
    flag.vertices.resize(static_cast<size_t>(side * side));
    for (int row = 0; row < FLAG_CELLS; ++row) {
      for (int column = 0; column < FLAG_CELLS; ++column) {
        const unsigned int tl = static_cast<unsigned int>(row * side + column);
        const unsigned int tr = tl + 1;
        const unsigned int bl = tl + static_cast<unsigned int>(side);
        const unsigned int br = bl + 1;
        flag.indices.insert(flag.indices.end(), {tl, tr, bl, tr, br, bl});
      }
    }
    waveFlag(0.0f);
  }

  // Each column of corners rides a sine wave; the picture goes with it.
  void waveFlag(float time) {
    const int side = FLAG_CELLS + 1;
    for (int row = 0; row < side; ++row) {
      for (int column = 0; column < side; ++column) {
        KIVO::Vertex& v = flag.vertices[static_cast<size_t>(row * side + column)];
        v.u = static_cast<float>(column) / FLAG_CELLS;
        v.v = static_cast<float>(row) / FLAG_CELLS;
        v.x = FLAG_X + v.u * FLAG_SIDE;
        v.y = FLAG_Y + v.v * FLAG_SIDE + WAVE * std::sin(time * 3.0f + v.u * 6.0f);
      }
    }
  }

  // Red, green and blue corners, blended across: no picture.
  void buildTriangle() {
    const KIVO::Colour corners[3] = {KIVO::Colour(1.0f, 0.0f, 0.0f), KIVO::Colour(0.0f, 1.0f, 0.0f),
                                     KIVO::Colour(0.0f, 0.0f, 1.0f)};
    const Point2D at[3] = {{60.0f, 440.0f}, {300.0f, 440.0f}, {180.0f, 250.0f}};
    for (int i = 0; i < 3; ++i) {
      KIVO::Vertex v;
      v.x = at[i].x;
      v.y = at[i].y;
      v.colour = corners[i];
      triangle.vertices.push_back(v);
    }
  }

  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->action == KIVO::KEYS::KEY_PRESSED && key->key == KIVO::KEYS::KEY_ESCAPE) {
      signalExit();
    }
  }

  const std::vector<Point2D> hexagon = regular(100.0f, 120.0f, 70.0f, 6, 0.0f);
  const std::vector<Point2D> pentagon = regular(260.0f, 120.0f, 70.0f, 5, -1.5707963f);
  KIVO::Mesh flag;
  KIVO::Mesh triangle;
  std::unique_ptr<KIVO::Sprite> sprites[2];
  double seconds = 0.0;
  int key_callback = -1;
};

int main() {
  MeshesExample game;
  if (!game.init()) {
    return 1;
  }
  return game.run();
}
