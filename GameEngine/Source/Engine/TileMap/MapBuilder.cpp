/*
 * Turns the parsed fields of a map, XML or JSON, into a checked TileMap::Content. readMap picks
 * the reader by the text's first character and hands it a MapBuilder, which writes straight into
 * the caller's content. The header has to be stored before tile layers, since their cell count is
 * compared with the map's size. Tilesets, layers and objects add to running totals as they arrive,
 * and a total past its limit ends the read. Checks that need the whole map wait for finish,
 * because a cell can only be matched to a tile once the tilesets are known. Failures travel as a
 * false return, with the first message kept in the builder.
 */
#include "Engine/TileMap/MapBuilder.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <utility>

#include "Engine/DebugPrinter.h"
#include "Engine/Picture.h"
#include "Engine/TileMap/MapFiles.h"

namespace KIVO::TILEMAP {

namespace {

// Both formats write an object's rotation in degrees.
constexpr float DEGREES_TO_RADIANS = 3.14159265358979323846f / 180.0f;

// The highest number a tileset may start at. It is held as long long so that a first_gid read from
// a file is compared before it is narrowed to 32 bits.
constexpr long long LARGEST_GID = ID_MASK;

std::string sizeText(long long width, long long height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Brings an opacity into 0 to 1: -0.5 becomes 0 and 3 becomes 1. NaN and the infinities count as
// opaque; without the first test a NaN would fall through std::max as 0 and hide the layer.
float clampOpacity(float opacity) {
  if (!std::isfinite(opacity)) {
    return 1.0f;
  }
  return std::min(1.0f, std::max(0.0f, opacity));
}

} // namespace

// Only the first character past the white space decides, so nothing is parsed here. Empty or blank
// text gives false and so goes to the JSON readers, which then have to report it.
bool looksLikeXml(const std::string& text) {
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      continue;
    }
    return c == '<';
  }
  return false;
}

// Keeps a reference to `out`, not a copy, so the content must outlive the builder.
MapBuilder::MapBuilder(TileMap::Content& out, std::string folder)
    : content(out), map_folder(std::move(folder)) {}

// Later messages are dropped, so a caller that adds a vaguer complaint while the failure passes up
// does not hide the precise one.
bool MapBuilder::fail(const std::string& why) {
  if (message.empty()) {
    message = why;
  }
  return false;
}

bool MapBuilder::header(long long width, long long height, long long tile_width,
                        long long tile_height, const std::string& orientation, bool infinite) {
  // Only this exact spelling passes; an empty orientation is refused as well.
  if (orientation != "orthogonal") {
    return fail("the orientation \"" + printable(orientation) +
                "\" is not supported, only orthogonal");
  }
  if (infinite) {
    return fail("infinite maps are not supported; save the map with a fixed size");
  }
  if (width <= 0 || height <= 0) {
    return fail("the map's size " + sizeText(width, height) + " is not positive");
  }
  // Each side is held to the limit before the two are multiplied, and || stops at the first that
  // is too large. The product is therefore formed only from sides already in range.
  if (width > TileMap::MAX_LAYER_CELLS || height > TileMap::MAX_LAYER_CELLS ||
      width * height > TileMap::MAX_LAYER_CELLS) {
    return fail("the map's size " + sizeText(width, height) + " is more than the " +
                std::to_string(TileMap::MAX_LAYER_CELLS) + " cells a layer may have");
  }
  if (tile_width <= 0 || tile_height <= 0 || tile_width > TileMap::MAX_TILE_SIDE ||
      tile_height > TileMap::MAX_TILE_SIDE) {
    return fail("the tile size " + sizeText(tile_width, tile_height) + " is not 1 to " +
                std::to_string(TileMap::MAX_TILE_SIDE) + " pixels a side");
  }
  // Stored only once every check has passed, so after a successful call the size and the tile
  // sides are positive. cellCount, the column and row in checkCells and the divisions in finish
  // rely on that.
  content.width = static_cast<int>(width);
  content.height = static_cast<int>(height);
  content.tile_width = static_cast<int>(tile_width);
  content.tile_height = static_cast<int>(tile_height);
  return true;
}

std::size_t MapBuilder::cellCount() const {
  return static_cast<std::size_t>(content.width) * static_cast<std::size_t>(content.height);
}

// Replaces `described` with what the tileset's own file says. Three kinds of failure end here: a
// path that does not resolve, a file that cannot be read, and text that its reader rejects.
bool MapBuilder::externalTileset(const std::string& source, TilesetDescription& described) {
  std::string path;
  std::string why;
  if (!resolvePath(map_folder, source, path, why)) {
    return fail("tileset: " + why);
  }
  std::string text;
  if (!readText(path, TileMap::MAX_FILE_BYTES, text, why)) {
    return fail("tileset " + why);
  }
  // The first tile number belongs to the map, not to the tileset file, so it is saved across the
  // reset that clears the other fields.
  const long long first_gid = described.first_gid;
  described = TilesetDescription();
  described.first_gid = first_gid;
  // Pictures named in the tileset file are relative to that file. With the map's folder here, a
  // tileset kept in another directory would not find them.
  described.folder = folderOf(path);
  const bool read = looksLikeXml(text) ? readXmlTileset(text, described, why)
                                       : readJsonTileset(text, described, why);
  if (!read) {
    return fail("tileset " + printable(path) + ": " + why);
  }
  return true;
}

// Gives the index of a picture in content.pictures, adding it if its path is new, so tilesets that
// cut up the same image share one entry. Indices stay valid because entries are only appended. On
// -1 the failure is already recorded, and callers just return false.
int MapBuilder::pictureIndex(const std::string& path, long long width, long long height) {
  // The search comes before the limit, so a picture already listed is still found when the list is
  // full. The size passed with a repeated path is ignored; checkPictures replaces the sizes with
  // the real ones anyway.
  for (std::size_t i = 0; i < content.pictures.size(); ++i) {
    if (content.pictures[i].path == path) {
      return static_cast<int>(i);
    }
  }
  if (content.pictures.size() >= static_cast<std::size_t>(TileMap::MAX_PICTURES)) {
    fail("more than " + std::to_string(TileMap::MAX_PICTURES) + " pictures");
    return -1;
  }
  Picture picture;
  picture.path = path;
  // Clamped so that the cast to int cannot lose bits.
  picture.width = static_cast<int>(std::clamp(width, 0LL, 1LL << 30));
  picture.height = static_cast<int>(std::clamp(height, 0LL, 1LL << 30));
  content.pictures.push_back(std::move(picture));
  return static_cast<int>(content.pictures.size() - 1);
}

// Checks a described tileset and turns it into one TileSource per tile id, either cut from a
// single grid picture or taken from a picture per tile. It then files the result by first tile
// number. Pictures may already have been appended when it fails, so a false return has to end the
// whole read.
bool MapBuilder::addTileset(const TilesetDescription& described) {
  const std::string what = "tileset \"" + printable(described.name) + "\"";
  if (content.tilesets.size() >= static_cast<std::size_t>(TileMap::MAX_TILESETS)) {
    return fail("more than " + std::to_string(TileMap::MAX_TILESETS) + " tilesets");
  }
  // Numbering starts at 1 because checkCells takes a cell of 0 as empty.
  if (described.first_gid < 1 || described.first_gid > LARGEST_GID) {
    return fail(what + ": the first tile number " + std::to_string(described.first_gid) +
                " is not 1 to " + std::to_string(LARGEST_GID));
  }
  if (described.tile_width <= 0 || described.tile_height <= 0 ||
      described.tile_width > TileMap::MAX_TILE_SIDE ||
      described.tile_height > TileMap::MAX_TILE_SIDE) {
    return fail(what + ": the tile size " + sizeText(described.tile_width, described.tile_height) +
                " is not 1 to " + std::to_string(TileMap::MAX_TILE_SIDE) + " pixels a side");
  }
  // The caps keep the grid arithmetic below small, and refusing negatives keeps tile size plus
  // spacing above zero, which the divisions need.
  if (described.margin < 0 || described.spacing < 0 || described.margin > (1 << 20) ||
      described.spacing > (1 << 20)) {
    return fail(what + ": a negative or huge margin or spacing");
  }
  if (std::llabs(described.offset_x) > TileMap::MAX_TILE_SIDE ||
      std::llabs(described.offset_y) > TileMap::MAX_TILE_SIDE) {
    return fail(what + ": a tile offset past " + std::to_string(TileMap::MAX_TILE_SIDE) +
                " pixels");
  }
  Tileset made;
  made.name = described.name;
  made.first_gid = static_cast<std::uint32_t>(described.first_gid);
  made.tile_width = static_cast<int>(described.tile_width);
  made.tile_height = static_cast<int>(described.tile_height);
  made.offset_x = static_cast<int>(described.offset_x);
  made.offset_y = static_cast<int>(described.offset_y);
  // What earlier tilesets have left of the map's limit on tiles; the limit is shared, not per
  // tileset.
  const long long room = TileMap::MAX_TILES - tiles_taken;
  std::string why;
  if (!described.image.empty()) {
    // Sizes past any picture, so that products of them stay in 64 bits.
    constexpr long long LARGEST_SIDE = 1LL << 30;
    if (described.image_width > LARGEST_SIDE || described.image_height > LARGEST_SIDE ||
        described.columns > LARGEST_SIDE || described.tile_count > LARGEST_SIDE) {
      return fail(what + ": a picture size, column or tile count past " +
                  std::to_string(LARGEST_SIDE));
    }
    long long columns = described.columns;
    if (columns < 0) {
      if (described.image_width <= 0) {
        return fail(what + ": neither its columns nor its picture's width are given");
      }
      // The last tile has no spacing after it, so one spacing is added before dividing. With 16
      // pixel tiles, margin 1 and spacing 2, a width of 71 gives (71 - 1 + 2) / 18 = 4 columns. A
      // margin wider than the picture would give a negative result, and the floor at 0 keeps two
      // such results from multiplying into a positive count.
      columns = std::max(0LL, (described.image_width - described.margin + described.spacing) /
                                  (described.tile_width + described.spacing));
    }
    long long count = described.tile_count;
    if (count < 0) {
      if (described.image_height <= 0) {
        return fail(what + ": neither its tile count nor its picture's height are given");
      }
      const long long rows =
          std::max(0LL, (described.image_height - described.margin + described.spacing) /
                            (described.tile_height + described.spacing));
      count = columns * rows;
    }
    // Also catches a zero written in the file, which would otherwise divide by zero when positions
    // are worked out from the columns.
    if (columns <= 0 || count <= 0) {
      return fail(what + ": no tile fits in its picture");
    }
    // Tested before the resize, so a huge count in the file cannot ask for a huge allocation.
    if (count > room || columns > room) {
      return fail(what + ": " + std::to_string(count) + " tiles, past the " +
                  std::to_string(TileMap::MAX_TILES) + " a map may have");
    }
    std::string path;
    if (!resolvePath(described.folder, described.image, path, why)) {
      return fail(what + ": " + why);
    }
    const int picture = pictureIndex(path, described.image_width, described.image_height);
    if (picture < 0) {
      return false;
    }
    made.tiles.resize(static_cast<std::size_t>(count));
    // Ids run along each row from the top left. With margin 1, spacing 2, 16 pixel tiles and 4
    // columns, id 6 is column 2 of row 1, so x = 1 + 2 * 18 = 37 and y = 1 + 1 * 18 = 19.
    for (long long id = 0; id < count; ++id) {
      TileSource& tile = made.tiles[static_cast<std::size_t>(id)];
      tile.picture = picture;
      // At most MAX_TILES x (side + spacing): well inside 64 bits, checked against
      // the picture when it is probed.
      const long long x =
          described.margin + (id % columns) * (described.tile_width + described.spacing);
      const long long y =
          described.margin + (id / columns) * (described.tile_height + described.spacing);
      // Keeps both casts to int below in range. Whether the tile lies inside the real picture is
      // settled in checkPictures.
      if (x > (1LL << 30) || y > (1LL << 30)) {
        return fail(what + ": tile " + std::to_string(id) + " lies past any picture");
      }
      tile.x = static_cast<int>(x);
      tile.y = static_cast<int>(y);
      tile.width = made.tile_width;
      tile.height = made.tile_height;
    }
  } else {
    // The first pass finds the highest id, which sets the number of slots; the second fills them.
    // Ids need not be in order or without gaps: ids 0 and 3 make four slots, and 1 and 2 stay
    // without a picture.
    long long largest = -1;
    for (const TilesetDescription::Single& single : described.singles) {
      if (single.id < 0 || single.id >= room) {
        return fail(what + ": the tile id " + std::to_string(single.id) + " is not 0 to " +
                    std::to_string(room - 1));
      }
      largest = std::max(largest, single.id);
    }
    if (largest < 0) {
      return fail(what + ": it has neither a picture nor tiles with pictures");
    }
    made.tiles.resize(static_cast<std::size_t>(largest + 1));
    for (const TilesetDescription::Single& single : described.singles) {
      TileSource& tile = made.tiles[static_cast<std::size_t>(single.id)];
      // A slot that already has a picture was filled by an earlier entry with the same id.
      if (tile.picture >= 0) {
        return fail(what + ": the tile id " + std::to_string(single.id) + " is given twice");
      }
      if (single.image.empty()) {
        return fail(what + ": tile " + std::to_string(single.id) + " has no picture");
      }
      std::string path;
      if (!resolvePath(described.folder, single.image, path, why)) {
        return fail(what + ": " + why);
      }
      const int picture = pictureIndex(path, single.width, single.height);
      if (picture < 0) {
        return false;
      }
      tile.picture = picture;
      // One positive side is enough to mean that a part was given; the other side must then be
      // positive too, or the tile is refused.
      if (single.part_width > 0 || single.part_height > 0) {
        if (single.part_x < 0 || single.part_y < 0 || single.part_width <= 0 ||
            single.part_height <= 0 || single.part_x > (1LL << 30) || single.part_y > (1LL << 30) ||
            single.part_width > TileMap::MAX_TILE_SIDE ||
            single.part_height > TileMap::MAX_TILE_SIDE) {
          return fail(what + ": tile " + std::to_string(single.id) +
                      " has a part of its picture that is no rectangle in it");
        }
        tile.x = static_cast<int>(single.part_x);
        tile.y = static_cast<int>(single.part_y);
        tile.width = static_cast<int>(single.part_width);
        tile.height = static_cast<int>(single.part_height);
      } else {
        // Sized from the picture's header when it is probed, if not given.
        if (single.width < 0 || single.height < 0 || single.width > TileMap::MAX_TILE_SIDE ||
            single.height > TileMap::MAX_TILE_SIDE) {
          return fail(what + ": tile " + std::to_string(single.id) + "'s picture size " +
                      sizeText(single.width, single.height) + " is not 1 to " +
                      std::to_string(TileMap::MAX_TILE_SIDE) + " pixels a side");
        }
        // A written size is kept and compared with the real picture later. If both sides are 0,
        // checkPictures fills them in; if only one is, it refuses the tile.
        tile.width = static_cast<int>(single.width);
        tile.height = static_cast<int>(single.height);
      }
    }
  }
  // Counts slots, so the gaps in a collection use up the map's limit too.
  tiles_taken += static_cast<long long>(made.tiles.size());
  // Two tilesets with the same start would leave the search in checkCells no way to tell which one
  // owns a number.
  for (const Tileset& other : content.tilesets) {
    if (other.first_gid == made.first_gid) {
      return fail(what + ": its first tile number " + std::to_string(made.first_gid) +
                  " is another tileset's too");
    }
  }
  // Keeps the tilesets in rising order of first_gid, whatever order the file lists them in. The
  // binary search in checkCells gives wrong answers without this.
  const auto at = std::upper_bound(
      content.tilesets.begin(), content.tilesets.end(), made.first_gid,
      [](std::uint32_t gid, const Tileset& tileset) { return gid < tileset.first_gid; });
  content.tilesets.insert(at, std::move(made));
  return true;
}

// Neither addTileLayer nor addObjectLayer calls this, so the code that reads a layer has to.
bool MapBuilder::countLayer() {
  if (++layers_seen > TileMap::MAX_LAYERS) {
    return fail("more than " + std::to_string(TileMap::MAX_LAYERS) + " layers");
  }
  return true;
}

// Works out what the contents of a group inherit, folding in what the group itself inherited.
// Layers therefore need only the innermost result: a group at 0.5 inside another at 0.5 hands on
// 0.25, and one hidden group hides everything below it.
bool MapBuilder::enterGroup(const Inherited& outer, float opacity, bool visible, float offset_x,
                            float offset_y, Inherited& inner) {
  if (outer.depth + 1 > TileMap::MAX_GROUP_DEPTH) {
    return fail("groups nested more than " + std::to_string(TileMap::MAX_GROUP_DEPTH) + " deep");
  }
  inner.opacity = outer.opacity * clampOpacity(opacity);
  inner.visible = outer.visible && visible;
  inner.offset_x = outer.offset_x + offset_x;
  inner.offset_y = outer.offset_y + offset_y;
  inner.depth = outer.depth + 1;
  return true;
}

// Takes the layer by value so that its cells can be moved into the content rather than copied. The
// header must have been accepted first, since cellCount is read from it.
bool MapBuilder::addTileLayer(TileLayer layer, const Inherited& outer) {
  if (layer.cells.size() != cellCount()) {
    return fail("layer \"" + printable(layer.name) + "\" holds " +
                std::to_string(layer.cells.size()) + " cells, not the map's " +
                std::to_string(cellCount()));
  }
  // The total over the tile layers so far; the size of a single layer was already bounded by the
  // header.
  cells_taken += static_cast<long long>(layer.cells.size());
  if (cells_taken > TileMap::MAX_MAP_CELLS) {
    return fail("the tile layers hold more than " + std::to_string(TileMap::MAX_MAP_CELLS) +
                " cells in all");
  }
  if (!std::isfinite(layer.offset_x) || !std::isfinite(layer.offset_y)) {
    return fail("layer \"" + printable(layer.name) + "\" has an offset that is not a number");
  }
  layer.opacity = outer.opacity * clampOpacity(layer.opacity);
  layer.visible = outer.visible && layer.visible;
  layer.offset_x += outer.offset_x;
  layer.offset_y += outer.offset_y;
  content.layers.push_back(std::move(layer));
  return true;
}

// Tile layers keep their offset as a field, but here it is added to each object's x and y, so the
// objects end up in map coordinates.
bool MapBuilder::addObjectLayer(MapObjectLayer layer, const Inherited& outer, float offset_x,
                                float offset_y) {
  const float dx = outer.offset_x + offset_x;
  const float dy = outer.offset_y + offset_y;
  if (!std::isfinite(dx) || !std::isfinite(dy)) {
    return fail("object layer \"" + printable(layer.name) +
                "\" has an offset that is not a number");
  }
  layer.opacity = outer.opacity * clampOpacity(layer.opacity);
  layer.visible = outer.visible && layer.visible;
  for (MapObject& object : layer.objects) {
    object.x += dx;
    object.y += dy;
  }
  content.object_layers.push_back(std::move(layer));
  return true;
}

bool MapBuilder::identifyObject(MapObject& object, long long id, long long gid,
                                const std::string& type, const std::string& class_name,
                                float degrees, const std::string& where) {
  // The tile number may use the full 32 bits, beyond ID_MASK, so the bits above the mask are kept
  // in object.tile. The id has to fit a signed 32 bit int.
  if (id < 0 || id > 0x7FFFFFFF || gid < 0 || gid > 0xFFFFFFFFLL) {
    return fail(where + " has an id or tile number out of range");
  }
  object.id = static_cast<int>(id);
  object.tile = static_cast<std::uint32_t>(gid);
  object.type = type.empty() ? class_name : type;
  object.rotation = degrees * DEGREES_TO_RADIANS;
  return true;
}

// `count` is how many to add, not a new total; the sum runs over the whole map. The counters for
// points and properties work the same way.
bool MapBuilder::countObjects(std::size_t count) {
  objects_seen += count;
  if (objects_seen > TileMap::MAX_OBJECTS) {
    return fail("more than " + std::to_string(TileMap::MAX_OBJECTS) + " objects");
  }
  return true;
}

bool MapBuilder::countPoints(std::size_t count) {
  points_seen += count;
  if (points_seen > TileMap::MAX_POINTS) {
    return fail("more than " + std::to_string(TileMap::MAX_POINTS) + " polygon points");
  }
  return true;
}

bool MapBuilder::countProperties(std::size_t count) {
  properties_seen += count;
  if (properties_seen > TileMap::MAX_PROPERTIES) {
    return fail("more than " + std::to_string(TileMap::MAX_PROPERTIES) + " properties");
  }
  return true;
}

// Looks up each non-empty cell in the sorted tilesets and fails at the first number that has no
// tile with a picture.
bool MapBuilder::checkCells() {
  const std::vector<Tileset>& tilesets = content.tilesets;
  for (const TileLayer& layer : content.layers) {
    for (std::size_t i = 0; i < layer.cells.size(); ++i) {
      // Bits outside the mask are not part of the tile number; left in, they would make the lookup
      // fail.
      const std::uint32_t gid = layer.cells[i] & ID_MASK;
      if (gid == 0) {
        continue;
      }
      // Finds the first tileset that starts after the number, so the one before it is the owner.
      // With tilesets starting at 1 and 101, number 120 belongs to the second as its tile 19.
      const auto after = std::upper_bound(
          tilesets.begin(), tilesets.end(), gid,
          [](std::uint32_t wanted, const Tileset& tileset) { return wanted < tileset.first_gid; });
      // The order of the tests matters. If `after` is the beginning there is no tileset before it
      // to look at, and the index has to be below the tile count before the slot is read. The
      // subtraction cannot wrap, as the owner starts at or below the number.
      const bool known = after != tilesets.begin() &&
                         gid - std::prev(after)->first_gid < std::prev(after)->tiles.size() &&
                         std::prev(after)->tiles[gid - std::prev(after)->first_gid].picture >= 0;
      if (!known) {
        const std::size_t column = i % static_cast<std::size_t>(content.width);
        const std::size_t row = i / static_cast<std::size_t>(content.width);
        return fail("layer \"" + printable(layer.name) + "\" cell (" + std::to_string(column) +
                    ", " + std::to_string(row) + ") holds tile " + std::to_string(gid) +
                    ", which no tileset has");
      }
    }
  }
  return true;
}

// Probes the pictures first and only then tests the tiles, because the second loop compares
// against the real sizes that the first one stores.
bool MapBuilder::checkPictures() {
  for (Picture& picture : content.pictures) {
    const PictureInfo info = probePicture(picture.path);
    if (!info.readable) {
      return fail("the picture " + printable(picture.path) + " cannot be read");
    }
    if (info.width <= 0 || info.height <= 0) {
      return fail(printable(picture.path) + " is not a picture");
    }
    picture.width = info.width;
    picture.height = info.height;
  }
  for (Tileset& tileset : content.tilesets) {
    for (std::size_t id = 0; id < tileset.tiles.size(); ++id) {
      TileSource& tile = tileset.tiles[id];
      // A gap in a collection has no picture to be tested against.
      if (tile.picture < 0) {
        continue;
      }
      const Picture& picture = content.pictures[static_cast<std::size_t>(tile.picture)];
      // No size was given, so the tile is the whole picture.
      if (tile.width == 0 && tile.height == 0) {
        tile.width = picture.width;
        tile.height = picture.height;
      }
      // The 0LL makes the sums 64 bits wide, so a far position plus a width cannot overflow int
      // and slip past the test.
      if (tile.width <= 0 || tile.height <= 0 || tile.x + 0LL + tile.width > picture.width ||
          tile.y + 0LL + tile.height > picture.height) {
        return fail("tileset \"" + printable(tileset.name) + "\": tile " + std::to_string(id) +
                    " reaches past its picture " + printable(picture.path) + " (" +
                    sizeText(picture.width, picture.height) + ")");
      }
    }
  }
  return true;
}

// To be called once, after the reader has added everything. A positive width shows that header
// succeeded, so the tile sides divided by below are not zero.
bool MapBuilder::finish() {
  if (content.width <= 0) {
    return fail("the map has no size");
  }
  // checkPictures has to run before the sizes are gathered, as it fills in the tiles that still
  // have none.
  if (!checkCells() || !checkPictures()) {
    return false;
  }
  int widest = content.tile_width;
  int tallest = content.tile_height;
  int shift = 0;
  for (const Tileset& tileset : content.tilesets) {
    // One shift serves both axes: the largest offset of any tileset in either direction, its sign
    // ignored.
    shift = std::max({shift, std::abs(tileset.offset_x), std::abs(tileset.offset_y)});
    for (const TileSource& tile : tileset.tiles) {
      // Turned tiles swap their sides.
      widest = std::max({widest, tile.width, tile.height});
      tallest = std::max({tallest, tile.width, tile.height});
    }
  }
  // How many extra cells a tile can stick out past its own, rounded up. With 16 pixel cells, a
  // widest tile of 48 and a shift of 4, that is (48 - 16 + 4 + 15) / 16 = 3. When nothing is
  // larger than a cell or shifted, it is 15 / 16 = 0.
  content.reach_columns =
      (widest - content.tile_width + shift + content.tile_width - 1) / content.tile_width;
  content.reach_rows =
      (tallest - content.tile_height + shift + content.tile_height - 1) / content.tile_height;
  return true;
}

// The builder fills `out` directly, so after a false return it may hold part of a map and should
// be discarded.
bool readMap(const std::string& text, const std::string& folder, TileMap::Content& out,
             std::string& why) {
  try {
    MapBuilder builder(out, folder);
    const bool read = looksLikeXml(text) ? readXmlMap(text, builder) : readJsonMap(text, builder);
    if (!read || !builder.finish()) {
      // A reader may return false without having called fail, so an empty message gets a general
      // one.
      why = builder.why().empty() ? std::string("the map cannot be read") : builder.why();
      return false;
    }
    // `why` is left untouched on success.
    return true;
  } catch (const std::bad_alloc&) {
    why = "no memory for the map";
    return false;
  } catch (const std::exception& e) {
    why = std::string("the map cannot be read (") + printable(e.what()) + ")";
    return false;
  }
}

} // namespace KIVO::TILEMAP
