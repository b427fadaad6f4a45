// Tile maps from arbitrary bytes, in either form (XML when the first
// character that is not white space is '<', JSON otherwise). The map's
// folder holds a real picture and tilesets of both forms, so that inputs
// naming them get as far as drawing; a map read is drawn into the
// window-less renderer, queried, and its objects walked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Camera2D.h"
#include "Engine/TileMap.h"
#include "support/TempDataFolder.h"
#include "support/TestFileSystem.h"
#include "support/TestRenderer.h"

namespace {

kivotest::TempDataFolder* folder = nullptr;
kivotest::TestRenderer* renderer = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!kivotest::startFileSystem()) {
    abort();
  }
  folder = new kivotest::TempDataFolder();
  // A 4 x 4 grid of 8-pixel tiles, and a picture for a tileset of pictures.
  const bool made =
      folder->writePng("maps/tiles.png", 32, 32) && folder->writePng("maps/one.png", 8, 16) &&
      folder->writeFile("maps/grid.tsj",
                        R"({"name": "grid", "tilewidth": 8, "tileheight": 8, "tilecount": 16,
                            "columns": 4, "image": "tiles.png"})") &&
      folder->writeFile("maps/grid.tsx",
                        R"(<tileset name="grid" tilewidth="8" tileheight="8" tilecount="16"
                            columns="4"><image source="tiles.png"/></tileset>)") &&
      folder->writeFile("maps/single.tsx",
                        R"(<tileset name="single" tilewidth="8" tileheight="16">
                            <tile id="2"><image source="one.png"/></tile></tileset>)") &&
      folder->mount();
  if (!made) {
    abort();
  }
  renderer = new kivotest::TestRenderer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  KIVO::TileMap map;
  if (!map.loadText(text, "data/maps")) {
    return 0;
  }
  renderer->preRender();
  map.draw(*renderer, KIVO::Rect(-16.0f, -16.0f, 200.0f, 150.0f));
  KIVO::Camera2D camera(160.0f, 120.0f);
  camera.position(map.pixelWidth() / 2.0f, map.pixelHeight() / 2.0f);
  camera.rotation(0.5f);
  map.draw(*renderer, camera);
  std::vector<KIVO::MapTile> touched;
  for (int layer = 0; layer < map.layerCount(); ++layer) {
    map.tilesIn(layer, KIVO::Rect(0.0f, 0.0f, 40.0f, 40.0f), touched);
    map.tileAt(layer, map.width() - 1, map.height() - 1);
  }
  std::size_t seen = 0;
  for (const KIVO::MapObjectLayer& layer : map.objectLayers()) {
    for (const KIVO::MapObject& object : layer.objects) {
      seen += object.name.size() + object.points.size() + object.properties.size();
    }
  }
  return seen == static_cast<std::size_t>(-1) ? 1 : 0;
}
