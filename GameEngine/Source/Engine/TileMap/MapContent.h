#pragma once

// What a map file holds once read, in one form for both of its formats, so
// that a refused file changes nothing in the map that read it.

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/TileMap.h"

namespace KIVO {

namespace TILEMAP {

// The bits of a cell's number above the tile id.
constexpr std::uint32_t FLIP_X_BIT = 0x80000000u;
constexpr std::uint32_t FLIP_Y_BIT = 0x40000000u;
constexpr std::uint32_t FLIP_DIAGONAL_BIT = 0x20000000u;
// Turns hexagonal tiles; a square cell has no use for it, so it is cleared.
constexpr std::uint32_t HEX_TURN_BIT = 0x10000000u;
constexpr std::uint32_t ID_MASK = 0x0FFFFFFFu;

// Where a tile's pixels are: a rectangle of one of the map's pictures.
struct TileSource {
  int picture = -1; // index into Content::pictures; -1 for a tile the tileset lacks
  int x = 0;        // texels
  int y = 0;
  int width = 0;
  int height = 0;
};

struct Tileset {
  std::string name;
  std::uint32_t first_gid = 1;
  int tile_width = 0; // the tileset's cell size, pixels
  int tile_height = 0;
  int offset_x = 0; // drawing offset of every tile, pixels
  int offset_y = 0;
  std::vector<TileSource> tiles; // by local id
};

struct Picture {
  std::string path; // resolved file system path
  int width = 0;    // as the map says; 0 when it does not
  int height = 0;
};

struct TileLayer {
  std::string name;
  float opacity = 1.0f;
  bool visible = true;
  float offset_x = 0.0f;
  float offset_y = 0.0f;
  std::vector<std::uint32_t> cells; // width x height numbers as the file gives them, row by row
};

} // namespace TILEMAP

struct TileMap::Content {
  std::string file; // for log lines
  int width = 0;
  int height = 0;
  int tile_width = 0;
  int tile_height = 0;
  std::vector<MapProperty> properties;
  std::vector<TILEMAP::Tileset> tilesets; // by ascending first_gid
  std::vector<TILEMAP::Picture> pictures;
  std::vector<TILEMAP::TileLayer> layers;
  std::vector<MapObjectLayer> object_layers;
  // How far a tile may reach past its cell, in cells, left and down (a
  // larger tile is drawn from its cell's bottom-left corner): culling widens by it.
  int reach_columns = 0;
  int reach_rows = 0;
};

} // namespace KIVO
