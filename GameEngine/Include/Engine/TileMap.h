#pragma once

/// @file
/// Tile maps made in a map editor, read from its JSON (.tmj) or XML (.tmx) files.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Point2D.h"
#include "Engine/Rect.h"

namespace KIVO {

class Camera2D;
class Drawing;
class Sprite;
class SpriteSheet;

/// A custom property of a map, a layer's object or the map itself.
struct MapProperty {
  /// What the value is. Colours, file paths and the other kinds the editor
  /// writes as text are STRING; an object reference is a NUMBER (its id).
  enum Kind {
    STRING = 0, ///< in `text`
    NUMBER = 1, ///< in `number` (ints and floats alike)
    BOOL = 2    ///< in `flag`
  };
  std::string name;    ///< as the editor names it
  Kind kind = STRING;  ///< which of the three fields below holds the value
  std::string text;    ///< STRING: the value as written
  double number = 0.0; ///< NUMBER
  bool flag = false;   ///< BOOL
};

/// One object of an object layer, as plain data for the game: a spawn
/// point, a wall, a trigger area.
struct MapObject {
  /// The shape the object has in the editor.
  enum Shape {
    RECTANGLE = 0, ///< x, y, width, height (a tile object too: see `tile`)
    POINT = 1,     ///< x, y; no size
    ELLIPSE = 2,   ///< the ellipse inside x, y, width, height
    POLYGON = 3,   ///< closed `points`
    POLYLINE = 4   ///< open `points`
  };
  int id = 0;                          ///< unique in the map, as the editor numbered it
  std::string name;                    ///< may be empty
  std::string type;                    ///< the object's type or class; may be empty
  Shape shape = RECTANGLE;             ///< RECTANGLE when the file says nothing else
  float x = 0.0f;                      ///< map pixels, the layer's offsets included
  float y = 0.0f;                      ///< map pixels (a tile object's y is its bottom edge)
  float width = 0.0f;                  ///< pixels
  float height = 0.0f;                 ///< pixels
  float rotation = 0.0f;               ///< radians, clockwise about (x, y)
  bool visible = true;                 ///< as the editor shows it
  std::uint32_t tile = 0;              ///< a tile object's tile id with its flip bits; 0 for none
  std::vector<Point2D> points;         ///< POLYGON, POLYLINE: from (x, y), pixels
  std::vector<MapProperty> properties; ///< in file order

  /// The property called `property_name`, or null (a question: not logged).
  const MapProperty* property(const std::string& property_name) const;
};

/// An object layer: objects the map hands to the game, never drawn.
struct MapObjectLayer {
  std::string name;                    ///< may be empty
  float opacity = 1.0f;                ///< 0..1, its groups' included
  bool visible = true;                 ///< false when it or a group it is in is hidden
  std::vector<MapObject> objects;      ///< in file order
  std::vector<MapProperty> properties; ///< the layer's own
};

/// One cell of a tile layer: which tile lies there and how it is turned.
struct MapTile {
  int column = 0;             ///< from the left, 0 first
  int row = 0;                ///< from the top, 0 first
  std::uint32_t gid = 0;      ///< the tile's number in the map, flip bits cleared; 0 for none
  bool flip_x = false;        ///< mirrored left to right
  bool flip_y = false;        ///< mirrored top to bottom
  bool flip_diagonal = false; ///< x and y swapped, before the two mirrors
};

/// A map of square or oblong cells ("orthogonal" in the editor) with several
/// tile layers drawn in file order, the tilesets their tiles come from and
/// object layers for the game. It lies in world pixels with its top-left
/// corner at (0, 0); a layer's offsets move it.
///
/// @code
///   KIVO::TileMap map;
///   if (!map.load("data/maps/cave.tmj")) return false;  // or a .tmx
///   const KIVO::MapObject* start = map.findObject("start");
///   ...
///   renderer->beginCamera(camera);
///   map.draw(*renderer, camera);                    // only what the view shows
///   renderer->endCamera();
/// @endcode
///
/// Tile layers (group layers flattened into them, offsets, opacity and
/// visibility combined), tilesets embedded in the map or in their own
/// .tsj/.tsx files, cut from one picture (margin, spacing) or made of a
/// picture per tile, layer data as numbers, CSV or base64 (uncompressed,
/// zlib, gzip or zstd), and object layers are read. Image layers are skipped.
/// Maps of another orientation and infinite maps are refused. Paths inside a
/// map are taken from its folder and may not climb out of the data folder.
///
/// Loading reads no pixels: the pictures become textures when the map is
/// first drawn. A call that cannot do its work logs one line
/// (`KIVO TILEMAP error: <call>: <file>: ...`), returns its failure value and
/// leaves the map as it was. A tile number past the tilesets, or naming a
/// tile a tileset lacks, refuses the whole map (it is not drawn as empty).
class TileMap {
public:
  static constexpr std::size_t MAX_FILE_BYTES = std::size_t{64} << 20; ///< a map or tileset file
  static constexpr long long MAX_LAYER_CELLS = 1LL << 24;              ///< width x height
  static constexpr long long MAX_MAP_CELLS = 1LL << 25;                ///< over all tile layers
  static constexpr int MAX_LAYERS = 1024;                              ///< layers of every kind
  static constexpr int MAX_GROUP_DEPTH = 16;                           ///< groups inside groups
  static constexpr int MAX_NESTING = 64;               ///< JSON arrays and objects, XML elements
  static constexpr int MAX_TILESETS = 256;             ///< embedded and in files
  static constexpr long long MAX_TILES = 1LL << 18;    ///< tiles over all tilesets
  static constexpr int MAX_PICTURES = 4096;            ///< different pictures over all tilesets
  static constexpr int MAX_TILE_SIDE = 4096;           ///< pixels
  static constexpr std::size_t MAX_OBJECTS = 65536;    ///< over all object layers
  static constexpr std::size_t MAX_POINTS = 65536;     ///< a polygon's or polyline's
  static constexpr std::size_t MAX_PROPERTIES = 65536; ///< over the whole map

  /// An empty map: no cells, no layers.
  TileMap();
  /// Frees the map and the sprites it drew with (the textures stay cached).
  ~TileMap();
  /// Takes another map's content and sprites, leaving it empty.
  TileMap(TileMap&&) noexcept;
  /// Frees this map's content and takes another's, leaving it empty.
  TileMap& operator=(TileMap&&) noexcept;
  TileMap(const TileMap&) = delete;
  TileMap& operator=(const TileMap&) = delete;

  /// Reads a map file through the file system: XML when its first
  /// character that is not white space is '<', JSON otherwise. Its tilesets'
  /// files and pictures are found from its folder; every picture must exist.
  bool load(const std::string& map_file);
  /// The same from the map's text already in memory; `folder` is where the
  /// tilesets and pictures are looked up from, as the file's folder would be.
  bool loadText(const std::string& text, const std::string& folder);

  /// True before a map is loaded.
  bool empty() const;
  int width() const;      ///< cells across
  int height() const;     ///< cells down
  int tileWidth() const;  ///< a cell's width, pixels
  int tileHeight() const; ///< a cell's height, pixels
  float pixelWidth() const { return static_cast<float>(width()) * tileWidth(); }    ///< pixels
  float pixelHeight() const { return static_cast<float>(height()) * tileHeight(); } ///< pixels
  /// The map's own properties.
  const std::vector<MapProperty>& properties() const;

  /// Tile layers, in drawing order.
  int layerCount() const;
  /// The first tile layer called `name`; -1 (not logged: a question) for none.
  int layerIndex(const std::string& name) const;
  /// A layer's name; empty outside 0 .. layerCount() - 1.
  const std::string& layerName(int layer) const;
  ///@{
  /// Whether a layer is drawn (its groups' visibility included); false
  /// outside the layers. Setting a layer that does not exist is logged.
  bool layerVisible(int layer) const;
  void layerVisible(int layer, bool shown);
  ///@}
  ///@{
  /// A layer's opacity, 0..1 (its groups' included); setting clamps to 0..1.
  float layerOpacity(int layer) const;
  void layerOpacity(int layer, float opacity);
  ///@}
  /// A layer's offset from the map's corner, pixels.
  Point2D layerOffset(int layer) const;

  /// The tile at a cell of a layer; gid 0 for an empty cell, a cell outside
  /// the map or a layer that does not exist.
  MapTile tileAt(int layer, int column, int row) const;
  /// The tiles of `layer` whose cells `area` (world pixels, the layer's
  /// offset taken into account) overlaps, row by row; empty cells are left
  /// out. `touched` is cleared and filled, so a vector kept between calls
  /// allocates nothing once large enough. Returns how many were found; 0 for
  /// a layer that does not exist (logged) or an area with no size.
  std::size_t tilesIn(int layer, const Rect& area, std::vector<MapTile>& touched) const;

  /// The object layers, in file order.
  const std::vector<MapObjectLayer>& objectLayers() const;
  /// The first object layer called `name`, or null (a question: not logged).
  const MapObjectLayer* objectLayer(const std::string& name) const;
  /// The first object called `name` in any object layer, or null (not logged).
  const MapObject* findObject(const std::string& name) const;

  /// How many tilesets the map uses.
  int tilesetCount() const;
  /// A tileset's name, by ascending first tile number; empty outside 0 .. tilesetCount() - 1.
  const std::string& tilesetName(int tileset) const;
  /// Shows the tiles of the tileset called `tileset` from a sprite sheet
  /// instead: tile n is the sheet's frame n, drawn at the frame's size.
  /// False (logged, nothing changed) for a tileset not in the map or a sheet
  /// with fewer frames than the tileset has tiles.
  bool useSheet(const std::string& tileset, const SpriteSheet& sheet);

  ///@{
  /// Draws the visible layers, each at its opacity, through the batch: only
  /// the tiles inside `view`, a rectangle of world pixels (without a camera,
  /// the game area: Rect(0, 0, game width, game height)), or inside what
  /// `camera` shows (draw it between beginCamera(camera) and endCamera).
  /// Costs one sprite draw per tile shown and allocates nothing after a
  /// picture's first draw. A picture that cannot be loaded is logged once and
  /// its tiles are left out.
  void draw(Drawing& drawing, const Rect& view, float z_order);
  void draw(Drawing& drawing, const Rect& view) { draw(drawing, view, 0.0f); }
  void draw(Drawing& drawing, const Camera2D& camera, float z_order);
  void draw(Drawing& drawing, const Camera2D& camera) { draw(drawing, camera, 0.0f); }
  ///@}
  /// One layer the same way, visible or not (to draw the layers apart, with
  /// sprites in between); a layer that does not exist is logged.
  void drawLayer(Drawing& drawing, int layer, const Rect& view, float z_order);

  /// The world rectangle a camera shows: the bounds of its view turned and
  /// zoomed back into the world.
  static Rect visibleArea(const Camera2D& camera);

  /// What a loaded map holds (defined where it is read).
  struct Content;

private:
  bool adopt(const std::string& text, const std::string& folder, const std::string& file,
             const std::string& call);
  void drawOne(Drawing& drawing, int layer, const Rect& view, float z_order);
  Sprite* spriteFor(Drawing& drawing, int picture);

  std::unique_ptr<Content> content;
  // One sprite per picture, made by the drawing that first drew it.
  std::vector<std::unique_ptr<Sprite>> sprites;
  std::vector<unsigned char> picture_state; // 0 untried, 1 loaded, 2 failed (reported)
  const Drawing* sprite_maker = nullptr;
};

} // namespace KIVO
