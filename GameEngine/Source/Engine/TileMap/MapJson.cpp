/*
 * Reads maps and tilesets stored as JSON and hands what they hold to a MapBuilder. The text is
 * parsed twice, first without a tree to check its nesting, then into the tree that the readers
 * walk. A map goes to the builder in a fixed order: header, properties, tilesets, then layers with
 * their groups taken recursively. Type checks happen here through Fields, which words its
 * complaints into a shared `why`; the map reader passes that text to the builder's fail, while a
 * false from the builder itself is mostly just handed upward. A tileset in a file of its own is
 * read without a builder and answers through `why`.
 */
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "Engine/DebugPrinter.h"
#include "Engine/JsonWalk.h"
#include "Engine/TileMap/MapBuilder.h"
#include "Engine/TileMap/TileData.h"

namespace KIVO::TILEMAP {

namespace {

using Json = nlohmann::json;

// Refuses nesting past TileMap::MAX_NESTING before a tree is built.
class DepthCheck : public JsonWalk<Json> {
public:
  // Tells a refusal for depth from a syntax error, since both make the parse return false.
  bool too_deep = false;

private:
  // A level equal to MAX_NESTING still passes. The flag is rewritten on each call, so it stays set
  // because returning false ends the parse.
  bool enter(int level) override {
    too_deep = level > TileMap::MAX_NESTING;
    return !too_deep;
  }
};

// On true, `tree` is an object, which the callers rely on when they look up keys. On false, `why`
// is set, and `tree` may already have been replaced.
bool parse(const std::string& text, Json& tree, std::string& why) {
  DepthCheck check;
  if (!Json::sax_parse(text, &check)) {
    why = check.too_deep ? "arrays and objects nested more than " +
                               std::to_string(TileMap::MAX_NESTING) + " deep"
                         : "not JSON (" + printable(check.error) + ")";
    return false;
  }
  // The last argument turns exceptions off, so a failure shows up as a discarded value. A file
  // holding just "[]" is valid JSON and is stopped by the object test.
  tree = Json::parse(text, nullptr, false);
  if (tree.is_discarded() || !tree.is_object()) {
    why = "the file is not a JSON object";
    return false;
  }
  return true;
}

// Field readers: false with `why` for a field of another type; a field
// that is missing keeps `out` unless it is required.
class Fields {
public:
  // Keeps references to the node and to the caller's `why`, so a Fields must not outlive either;
  // only the place name is its own.
  Fields(const Json& object, std::string where, std::string& why)
      : node(object), place(std::move(where)), reason(why) {}

  // Takes whole numbers in either notation: 32 and 32.0 both give 32, while 32.5 and "32" are
  // refused. `out` is written only on success, so a default set by the caller survives a missing
  // optional field.
  bool integer(const char* key, long long& out, bool required) const {
    const auto found = node.find(key);
    if (found == node.end()) {
      return !required || missing(key);
    }
    if (found->is_number_integer()) {
      // The library keeps non-negative integers as unsigned, and one past the signed range would
      // turn negative in the conversion below. The bound of 2^62 stops well short of that.
      if (found->is_number_unsigned() && found->get<unsigned long long>() > (1ULL << 62)) {
        return wrong(key, "a number in range");
      }
      out = found->get<long long>();
      return true;
    }
    if (found->is_number_float()) {
      const double value = found->get<double>();
      // Converting a double that does not fit into long long is undefined, so the size is tested
      // first; 4e18 lies below the type's limit of about 9.2e18.
      if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 4e18) {
        out = static_cast<long long>(value);
        return true;
      }
    }
    return wrong(key, "a whole number");
  }
  bool number(const char* key, float& out, bool required) const {
    const auto found = node.find(key);
    if (found == node.end()) {
      return !required || missing(key);
    }
    if (!found->is_number()) {
      return wrong(key, "a number");
    }
    const double value = found->get<double>();
    // The bound is tested on the double because a float ends near 3.4e38; anything up to 1e30
    // stays finite after the cast.
    if (!std::isfinite(value) || std::fabs(value) > 1e30) {
      return wrong(key, "a finite number");
    }
    out = static_cast<float>(value);
    return true;
  }
  bool text(const char* key, std::string& out, bool required) const {
    const auto found = node.find(key);
    if (found == node.end()) {
      return !required || missing(key);
    }
    if (!found->is_string()) {
      return wrong(key, "a string");
    }
    out = found->get<std::string>();
    return true;
  }
  // There is no required form: a missing flag leaves the caller's default in place.
  bool flag(const char* key, bool& out) const {
    const auto found = node.find(key);
    if (found == node.end()) {
      return true;
    }
    if (!found->is_boolean()) {
      return wrong(key, "true or false");
    }
    out = found->get<bool>();
    return true;
  }
  // The array under `key`, or null when there is none (an error when required).
  const Json* array(const char* key, bool required, bool& ok) const {
    // Null has two meanings, told apart by `ok`: true for an optional array that is absent, false
    // for an error with `why` set. Test `ok` before the pointer. With `required`, a true `ok`
    // means the pointer is not null.
    const auto found = node.find(key);
    ok = true;
    if (found == node.end()) {
      ok = !required || missing(key);
      return nullptr;
    }
    if (!found->is_array()) {
      ok = wrong(key, "an array");
      return nullptr;
    }
    // Points into the tree, so it is good only while the tree lives unchanged.
    return &*found;
  }

private:
  // Returns false, as `wrong` does, so that a reader can record the reason and fail in one
  // expression.
  bool missing(const char* key) const {
    reason = place + " has no \"" + key + "\"";
    return false;
  }
  bool wrong(const char* key, const char* kind) const {
    reason = place + "." + key + " is not " + kind;
    return false;
  }

  const Json& node;
  std::string place;
  // Being a reference, it can be written by the const readers.
  std::string& reason;
};

// Appends to `out` the properties of a map, an object layer or an object. An owner without the key
// simply has none, which is no error. Entries before a bad one stay in `out`, so a false result
// means the whole read must be given up.
bool readProperties(const Json& owner, const std::string& where, std::vector<MapProperty>& out,
                    MapBuilder* builder, std::string& why) {
  const auto found = owner.find("properties");
  if (found == owner.end()) {
    return true;
  }
  if (!found->is_array()) {
    why = where + ".properties is not an array";
    return false;
  }
  // The full array length is counted before any entry is read, including the class entries skipped
  // later.
  if (builder != nullptr && !builder->countProperties(found->size())) {
    return false;
  }
  for (const Json& entry : *found) {
    const std::string place = where + ".properties[" + std::to_string(out.size()) + "]";
    if (!entry.is_object()) {
      why = place + " is not an object";
      return false;
    }
    Fields fields(entry, place, why);
    MapProperty property;
    std::string type = "string";
    if (!fields.text("name", property.name, true) || !fields.text("type", type, false)) {
      return false;
    }
    const auto value = entry.find("value");
    // Tested before the value is looked at, so a class entry may lack a value or hold an object
    // without failing the map.
    if (type == "class") {
      continue; // a nested record, not a plain value
    }
    if (value == entry.end()) {
      why = place + " has no \"value\"";
      return false;
    }
    // The kind follows the JSON value, not the declared type: an entry of type "int" whose value
    // is the string "5" is kept as STRING. The declared type matters only for "class".
    if (value->is_boolean()) {
      property.kind = MapProperty::BOOL;
      property.flag = value->get<bool>();
    } else if (value->is_number()) {
      property.kind = MapProperty::NUMBER;
      property.number = value->get<double>();
    } else if (value->is_string()) {
      property.kind = MapProperty::STRING;
      property.text = value->get<std::string>();
    } else {
      why = place + ".value is not a string, number or bool";
      return false;
    }
    out.push_back(std::move(property));
  }
  return true;
}

// Serves both a tileset embedded in a map and one in its own file. It leaves `first_gid` and
// `folder` alone, since those come from the map side. A non-empty image makes it a grid cut from
// one picture; otherwise each tile brings its own picture and goes into `singles`.
bool readTilesetFields(const Json& node, TilesetDescription& described, const std::string& where,
                       std::string& why) {
  Fields fields(node, where, why);
  if (!fields.text("name", described.name, false) ||
      !fields.integer("tilewidth", described.tile_width, true) ||
      !fields.integer("tileheight", described.tile_height, true) ||
      !fields.integer("margin", described.margin, false) ||
      !fields.integer("spacing", described.spacing, false) ||
      !fields.integer("tilecount", described.tile_count, false) ||
      !fields.integer("columns", described.columns, false) ||
      !fields.text("image", described.image, false) ||
      !fields.integer("imagewidth", described.image_width, false) ||
      !fields.integer("imageheight", described.image_height, false)) {
    return false;
  }
  const auto offset = node.find("tileoffset");
  if (offset != node.end()) {
    if (!offset->is_object()) {
      why = where + ".tileoffset is not an object";
      return false;
    }
    Fields shift(*offset, where + ".tileoffset", why);
    if (!shift.integer("x", described.offset_x, false) ||
        !shift.integer("y", described.offset_y, false)) {
      return false;
    }
  }
  if (!described.image.empty()) {
    // A grid picture's tiles may carry properties; their pictures are its own.
    return true;
  }
  // A picture per tile: the tiles list names them.
  described.columns = -1;
  bool ok = true;
  const Json* tiles = fields.array("tiles", false, ok);
  // A tileset with neither image nor tiles passes here with `singles` empty.
  if (!ok || tiles == nullptr) {
    return ok;
  }
  if (tiles->size() > static_cast<std::size_t>(TileMap::MAX_TILES)) {
    why = where + " has more than " + std::to_string(TileMap::MAX_TILES) + " tiles";
    return false;
  }
  for (const Json& tile : *tiles) {
    // Each entry that passes adds one single, so the size is also the index of the tile being
    // read.
    const std::string place = where + ".tiles[" + std::to_string(described.singles.size()) + "]";
    if (!tile.is_object()) {
      why = place + " is not an object";
      return false;
    }
    Fields one(tile, place, why);
    TilesetDescription::Single single;
    // The id is read from the tile, not taken from its position, so a list with ids 0 and 3 keeps
    // its gap.
    if (!one.integer("id", single.id, true) || !one.text("image", single.image, true) ||
        !one.integer("imagewidth", single.width, false) ||
        !one.integer("imageheight", single.height, false) ||
        !one.integer("x", single.part_x, false) || !one.integer("y", single.part_y, false) ||
        !one.integer("width", single.part_width, false) ||
        !one.integer("height", single.part_height, false)) {
      return false;
    }
    described.singles.push_back(std::move(single));
  }
  return true;
}

// Walks one parsed map and feeds the builder, which the caller owns and which must outlive the
// reader. Each method returns false once the read has to stop, and callers pass that up without
// going on.
class JsonMapReader {
public:
  explicit JsonMapReader(MapBuilder& builder) : build(builder) {}

  bool read(const std::string& text) {
    // Fields and array pointers below refer into this tree, so none of them may be kept past this
    // call.
    Json tree;
    if (!parse(text, tree, why)) {
      return build.fail(why);
    }
    Fields fields(tree, "the map", why);
    long long width = 0, height = 0, tile_width = 0, tile_height = 0;
    std::string orientation;
    bool infinite = false;
    if (!fields.text("orientation", orientation, true) || !fields.flag("infinite", infinite)) {
      return build.fail(why);
    }
    // Sizes are demanded only of finite orthogonal maps. Any other kind reaches header with four
    // zeros, so it is judged by its orientation and infinite flag and not by a size field it may
    // lack.
    if (orientation == "orthogonal" && !infinite &&
        (!fields.integer("width", width, true) || !fields.integer("height", height, true) ||
         !fields.integer("tilewidth", tile_width, true) ||
         !fields.integer("tileheight", tile_height, true))) {
      return build.fail(why);
    }
    // Has to come before the layers, which compare their size with the builder's map size and cell
    // count.
    if (!build.header(width, height, tile_width, tile_height, orientation, infinite)) {
      return false;
    }
    // Written straight into the builder's own list, without a copy in between.
    if (!readProperties(tree, "the map", build.mapProperties(), &build, why)) {
      return build.fail(why);
    }
    bool ok = true;
    const Json* tilesets = fields.array("tilesets", false, ok);
    if (!ok) {
      return build.fail(why);
    }
    if (tilesets != nullptr) {
      std::size_t index = 0;
      for (const Json& tileset : *tilesets) {
        if (!readTileset(tileset, "tilesets[" + std::to_string(index++) + "]")) {
          return false;
        }
      }
    }
    // Required, so once `ok` holds the pointer can be dereferenced. A map with an empty array is
    // accepted here; one without the key is not.
    const Json* layers = fields.array("layers", true, ok);
    if (!ok) {
      return build.fail(why);
    }
    return readLayers(*layers, "layers", Inherited());
  }

private:
  bool readTileset(const Json& node, const std::string& where) {
    if (!node.is_object()) {
      return build.fail(where + " is not an object");
    }
    Fields fields(node, where, why);
    TilesetDescription described;
    // Set before either branch, so an embedded tileset's pictures are named relative to the map's
    // folder.
    described.folder = build.folder();
    std::string source;
    if (!fields.integer("firstgid", described.first_gid, true) ||
        !fields.text("source", source, false)) {
      return build.fail(why);
    }
    // A source that is missing or empty means the tileset is embedded in this node. With a source,
    // the node's other fields are not read, apart from `firstgid`, which is always the map's to
    // give.
    if (!source.empty()) {
      if (!build.externalTileset(source, described)) {
        return false;
      }
    } else if (!readTilesetFields(node, described, where, why)) {
      return build.fail(why);
    }
    return build.addTileset(described);
  }

  // Goes through the layers in file order and calls itself for groups. The nesting check made in
  // parse also bounds this recursion. `outer` carries what the enclosing groups pass down, and
  // `where` grows with each level, as in "layers[2].layers[0]".
  bool readLayers(const Json& layers, const std::string& where, const Inherited& outer) {
    std::size_t index = 0;
    for (const Json& layer : layers) {
      const std::string place = where + "[" + std::to_string(index++) + "]";
      // Counted before the type is known, so groups and image layers use up the allowance too.
      if (!build.countLayer()) {
        return false;
      }
      if (!layer.is_object()) {
        return build.fail(place + " is not an object");
      }
      Fields fields(layer, place, why);
      std::string type;
      std::string name;
      float opacity = 1.0f;
      bool visible = true;
      float offset_x = 0.0f;
      float offset_y = 0.0f;
      if (!fields.text("type", type, true) || !fields.text("name", name, false) ||
          !fields.number("opacity", opacity, false) || !fields.flag("visible", visible) ||
          !fields.number("offsetx", offset_x, false) ||
          !fields.number("offsety", offset_y, false)) {
        return build.fail(why);
      }
      bool read = true;
      if (type == "tilelayer") {
        read = readTileLayer(layer, place, name, opacity, visible, offset_x, offset_y, outer);
      } else if (type == "objectgroup") {
        read = readObjectLayer(layer, place, name, opacity, visible, offset_x, offset_y, outer);
      } else if (type == "group") {
        Inherited inner;
        bool ok = true;
        const Json* children = fields.array("layers", false, ok);
        // The group is entered even when it has no children, so its own values are still handed to
        // the builder; `inner` is used only after that succeeds.
        read = ok ? build.enterGroup(outer, opacity, visible, offset_x, offset_y, inner)
                  : build.fail(why);
        if (read && children != nullptr) {
          read = readLayers(*children, place + ".layers", inner);
        }
      } else if (type != "imagelayer") {
        return build.fail(place + ".type \"" + printable(type) + "\" is no kind of layer");
      }
      if (!read) {
        return false;
      }
    }
    return true;
  }

  bool readTileLayer(const Json& node, const std::string& where, const std::string& name,
                     float opacity, bool visible, float offset_x, float offset_y,
                     const Inherited& outer) {
    Fields fields(node, where, why);
    long long width = 0;
    long long height = 0;
    // A layer that names no encoding holds a plain array of numbers, which is the csv case below.
    std::string encoding = "csv";
    std::string compression;
    if (!fields.integer("width", width, true) || !fields.integer("height", height, true) ||
        !fields.text("encoding", encoding, false) ||
        !fields.text("compression", compression, false)) {
      return build.fail(why);
    }
    if (node.find("chunks") != node.end()) {
      return build.fail(where + " is stored in chunks, as only infinite maps are");
    }
    // Cells carry no position of their own, so a layer must have exactly the map's size for its
    // row-by-row numbers to line up.
    if (width != build.mapWidth() || height != build.mapHeight()) {
      return build.fail(where + " is " + std::to_string(width) + " x " + std::to_string(height) +
                        " cells, not the map's size");
    }
    TileLayer layer;
    layer.name = name;
    layer.opacity = opacity;
    layer.visible = visible;
    layer.offset_x = offset_x;
    layer.offset_y = offset_y;
    const auto data = node.find("data");
    if (data == node.end()) {
      return build.fail(where + " has no \"data\"");
    }
    const std::size_t count = build.cellCount();
    if (encoding == "base64") {
      if (!data->is_string()) {
        return build.fail(where + ".data is not a base64 string");
      }
      // get_ref lends the string held in the tree, which spares a copy of what may be the largest
      // value in the file.
      if (!decodeBase64(data->get_ref<const std::string&>(), compression, count, layer.cells,
                        why)) {
        return build.fail(where + ": " + why);
      }
    } else if (encoding == "csv") {
      if (!data->is_array()) {
        return build.fail(where + ".data is not an array of tile numbers");
      }
      // Checked before the reserve and the loop, so a csv layer ends up with exactly `count`
      // cells.
      if (data->size() != count) {
        return build.fail(where + ".data holds " + std::to_string(data->size()) +
                          " numbers, not the " + std::to_string(count) + " the layer has");
      }
      layer.cells.reserve(count);
      for (const Json& cell : *data) {
        // Negative numbers, floats and strings all fail the unsigned test. The full 32 bits are
        // allowed because the flips sit above the id: 2147483649 is 0x80000001, tile 1 with
        // FLIP_X_BIT.
        if (!cell.is_number_unsigned() || cell.get<unsigned long long>() > 0xFFFFFFFFull) {
          return build.fail(where + ".data holds something that is not a tile number");
        }
        layer.cells.push_back(static_cast<std::uint32_t>(cell.get<unsigned long long>()));
      }
    } else {
      return build.fail(where + ".encoding \"" + printable(encoding) +
                        "\" is neither csv nor base64");
    }
    return build.addTileLayer(std::move(layer), outer);
  }

  // Unlike a tile layer, the MapObjectLayer is not given its offset here; it goes to
  // addObjectLayer as separate arguments.
  bool readObjectLayer(const Json& node, const std::string& where, const std::string& name,
                       float opacity, bool visible, float offset_x, float offset_y,
                       const Inherited& outer) {
    Fields fields(node, where, why);
    MapObjectLayer layer;
    layer.name = name;
    layer.opacity = opacity;
    layer.visible = visible;
    if (!readProperties(node, where, layer.properties, &build, why)) {
      return build.fail(why);
    }
    bool ok = true;
    const Json* objects = fields.array("objects", false, ok);
    if (!ok) {
      return build.fail(why);
    }
    if (objects != nullptr) {
      // Must precede the reserve, so that the builder can refuse a huge list before memory is set
      // aside for it.
      if (!build.countObjects(objects->size())) {
        return false;
      }
      layer.objects.reserve(objects->size());
      for (const Json& object : *objects) {
        if (!readObject(object, where + ".objects[" + std::to_string(layer.objects.size()) + "]",
                        layer)) {
          return false;
        }
      }
    }
    return build.addObjectLayer(std::move(layer), outer, offset_x, offset_y);
  }

  // Builds the object apart and adds it to the layer as the last step, so a failed object never
  // gets into the list.
  bool readObject(const Json& node, const std::string& where, MapObjectLayer& layer) {
    if (!node.is_object()) {
      return build.fail(where + " is not an object");
    }
    Fields fields(node, where, why);
    MapObject object;
    long long id = 0;
    long long gid = 0;
    float degrees = 0.0f;
    bool point = false;
    bool ellipse = false;
    std::string type;
    std::string class_name;
    if (!fields.integer("id", id, false) || !fields.text("name", object.name, false) ||
        !fields.text("type", type, false) || !fields.text("class", class_name, false) ||
        !fields.number("x", object.x, true) || !fields.number("y", object.y, true) ||
        !fields.number("width", object.width, false) ||
        !fields.number("height", object.height, false) ||
        !fields.number("rotation", degrees, false) || !fields.flag("visible", object.visible) ||
        !fields.integer("gid", gid, false) || !fields.flag("point", point) ||
        !fields.flag("ellipse", ellipse)) {
      return build.fail(why);
    }
    // The raw id, tile number, type, class and angle are gathered here and left for the builder to
    // turn into the object's fields.
    if (!build.identifyObject(object, id, gid, type, class_name, degrees, where)) {
      return false;
    }
    // A point wins over an ellipse when both flags are set; the rectangle is what remains. A
    // polygon or polyline below replaces this choice.
    object.shape = point ? MapObject::POINT : ellipse ? MapObject::ELLIPSE : MapObject::RECTANGLE;
    for (const char* key : {"polygon", "polyline"}) {
      bool ok = true;
      const Json* points = fields.array(key, false, ok);
      if (!ok) {
        return build.fail(why);
      }
      if (points == nullptr) {
        continue;
      }
      if (!build.countPoints(points->size())) {
        return false;
      }
      // The fifth letter tells the two keys apart: 'g' in "polygon", 'l' in "polyline".
      object.shape = key[4] == 'g' ? MapObject::POLYGON : MapObject::POLYLINE;
      for (const Json& at : *points) {
        const std::string place =
            where + "." + key + "[" + std::to_string(object.points.size()) + "]";
        if (!at.is_object()) {
          return build.fail(place + " is not an object");
        }
        Fields corner(at, place, why);
        Point2D p(0.0f, 0.0f);
        if (!corner.number("x", p.x, true) || !corner.number("y", p.y, true)) {
          return build.fail(why);
        }
        object.points.push_back(p);
      }
    }
    if (!readProperties(node, where, object.properties, &build, why)) {
      return build.fail(why);
    }
    layer.objects.push_back(std::move(object));
    return true;
  }

  MapBuilder& build;
  std::string why;
};

} // namespace

// The reason for a failure goes to the builder, so the caller gets only the result.
bool readJsonMap(const std::string& text, MapBuilder& builder) {
  JsonMapReader reader(builder);
  return reader.read(text);
}

// Has no builder to report to, so the reason comes back in `why`. On false, `described` may be
// partly filled.
bool readJsonTileset(const std::string& text, TilesetDescription& described, std::string& why) {
  Json tree;
  if (!parse(text, tree, why)) {
    return false;
  }
  return readTilesetFields(tree, described, "the tileset", why);
}

} // namespace KIVO::TILEMAP
