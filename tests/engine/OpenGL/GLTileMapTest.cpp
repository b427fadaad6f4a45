// A tile map's flipped tiles, drawn by the real renderer: every one of the
// eight ways a tile can be mirrored and turned shows its pixels where the
// map editor shows them.
#include <string>
#include <utility>

#include "Engine/Camera2D.h"
#include "Engine/Texture.h"
#include "Engine/TileMap.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

const Rgba RED{255, 0, 0, 255};
const Rgba GREEN{0, 255, 0, 255};
const Rgba BLUE{0, 0, 255, 255};
const Rgba YELLOW{255, 255, 0, 255};
const Rgba BLACK{0, 0, 0, 255};
const Rgba GREY{128, 128, 128, 255};

constexpr int TILE = 16;

// The quadrant colours of the tile picture: top-left, top-right, bottom-left, bottom-right.
Rgba sourceQuadrant(int x, int y) {
  const Rgba colours[2][2] = {{RED, GREEN}, {BLUE, YELLOW}};
  return colours[y][x];
}

// Where a pixel of a flipped tile comes from: the editor swaps x and y
// first, then mirrors left to right, then top to bottom; undone in reverse.
Rgba expectedQuadrant(int x, int y, bool h, bool v, bool d) {
  if (v)
    y = 1 - y;
  if (h)
    x = 1 - x;
  if (d)
    std::swap(x, y);
  return sourceQuadrant(x, y);
}

class GLTileMapTest : public GLRenderTest {};

TEST_F(GLTileMapTest, EveryFlipOfATileDrawsItsPixelsWhereTheEditorShowsThem) {
  // Two tiles side by side, grey and the one drawn: a flip mirrors within
  // the tile, not across the whole picture (which would show the grey one).
  const Picture quad = Picture::quadrants(TILE, TILE, RED, GREEN, BLUE, YELLOW);
  Picture pair = Picture::filled(2 * TILE, TILE, GREY);
  for (int y = 0; y < TILE; ++y) {
    for (int x = 0; x < TILE * 4; ++x) {
      pair.bytes[static_cast<std::size_t>(y * TILE * 8 + TILE * 4 + x)] =
          quad.bytes[static_cast<std::size_t>(y * TILE * 4 + x)];
    }
  }
  addPicture("maps/pair.png", pair);
  // Cell i holds tile 2 with the flip bits of i: bit 0 mirror x, 1 mirror y, 2 swap.
  std::string cells;
  for (unsigned int i = 0; i < 8; ++i) {
    const unsigned long long gid = 2ull | ((i & 1u) ? 0x80000000ull : 0) |
                                   ((i & 2u) ? 0x40000000ull : 0) | ((i & 4u) ? 0x20000000ull : 0);
    cells += (i ? "," : "") + std::to_string(gid);
  }
  const std::string map_text =
      R"({"orientation": "orthogonal", "width": 8, "height": 1, "tilewidth": 16, "tileheight": 16,
      "tilesets": [{"firstgid": 1, "name": "q", "tilewidth": 16, "tileheight": 16, "tilecount": 2,
                    "columns": 2, "image": "pair.png"}],
      "layers": [{"type": "tilelayer", "name": "l", "width": 8, "height": 1, "offsety": 20,
                  "data": [)" +
      cells + "]}]}";
  KIVO::TileMap map;
  ASSERT_TRUE(map.loadText(map_text, "data/maps"));
  renderer->textureFilter(KIVO::TextureFilter::NEAREST);
  renderer->setClearColour(KIVO::Colour(0.0f, 0.0f, 0.0f));
  renderer->preRender();
  map.draw(*renderer, KIVO::Rect(0.0f, 0.0f, WIDTH, HEIGHT));
  renderer->postRender();
  const Frame frame = Frame::grab();

  for (int i = 0; i < 8; ++i) {
    const bool h = (i & 1) != 0, v = (i & 2) != 0, d = (i & 4) != 0;
    const int left = i * TILE;
    const int top = 20;
    for (int qy = 0; qy < 2; ++qy) {
      for (int qx = 0; qx < 2; ++qx) {
        const Rgba want = expectedQuadrant(qx, qy, h, v, d);
        // Every pixel of the quadrant, its edges included.
        int wrong = 0;
        for (int y = 0; y < TILE / 2; ++y) {
          for (int x = 0; x < TILE / 2; ++x) {
            if (!near(frame.at(left + qx * TILE / 2 + x, top + qy * TILE / 2 + y), want, 8)) {
              ++wrong;
            }
          }
        }
        EXPECT_EQ(wrong, 0) << "tile " << i << " (h " << h << ", v " << v << ", d " << d
                            << ") quadrant " << qx << "," << qy << " should be " << str(want)
                            << ", is " << str(frame.at(left + qx * 8 + 4, top + qy * 8 + 4));
      }
    }
  }
  // Nothing outside the row of tiles.
  const Frame::Box box = frame.litBox(BLACK);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 20);
  EXPECT_EQ(box.right, 8 * TILE - 1);
  EXPECT_EQ(box.bottom, 20 + TILE - 1);
}

TEST_F(GLTileMapTest, AThousandByAThousandMapCostsTheDrawsOfWhatTheCameraShows) {
  addPicture("maps/one.png", Picture::filled(TILE, TILE, GREEN));
  constexpr int SIDE = 1000;
  std::string cells;
  cells.reserve(static_cast<std::size_t>(SIDE) * SIDE * 2);
  for (int i = 0; i < SIDE * SIDE; ++i) {
    cells += i ? ",1" : "1";
  }
  const std::string side = std::to_string(SIDE);
  KIVO::TileMap map;
  ASSERT_TRUE(map.loadText(R"({"orientation": "orthogonal", "width": )" + side + R"(, "height": )" +
                               side +
                               R"(, "tilewidth": 16, "tileheight": 16,
      "tilesets": [{"firstgid": 1, "name": "g", "tilewidth": 16, "tileheight": 16, "tilecount": 1,
                    "columns": 1, "image": "one.png"}],
      "layers": [{"type": "tilelayer", "name": "l", "width": )" +
                               side + R"(, "height": )" + side + R"(, "data": [)" + cells + "]}]}",
                           "data/maps"));
  // The whole game area, 160 x 120, through a camera looking half way into a
  // cell: 11 columns and 9 rows show.
  KIVO::Camera2D camera(WIDTH, HEIGHT);
  camera.position(8008.0f, 8008.0f);
  renderer->preRender();
  ASSERT_TRUE(renderer->beginCamera(camera));
  renderer->flush();
  const unsigned int before = renderer->drawCount();
  DrawRecorder recorder;
  map.draw(*renderer, camera);
  renderer->flush();
  int instances = 0;
  for (const DrawRecorder::Draw& draw : recorder.draws) {
    instances += draw.instances;
  }
  EXPECT_EQ(instances, 11 * 9);
  EXPECT_EQ(renderer->drawCount() - before, 1u); // one texture: one instanced draw
  renderer->endCamera();
  renderer->postRender();
  const Frame frame = Frame::grab();
  EXPECT_EQ(frame.countColour(GREEN), WIDTH * HEIGHT); // and the view is covered
}

} // namespace
} // namespace kivotest
