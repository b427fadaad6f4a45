#pragma once

// What both of a map's formats share once their syntax is read: the checks
// on sizes and counts, tilesets, layers and the tile numbers in them.

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/TileMap/MapContent.h"

namespace KIVO::TILEMAP {

// A tileset as its file describes it, before it is checked.
struct TilesetDescription {
  // One tile of a tileset made of a picture per tile.
  struct Single {
    long long id = 0;
    std::string image;   // as written, relative to the tileset's folder
    long long width = 0; // the picture's size as written; 0 when not given
    long long height = 0;
    // A part of the picture; the whole of it when width is 0.
    long long part_x = 0, part_y = 0, part_width = 0, part_height = 0;
  };
  std::string name;
  std::string folder; // where its pictures are found from
  long long first_gid = 0;
  long long tile_width = 0;
  long long tile_height = 0;
  long long margin = 0;
  long long spacing = 0;
  long long tile_count = -1; // -1: not given
  long long columns = -1;    // -1: not given
  std::string image;         // one picture cut into a grid; empty for a collection
  long long image_width = 0; // as written; 0 when not given
  long long image_height = 0;
  long long offset_x = 0;
  long long offset_y = 0;
  std::vector<Single> singles;
};

// The opacity, visibility and offset a layer inherits from its groups.
struct Inherited {
  float opacity = 1.0f;
  bool visible = true;
  float offset_x = 0.0f;
  float offset_y = 0.0f;
  int depth = 0; // groups around it
};

class MapBuilder {
public:
  MapBuilder(TileMap::Content& out, std::string folder);

  // Records the first fault; always false, for `return fail(...)`.
  bool fail(const std::string& why);
  const std::string& why() const { return message; }
  const std::string& folder() const { return map_folder; }

  // The map's own fields.
  bool header(long long width, long long height, long long tile_width, long long tile_height,
              const std::string& orientation, bool infinite);
  // The cells a tile layer must hold, and the map's size in cells.
  std::size_t cellCount() const;
  long long mapWidth() const { return content.width; }
  long long mapHeight() const { return content.height; }
  std::vector<MapProperty>& mapProperties() { return content.properties; }

  // Reads a tileset file (either format) that a map names as `source`.
  bool externalTileset(const std::string& source, TilesetDescription& described);
  bool addTileset(const TilesetDescription& described);

  // Counts one more layer of any kind against the limit.
  bool countLayer();
  // A group inside `outer`: false past the depth limit.
  bool enterGroup(const Inherited& outer, float opacity, bool visible, float offset_x,
                  float offset_y, Inherited& inner);
  // Takes a tile layer whose cells are read; combines it with its groups.
  bool addTileLayer(TileLayer layer, const Inherited& outer);
  bool addObjectLayer(MapObjectLayer layer, const Inherited& outer, float offset_x, float offset_y);
  // Gives an object read from either format its id, tile, type (the newer
  // "class" where there is no "type") and rotation; false when the id or the
  // tile number is out of range.
  bool identifyObject(MapObject& object, long long id, long long gid, const std::string& type,
                      const std::string& class_name, float degrees, const std::string& where);
  // Counts objects, points and properties against their limits.
  bool countObjects(std::size_t count);
  bool countPoints(std::size_t count);
  bool countProperties(std::size_t count);

  // The last checks: every tile number names a tile, every picture exists.
  bool finish();

private:
  bool checkCells();
  bool checkPictures();
  int pictureIndex(const std::string& path, long long width, long long height);

  TileMap::Content& content;
  std::string map_folder;
  std::string message;
  int layers_seen = 0;
  long long cells_taken = 0;
  long long tiles_taken = 0;
  std::size_t objects_seen = 0;
  std::size_t points_seen = 0;
  std::size_t properties_seen = 0;
};

// Each form's reader (MapJson.cpp, MapXml.cpp).
bool readJsonMap(const std::string& text, MapBuilder& builder);
bool readXmlMap(const std::string& text, MapBuilder& builder);
bool readJsonTileset(const std::string& text, TilesetDescription& described, std::string& why);
bool readXmlTileset(const std::string& text, TilesetDescription& described, std::string& why);

// XML when the first character that is not white space is '<'.
bool looksLikeXml(const std::string& text);

// A map's text (either form) into `out`, pictures and tilesets found from
// `folder`; false with `why` at the first fault. Throws nothing.
bool readMap(const std::string& text, const std::string& folder, TileMap::Content& out,
             std::string& why);

} // namespace KIVO::TILEMAP
