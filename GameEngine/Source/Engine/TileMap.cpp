#include "Engine/TileMap.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <utility>

#include "Engine/Camera2D.h"
#include "Engine/DebugPrinter.h"
#include "Engine/Drawing.h"
#include "Engine/Sprite.h"
#include "Engine/SpriteSheet.h"
#include "Engine/TileMap/MapBuilder.h"
#include "Engine/TileMap/MapContent.h"
#include "Engine/TileMap/MapFiles.h"

namespace KIVO {

using namespace TILEMAP;

namespace {

constexpr float QUARTER_TURN = 1.57079632679489661923f; // radians

const std::string NO_NAME;
const std::vector<MapProperty> NO_PROPERTIES;
const std::vector<MapObjectLayer> NO_OBJECT_LAYERS;

void logError(const std::string& call, const std::string& message) {
  DebugPrinter() << "KIVO TILEMAP error: " << call << ": " << message << std::endl;
}

MapTile tileOf(std::uint32_t cell, int column, int row) {
  MapTile tile;
  tile.column = column;
  tile.row = row;
  tile.gid = cell & ID_MASK;
  if (tile.gid != 0) {
    tile.flip_x = (cell & FLIP_X_BIT) != 0;
    tile.flip_y = (cell & FLIP_Y_BIT) != 0;
    tile.flip_diagonal = (cell & FLIP_DIAGONAL_BIT) != 0;
  }
  return tile;
}

// The cells [first, last] a span of pixels covers on an axis of `count`
// cells of `side` pixels; false when it misses them all.
bool cellSpan(float from, float to, int side, int count, int& first, int& last) {
  if (!(to > from) || !std::isfinite(from) || !std::isfinite(to)) {
    return false;
  }
  const double low = std::floor(static_cast<double>(from) / side);
  // The far edge is not inside: a span ending on a cell's edge stops before it.
  const double high = std::ceil(static_cast<double>(to) / side) - 1.0;
  if (high < 0.0 || low > count - 1.0) {
    return false;
  }
  first = static_cast<int>(std::max(0.0, low));
  last = static_cast<int>(std::min(count - 1.0, high));
  return first <= last;
}

// How a sprite shows a tile's flip bits: mirrored in its own rectangle, then
// turned about its centre.
struct Turn {
  bool mirror_x = false;
  bool mirror_y = false;
  float radians = 0.0f;
};

// The x/y swap comes first, then the mirrors: a swap is a mirror and a
// quarter turn, and the two mirrors after it fold into the turn.
Turn turnOf(bool flip_x, bool flip_y, bool diagonal) {
  Turn turn;
  if (!diagonal) {
    turn.mirror_x = flip_x;
    turn.mirror_y = flip_y;
  } else if (flip_x && flip_y) {
    turn.mirror_x = true;
    turn.radians = QUARTER_TURN;
  } else if (flip_x) {
    turn.radians = QUARTER_TURN;
  } else if (flip_y) {
    turn.radians = -QUARTER_TURN;
  } else {
    turn.mirror_y = true;
    turn.radians = QUARTER_TURN;
  }
  return turn;
}

} // namespace

const MapProperty* MapObject::property(const std::string& property_name) const {
  for (const MapProperty& entry : properties) {
    if (entry.name == property_name) {
      return &entry;
    }
  }
  return nullptr;
}

TileMap::TileMap() = default;
TileMap::~TileMap() = default;
TileMap::TileMap(TileMap&&) noexcept = default;
TileMap& TileMap::operator=(TileMap&&) noexcept = default;

bool TileMap::load(const std::string& map_file) {
  std::string text;
  std::string why;
  if (!readText(map_file, MAX_FILE_BYTES, text, why)) {
    logError("load", why);
    return false;
  }
  return adopt(text, folderOf(map_file), map_file, "load: " + printable(map_file));
}

bool TileMap::loadText(const std::string& text, const std::string& folder) {
  return adopt(text, folder, std::string(), "loadText");
}

bool TileMap::adopt(const std::string& text, const std::string& folder, const std::string& file,
                    const std::string& call) {
  std::unique_ptr<Content> read;
  std::string why;
  try {
    read = std::make_unique<Content>();
  } catch (const std::bad_alloc&) {
    logError(call, "no memory for the map");
    return false;
  }
  if (!readMap(text, folder, *read, why)) {
    logError(call, why);
    return false;
  }
  read->file = file.empty() ? std::string("a map in memory") : file;
  content = std::move(read);
  sprites.clear();
  sprites.resize(content->pictures.size());
  picture_state.assign(content->pictures.size(), 0);
  sprite_maker = nullptr;
  return true;
}

bool TileMap::empty() const {
  return !content;
}
int TileMap::width() const {
  return content ? content->width : 0;
}
int TileMap::height() const {
  return content ? content->height : 0;
}
int TileMap::tileWidth() const {
  return content ? content->tile_width : 0;
}
int TileMap::tileHeight() const {
  return content ? content->tile_height : 0;
}

const std::vector<MapProperty>& TileMap::properties() const {
  return content ? content->properties : NO_PROPERTIES;
}

int TileMap::layerCount() const {
  return content ? static_cast<int>(content->layers.size()) : 0;
}

int TileMap::layerIndex(const std::string& name) const {
  for (int i = 0; i < layerCount(); ++i) {
    if (content->layers[static_cast<std::size_t>(i)].name == name) {
      return i;
    }
  }
  return -1;
}

const std::string& TileMap::layerName(int layer) const {
  if (layer < 0 || layer >= layerCount()) {
    return NO_NAME;
  }
  return content->layers[static_cast<std::size_t>(layer)].name;
}

bool TileMap::layerVisible(int layer) const {
  return layer >= 0 && layer < layerCount() &&
         content->layers[static_cast<std::size_t>(layer)].visible;
}

void TileMap::layerVisible(int layer, bool shown) {
  if (layer < 0 || layer >= layerCount()) {
    logError("layerVisible", "no layer " + std::to_string(layer) + " in " +
                                 (content ? printable(content->file) : "an empty map"));
    return;
  }
  content->layers[static_cast<std::size_t>(layer)].visible = shown;
}

float TileMap::layerOpacity(int layer) const {
  if (layer < 0 || layer >= layerCount()) {
    return 0.0f;
  }
  return content->layers[static_cast<std::size_t>(layer)].opacity;
}

void TileMap::layerOpacity(int layer, float opacity) {
  if (layer < 0 || layer >= layerCount()) {
    logError("layerOpacity", "no layer " + std::to_string(layer) + " in " +
                                 (content ? printable(content->file) : "an empty map"));
    return;
  }
  content->layers[static_cast<std::size_t>(layer)].opacity =
      std::isfinite(opacity) ? std::min(1.0f, std::max(0.0f, opacity)) : 1.0f;
}

Point2D TileMap::layerOffset(int layer) const {
  if (layer < 0 || layer >= layerCount()) {
    return Point2D(0.0f, 0.0f);
  }
  const TileLayer& shown = content->layers[static_cast<std::size_t>(layer)];
  return Point2D(shown.offset_x, shown.offset_y);
}

MapTile TileMap::tileAt(int layer, int column, int row) const {
  if (layer < 0 || layer >= layerCount() || column < 0 || row < 0 || column >= content->width ||
      row >= content->height) {
    MapTile none;
    none.column = column;
    none.row = row;
    return none;
  }
  const TileLayer& cells = content->layers[static_cast<std::size_t>(layer)];
  return tileOf(cells.cells[static_cast<std::size_t>(row) * content->width + column], column, row);
}

std::size_t TileMap::tilesIn(int layer, const Rect& area, std::vector<MapTile>& touched) const {
  touched.clear();
  if (layer < 0 || layer >= layerCount()) {
    logError("tilesIn", "no layer " + std::to_string(layer) + " in " +
                            (content ? printable(content->file) : "an empty map"));
    return 0;
  }
  const TileLayer& cells = content->layers[static_cast<std::size_t>(layer)];
  const Rect box = area.normalised();
  int first_column = 0, last_column = 0, first_row = 0, last_row = 0;
  if (!cellSpan(box.left() - cells.offset_x, box.right() - cells.offset_x, content->tile_width,
                content->width, first_column, last_column) ||
      !cellSpan(box.top() - cells.offset_y, box.bottom() - cells.offset_y, content->tile_height,
                content->height, first_row, last_row)) {
    return 0;
  }
  for (int row = first_row; row <= last_row; ++row) {
    const std::uint32_t* line = &cells.cells[static_cast<std::size_t>(row) * content->width];
    for (int column = first_column; column <= last_column; ++column) {
      if ((line[column] & ID_MASK) != 0) {
        touched.push_back(tileOf(line[column], column, row));
      }
    }
  }
  return touched.size();
}

const std::vector<MapObjectLayer>& TileMap::objectLayers() const {
  return content ? content->object_layers : NO_OBJECT_LAYERS;
}

const MapObjectLayer* TileMap::objectLayer(const std::string& name) const {
  for (const MapObjectLayer& layer : objectLayers()) {
    if (layer.name == name) {
      return &layer;
    }
  }
  return nullptr;
}

const MapObject* TileMap::findObject(const std::string& name) const {
  for (const MapObjectLayer& layer : objectLayers()) {
    for (const MapObject& object : layer.objects) {
      if (object.name == name) {
        return &object;
      }
    }
  }
  return nullptr;
}

int TileMap::tilesetCount() const {
  return content ? static_cast<int>(content->tilesets.size()) : 0;
}

const std::string& TileMap::tilesetName(int tileset) const {
  if (tileset < 0 || tileset >= tilesetCount()) {
    return NO_NAME;
  }
  return content->tilesets[static_cast<std::size_t>(tileset)].name;
}

bool TileMap::useSheet(const std::string& tileset, const SpriteSheet& sheet) {
  const std::string where = content ? printable(content->file) : "an empty map";
  Tileset* found = nullptr;
  for (int i = 0; i < tilesetCount(); ++i) {
    if (content->tilesets[static_cast<std::size_t>(i)].name == tileset) {
      found = &content->tilesets[static_cast<std::size_t>(i)];
      break;
    }
  }
  if (found == nullptr) {
    logError("useSheet", "no tileset \"" + printable(tileset) + "\" in " + where);
    return false;
  }
  if (sheet.frameCount() < found->tiles.size() || sheet.picture().empty()) {
    logError("useSheet", "the sheet " + printable(sheet.picture()) + " has " +
                             std::to_string(sheet.frameCount()) + " frames, fewer than the " +
                             std::to_string(found->tiles.size()) + " tiles of \"" +
                             printable(tileset) + "\" in " + where);
    return false;
  }
  int picture = -1;
  for (std::size_t i = 0; i < content->pictures.size(); ++i) {
    if (content->pictures[i].path == sheet.picture()) {
      picture = static_cast<int>(i);
    }
  }
  if (picture < 0) {
    Picture added;
    added.path = sheet.picture();
    added.width = sheet.pictureWidth();
    added.height = sheet.pictureHeight();
    content->pictures.push_back(std::move(added));
    sprites.resize(content->pictures.size());
    picture_state.resize(content->pictures.size(), 0);
    picture = static_cast<int>(content->pictures.size() - 1);
  }
  int widest = 0;
  for (std::size_t id = 0; id < found->tiles.size(); ++id) {
    const SheetRegion* region = sheet.region(static_cast<int>(id));
    TileSource& tile = found->tiles[id];
    tile.picture = picture;
    tile.x = region->x;
    tile.y = region->y;
    tile.width = region->width;
    tile.height = region->height;
    widest = std::max({widest, region->width, region->height});
  }
  content->reach_columns =
      std::max(content->reach_columns,
               (widest - content->tile_width + content->tile_width - 1) / content->tile_width);
  content->reach_rows =
      std::max(content->reach_rows,
               (widest - content->tile_height + content->tile_height - 1) / content->tile_height);
  return true;
}

Rect TileMap::visibleArea(const Camera2D& camera) {
  const Point2D corners[4] = {
      camera.screenToWorld(Point2D(0.0f, 0.0f)),
      camera.screenToWorld(Point2D(camera.viewWidth(), 0.0f)),
      camera.screenToWorld(Point2D(camera.viewWidth(), camera.viewHeight())),
      camera.screenToWorld(Point2D(0.0f, camera.viewHeight())),
  };
  float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
  for (const Point2D& corner : corners) {
    left = std::min(left, corner.x);
    right = std::max(right, corner.x);
    top = std::min(top, corner.y);
    bottom = std::max(bottom, corner.y);
  }
  return Rect(left, top, right - left, bottom - top);
}

void TileMap::draw(Drawing& drawing, const Rect& view, float z_order) {
  for (int layer = 0; layer < layerCount(); ++layer) {
    if (content->layers[static_cast<std::size_t>(layer)].visible) {
      drawOne(drawing, layer, view, z_order);
    }
  }
}

void TileMap::draw(Drawing& drawing, const Camera2D& camera, float z_order) {
  draw(drawing, visibleArea(camera), z_order);
}

void TileMap::drawLayer(Drawing& drawing, int layer, const Rect& view, float z_order) {
  if (layer < 0 || layer >= layerCount()) {
    logError("drawLayer", "no layer " + std::to_string(layer) + " in " +
                              (content ? printable(content->file) : "an empty map"));
    return;
  }
  drawOne(drawing, layer, view, z_order);
}

Sprite* TileMap::spriteFor(Drawing& drawing, int picture) {
  const std::size_t index = static_cast<std::size_t>(picture);
  if (sprite_maker != &drawing) {
    // Sprites belong to the renderer that made them.
    for (std::unique_ptr<Sprite>& sprite : sprites) {
      sprite.reset();
    }
    std::fill(picture_state.begin(), picture_state.end(), 0);
    sprite_maker = &drawing;
  }
  if (picture_state[index] == 2) {
    return nullptr;
  }
  std::unique_ptr<Sprite>& sprite = sprites[index];
  // A texture cache emptied under the sprite leaves it without a texture.
  if (picture_state[index] == 0 || !sprite || sprite->getTexture() == nullptr) {
    if (!sprite) {
      sprite = drawing.createUniqueSprite();
    }
    const std::string& path = content->pictures[index].path;
    if (!sprite || !sprite->loadTexture(path)) {
      logError("draw", "the picture " + printable(path) + " of " + printable(content->file) +
                           " cannot be loaded; its tiles are not drawn (reported once)");
      picture_state[index] = 2;
      return nullptr;
    }
    sprite->scale(1.0f);
    picture_state[index] = 1;
  }
  return sprite.get();
}

void TileMap::drawOne(Drawing& drawing, int layer, const Rect& view, float z_order) {
  const TileLayer& cells = content->layers[static_cast<std::size_t>(layer)];
  if (cells.opacity <= 0.0f) {
    return;
  }
  const Rect box = view.normalised();
  const int tile_w = content->tile_width;
  const int tile_h = content->tile_height;
  int first_column = 0, last_column = 0, first_row = 0, last_row = 0;
  // Larger tiles reach up and right from their cells: look that far left and down.
  if (!cellSpan(box.left() - cells.offset_x - static_cast<float>(content->reach_columns) * tile_w,
                box.right() - cells.offset_x + static_cast<float>(content->reach_columns) * tile_w,
                tile_w, content->width, first_column, last_column) ||
      !cellSpan(box.top() - cells.offset_y - static_cast<float>(content->reach_rows) * tile_h,
                box.bottom() - cells.offset_y + static_cast<float>(content->reach_rows) * tile_h,
                tile_h, content->height, first_row, last_row)) {
    return;
  }
  const std::vector<Tileset>& tilesets = content->tilesets;
  const Tileset* last_set = nullptr;
  for (int row = first_row; row <= last_row; ++row) {
    const std::uint32_t* line = &cells.cells[static_cast<std::size_t>(row) * content->width];
    for (int column = first_column; column <= last_column; ++column) {
      const std::uint32_t cell = line[column];
      const std::uint32_t gid = cell & ID_MASK;
      if (gid == 0) {
        continue;
      }
      // Neighbouring cells mostly share a tileset.
      if (last_set == nullptr || gid < last_set->first_gid ||
          gid - last_set->first_gid >= last_set->tiles.size()) {
        const auto after = std::upper_bound(
            tilesets.begin(), tilesets.end(), gid,
            [](std::uint32_t wanted, const Tileset& set) { return wanted < set.first_gid; });
        last_set = &*std::prev(after); // every gid was checked when the map was read
      }
      const TileSource& source = last_set->tiles[gid - last_set->first_gid];
      Sprite* sprite = spriteFor(drawing, source.picture);
      if (sprite == nullptr) {
        continue;
      }
      const bool diagonal = (cell & FLIP_DIAGONAL_BIT) != 0;
      const bool flip_x = (cell & FLIP_X_BIT) != 0;
      const bool flip_y = (cell & FLIP_Y_BIT) != 0;
      // What the tile covers: its sides swap when it is turned.
      const float cover_w = static_cast<float>(diagonal ? source.height : source.width);
      const float cover_h = static_cast<float>(diagonal ? source.width : source.height);
      const float left = cells.offset_x + static_cast<float>(column) * tile_w + last_set->offset_x;
      const float top =
          cells.offset_y + static_cast<float>(row + 1) * tile_h - cover_h + last_set->offset_y;
      // A sprite turns about its centre: put the centre where the cover's is.
      sprite->xPos(left + cover_w / 2.0f - source.width / 2.0f);
      sprite->yPos(top + cover_h / 2.0f - source.height / 2.0f);
      sprite->width(static_cast<float>(source.width));
      sprite->height(static_cast<float>(source.height));
      const Turn turned = turnOf(flip_x, flip_y, diagonal);
      const bool mirror_x = turned.mirror_x;
      const bool mirror_y = turned.mirror_y;
      // Mirrored by reading the tile's rectangle backwards: the sprite's flip
      // flags mirror about the middle of the whole picture, which for a tile
      // cut from a larger one would show another tile.
      float* rect = sprite->srcRect();
      rect[0] = static_cast<float>(mirror_x ? source.x + source.width : source.x);
      rect[1] = static_cast<float>(mirror_y ? source.y + source.height : source.y);
      rect[2] = static_cast<float>(mirror_x ? -source.width : source.width);
      rect[3] = static_cast<float>(mirror_y ? -source.height : source.height);
      sprite->rotationInRadians(turned.radians);
      sprite->opacity(cells.opacity);
      drawing.renderSprite(*sprite, z_order);
    }
  }
}

} // namespace KIVO
