/*
 * Reads maps and tilesets stored as XML and hands what they hold to a MapBuilder. The text becomes
 * a tinyxml2 document whose root name and nesting are checked before anything else is read. The
 * map's header, properties and tilesets go to the builder first, then its layers in document
 * order, with groups taken recursively. Every value arrives as text, so Attributes converts it and
 * checks its range, leaving its complaint in a shared `why`. The map reader passes that to the
 * builder's fail, while a tileset in a file of its own is read without a builder and answers
 * through `why`.
 */
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <tinyxml2.h>

#include "Engine/DebugPrinter.h"
#include "Engine/TileMap/MapBuilder.h"
#include "Engine/TileMap/TileData.h"

namespace KIVO::TILEMAP {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Walks the tree depth first and stops at the first element that is too deep. The root is given
// depth 1, so exactly MAX_NESTING levels pass.
bool nestedWithin(const XMLElement* element, int depth) {
  if (depth > TileMap::MAX_NESTING) {
    return false;
  }
  for (const XMLElement* child = element->FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    if (!nestedWithin(child, depth + 1)) {
      return false;
    }
  }
  return true;
}

// On true, the document has a root element named `root`, so callers dereference it without a test.
// The document owns its elements and must outlive every pointer taken from it.
bool parse(const std::string& text, XMLDocument& document, const char* root, std::string& why) {
  // The parser itself stops at its own depth limit, so the walk below stays shallow.
  if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    // Turned into a string at once, with "" in place of a null, so that `why` does not depend on
    // the document.
    const char* error = document.ErrorStr();
    why = std::string("not XML (") + printable(error != nullptr ? error : "") + ")";
    return false;
  }
  const XMLElement* top = document.RootElement();
  // The name decides what kind of file this is: a tileset file given as a map fails here, before
  // its fields are looked at.
  if (top == nullptr || std::strcmp(top->Name(), root) != 0) {
    why = std::string("the file's first element is not <") + root + ">";
    return false;
  }
  if (!nestedWithin(top, 1)) {
    why = "elements nested more than " + std::to_string(TileMap::MAX_NESTING) + " deep";
    return false;
  }
  return true;
}

// Attribute readers: false with `why` for a value that is not of the kind;
// a missing attribute keeps `out` unless it is required.
class Attributes {
public:
  // Refers to the element and to the caller's `why`, so it must not outlive either; only the place
  // name is copied.
  Attributes(const XMLElement& element, std::string where, std::string& why)
      : node(element), place(std::move(where)), reason(why) {}

  // "32" is taken directly. "32.0" stops strtoll at the dot, goes through the float path and also
  // gives 32; "32.5" fails the floor test. `out` changes only on success, so a default survives a
  // missing attribute.
  bool integer(const char* key, long long& out, bool required) const {
    const char* value = node.Attribute(key);
    if (value == nullptr) {
      return !required || missing(key);
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number look too large.
    errno = 0;
    char* end = nullptr;
    const long long read = std::strtoll(value, &end, 10);
    // An unmoved `end` means no digits at all, and a character left at `end` means trailing text.
    // A number beyond 2^62, about 4.6e18, goes the same way and is then refused by the 4e18 bound.
    if (end == value || *end != '\0' || errno == ERANGE || read > (1LL << 62) ||
        read < -(1LL << 62)) {
      // The editor writes whole numbers; a float that is one is taken too,
      // while it still fits the 64 bits it is turned into.
      float as_float = 0.0f;
      // If number fails it has already written a reason; `wrong` below replaces it with one that
      // asks for a whole number.
      if (number(key, as_float, true) && as_float == std::floor(as_float) &&
          std::fabs(as_float) < 4e18f) {
        out = static_cast<long long>(as_float);
        return true;
      }
      return wrong(key, "a whole number");
    }
    out = read;
    return true;
  }
  bool number(const char* key, float& out, bool required) const {
    const char* value = node.Attribute(key);
    if (value == nullptr) {
      return !required || missing(key);
    }
    char* end = nullptr;
    const double read = std::strtod(value, &end);
    // strtod also accepts words such as "nan" and "inf", hence the finite test. The 1e30 bound
    // keeps the cast to float from overflowing.
    if (end == value || *end != '\0' || !std::isfinite(read) || std::fabs(read) > 1e30) {
      return wrong(key, "a finite number");
    }
    out = static_cast<float>(read);
    return true;
  }
  bool text(const char* key, std::string& out, bool required) const {
    const char* value = node.Attribute(key);
    if (value == nullptr) {
      return !required || missing(key);
    }
    // An empty attribute counts as present, so name="" satisfies `required`.
    out = value;
    return true;
  }
  // "1"/"0" as the editor writes them, and "true"/"false".
  bool flag(const char* key, bool& out) const {
    const char* value = node.Attribute(key);
    if (value == nullptr) {
      return true;
    }
    // Only these exact spellings pass; "True" or "yes" is an error, and `out` then keeps its
    // value.
    if (std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0) {
      out = true;
    } else if (std::strcmp(value, "0") == 0 || std::strcmp(value, "false") == 0) {
      out = false;
    } else {
      return wrong(key, "0 or 1");
    }
    return true;
  }

private:
  bool missing(const char* key) const {
    reason = place + " has no " + key;
    return false;
  }
  // Reads the attribute again for the message, so it may be called only when the attribute is
  // present.
  bool wrong(const char* key, const char* kind) const {
    reason = place + " " + key + "=\"" + printable(node.Attribute(key)) + "\" is not " + kind;
    return false;
  }

  const XMLElement& node;
  std::string place;
  std::string& reason;
};

// Names a layer in messages, as in "<layer> 2". The number is its place among the layers of one
// parent, whatever their kind.
std::string tagOf(const XMLElement& element, std::size_t index) {
  return "<" + printable(element.Name()) + "> " + std::to_string(index);
}

// Appends the owner's properties to `out`; an owner without a properties element has none, which
// is no error. The value is text here, so the declared type picks its kind: numbers for int, float
// and object, a flag for bool, and a string for everything else.
bool readProperties(const XMLElement& owner, const std::string& where,
                    std::vector<MapProperty>& out, MapBuilder* builder, std::string& why) {
  const XMLElement* list = owner.FirstChildElement("properties");
  if (list == nullptr) {
    return true;
  }
  std::size_t index = 0;
  for (const XMLElement* entry = list->FirstChildElement("property"); entry != nullptr;
       entry = entry->NextSiblingElement("property")) {
    const std::string place = where + " property " + std::to_string(index++);
    // Counted one by one, as the number of siblings is not known before the walk.
    if (builder != nullptr && !builder->countProperties(1)) {
      return false;
    }
    Attributes attributes(*entry, place, why);
    MapProperty property;
    std::string type = "string";
    if (!attributes.text("name", property.name, true) || !attributes.text("type", type, false)) {
      return false;
    }
    if (type == "class") {
      continue; // a nested record, not a plain value
    }
    std::string value;
    if (!attributes.text("value", value, false)) {
      return false;
    }
    // Asked again because a missing attribute and an empty one both leave `value` empty, and only
    // the missing one sends the reader to the element's text.
    if (entry->Attribute("value") == nullptr) {
      // A string of several lines is kept in the element's text.
      const char* body = entry->GetText();
      // GetText gives null for an element without text, which a std::string cannot be assigned
      // from.
      value = body != nullptr ? body : "";
    }
    if (type == "int" || type == "float" || type == "object") {
      char* end = nullptr;
      const double read = std::strtod(value.c_str(), &end);
      // The test for empty is needed: on "" strtod leaves `end` at the terminator, which would
      // look like a number read to its end, with value 0.
      if (value.empty() || *end != '\0' || !std::isfinite(read)) {
        why = place + " value \"" + printable(value) + "\" is not a number";
        return false;
      }
      property.kind = MapProperty::NUMBER;
      property.number = read;
    } else if (type == "bool") {
      if (value != "true" && value != "false") {
        why = place + " value \"" + printable(value) + "\" is neither true nor false";
        return false;
      }
      property.kind = MapProperty::BOOL;
      property.flag = value == "true";
    } else {
      property.kind = MapProperty::STRING;
      property.text = std::move(value);
    }
    out.push_back(std::move(property));
  }
  return true;
}

// Serves both a tileset embedded in a map and the root of a tileset file. `first_gid` and `folder`
// are left to the map side. An image directly under the tileset makes it a grid, and the function
// returns there; otherwise each tile element with a picture becomes a single.
bool readTilesetElement(const XMLElement& node, TilesetDescription& described,
                        const std::string& where, std::string& why) {
  Attributes attributes(node, where, why);
  if (!attributes.text("name", described.name, false) ||
      !attributes.integer("tilewidth", described.tile_width, true) ||
      !attributes.integer("tileheight", described.tile_height, true) ||
      !attributes.integer("margin", described.margin, false) ||
      !attributes.integer("spacing", described.spacing, false) ||
      !attributes.integer("tilecount", described.tile_count, false) ||
      !attributes.integer("columns", described.columns, false)) {
    return false;
  }
  if (const XMLElement* offset = node.FirstChildElement("tileoffset")) {
    Attributes shift(*offset, where + " <tileoffset>", why);
    if (!shift.integer("x", described.offset_x, false) ||
        !shift.integer("y", described.offset_y, false)) {
      return false;
    }
  }
  // Looks at direct children only, so a picture inside a tile element is not mistaken for the
  // tileset's own.
  if (const XMLElement* image = node.FirstChildElement("image")) {
    Attributes picture(*image, where + " <image>", why);
    return picture.text("source", described.image, true) &&
           picture.integer("width", described.image_width, false) &&
           picture.integer("height", described.image_height, false);
  }
  // Overrides any column count read above, so that -1 stands for a tileset with a picture per
  // tile.
  described.columns = -1;
  std::size_t index = 0;
  for (const XMLElement* tile = node.FirstChildElement("tile"); tile != nullptr;
       tile = tile->NextSiblingElement("tile")) {
    const std::string place = where + " <tile> " + std::to_string(index++);
    // `index` was just raised, so it is the number of tile elements met so far. Those without a
    // picture count too, though they add nothing to `singles`.
    if (index > static_cast<std::size_t>(TileMap::MAX_TILES)) {
      why = where + " has more than " + std::to_string(TileMap::MAX_TILES) + " tiles";
      return false;
    }
    Attributes one(*tile, place, why);
    TilesetDescription::Single single;
    // The rectangle sits on the tile element, while the picture's full size comes from its image
    // child below.
    if (!one.integer("id", single.id, true) || !one.integer("x", single.part_x, false) ||
        !one.integer("y", single.part_y, false) ||
        !one.integer("width", single.part_width, false) ||
        !one.integer("height", single.part_height, false)) {
      return false;
    }
    const XMLElement* image = tile->FirstChildElement("image");
    // Skipping leaves a gap, which is harmless to the other tiles because each single carries its
    // own id.
    if (image == nullptr) {
      continue; // a tile's properties or animation only
    }
    Attributes picture(*image, place + " <image>", why);
    if (!picture.text("source", single.image, true) ||
        !picture.integer("width", single.width, false) ||
        !picture.integer("height", single.height, false)) {
      return false;
    }
    described.singles.push_back(std::move(single));
  }
  return true;
}

// Walks one document and feeds the builder, which the caller owns and which must outlive the
// reader. A false from any method ends the whole read.
class XmlMapReader {
public:
  explicit XmlMapReader(MapBuilder& builder) : build(builder) {}

  bool read(const std::string& text) {
    // Owns every element visited below, so no element pointer may be kept after this call returns.
    XMLDocument document;
    if (!parse(text, document, "map", why)) {
      return build.fail(why);
    }
    const XMLElement& map = *document.RootElement();
    Attributes attributes(map, "<map>", why);
    long long width = 0, height = 0, tile_width = 0, tile_height = 0;
    std::string orientation;
    bool infinite = false;
    if (!attributes.text("orientation", orientation, true) ||
        !attributes.flag("infinite", infinite)) {
      return build.fail(why);
    }
    // The sizes are read only for a finite orthogonal map. Any other map hands zeros to header
    // along with its orientation and infinite flag, and so does not fail here over a missing size.
    if (orientation == "orthogonal" && !infinite &&
        (!attributes.integer("width", width, true) || !attributes.integer("height", height, true) ||
         !attributes.integer("tilewidth", tile_width, true) ||
         !attributes.integer("tileheight", tile_height, true))) {
      return build.fail(why);
    }
    // Comes before the layers because they are compared with the map size and cell count that the
    // builder answers with.
    if (!build.header(width, height, tile_width, tile_height, orientation, infinite)) {
      return false;
    }
    if (!readProperties(map, "<map>", build.mapProperties(), &build, why)) {
      return build.fail(why);
    }
    // Tilesets get a pass of their own, so all of them are added before the first layer wherever
    // they stand among the map's children.
    std::size_t index = 0;
    for (const XMLElement* tileset = map.FirstChildElement("tileset"); tileset != nullptr;
         tileset = tileset->NextSiblingElement("tileset")) {
      if (!readTileset(*tileset, "<tileset> " + std::to_string(index++))) {
        return false;
      }
    }
    // The map element itself is the parent: its layers are its direct children, mixed with other
    // elements. The default Inherited is the state outside any group.
    return readLayers(map, Inherited());
  }

private:
  bool readTileset(const XMLElement& node, const std::string& where) {
    Attributes attributes(node, where, why);
    TilesetDescription described;
    // Set for both branches, so an embedded tileset's pictures are named relative to the map's
    // folder.
    described.folder = build.folder();
    std::string source;
    if (!attributes.integer("firstgid", described.first_gid, true) ||
        !attributes.text("source", source, false)) {
      return build.fail(why);
    }
    // With a source, the description comes from another file and only `firstgid` is taken from
    // this element. A missing or empty source means the tileset is embedded here.
    if (!source.empty()) {
      if (!build.externalTileset(source, described)) {
        return false;
      }
    } else if (!readTilesetElement(node, described, where, why)) {
      return build.fail(why);
    }
    return build.addTileset(described);
  }

  // Handles the children in document order, whatever mix of kinds they are, and calls itself for a
  // group with the values that group passes down. The depth check in parse bounds this recursion.
  bool readLayers(const XMLElement& parent, const Inherited& outer) {
    std::size_t index = 0;
    for (const XMLElement* layer = parent.FirstChildElement(); layer != nullptr;
         layer = layer->NextSiblingElement()) {
      const char* kind = layer->Name();
      const bool tiles = std::strcmp(kind, "layer") == 0;
      const bool objects = std::strcmp(kind, "objectgroup") == 0;
      const bool group = std::strcmp(kind, "group") == 0;
      if (!tiles && !objects && !group && std::strcmp(kind, "imagelayer") != 0) {
        continue; // the map's tilesets, properties, editor settings
      }
      // Raised only for layer elements, so tilesets and properties standing before a layer do not
      // shift its number.
      const std::string place = tagOf(*layer, index++);
      if (!build.countLayer()) {
        return false;
      }
      Attributes attributes(*layer, place, why);
      std::string name;
      float opacity = 1.0f;
      bool visible = true;
      float offset_x = 0.0f;
      float offset_y = 0.0f;
      if (!attributes.text("name", name, false) || !attributes.number("opacity", opacity, false) ||
          !attributes.flag("visible", visible) || !attributes.number("offsetx", offset_x, false) ||
          !attributes.number("offsety", offset_y, false)) {
        return build.fail(why);
      }
      // An image layer matches none of the branches: it is counted, its common attributes are
      // checked, and `read` stays true.
      bool read = true;
      if (tiles) {
        read = readTileLayer(*layer, place, name, opacity, visible, offset_x, offset_y, outer);
      } else if (objects) {
        read = readObjectLayer(*layer, place, name, opacity, visible, offset_x, offset_y, outer);
      } else if (group) {
        Inherited inner;
        // The order matters: enterGroup fills `inner`, and the children are read only if it
        // succeeds.
        read = build.enterGroup(outer, opacity, visible, offset_x, offset_y, inner) &&
               readLayers(*layer, inner);
      }
      if (!read) {
        return false;
      }
    }
    return true;
  }

  bool readTileLayer(const XMLElement& node, const std::string& where, const std::string& name,
                     float opacity, bool visible, float offset_x, float offset_y,
                     const Inherited& outer) {
    Attributes attributes(node, where, why);
    long long width = 0;
    long long height = 0;
    if (!attributes.integer("width", width, true) || !attributes.integer("height", height, true)) {
      return build.fail(why);
    }
    // Cells are stored by row without positions, so a layer of another size would not line up with
    // the map.
    if (width != build.mapWidth() || height != build.mapHeight()) {
      return build.fail(where + " is " + std::to_string(width) + " x " + std::to_string(height) +
                        " cells, not the map's size");
    }
    const XMLElement* data = node.FirstChildElement("data");
    if (data == nullptr) {
      return build.fail(where + " has no <data>");
    }
    if (data->FirstChildElement("chunk") != nullptr) {
      return build.fail(where + " is stored in chunks, as only infinite maps are");
    }
    Attributes format(*data, where + " <data>", why);
    // Left empty when absent, which is a form of its own here: one tile element per cell.
    std::string encoding;
    std::string compression;
    if (!format.text("encoding", encoding, false) ||
        !format.text("compression", compression, false)) {
      return build.fail(why);
    }
    TileLayer layer;
    layer.name = name;
    layer.opacity = opacity;
    layer.visible = visible;
    layer.offset_x = offset_x;
    layer.offset_y = offset_y;
    const std::size_t count = build.cellCount();
    // Null when the data element does not begin with text, as when it holds tile elements; the
    // text is then empty and the third branch does not use it.
    const char* body = data->GetText();
    const std::string text = body != nullptr ? body : "";
    if (encoding == "csv") {
      if (!compression.empty()) {
        return build.fail(where + ": CSV data is never compressed");
      }
      if (!decodeCsv(text, count, layer.cells, why)) {
        return build.fail(where + ": " + why);
      }
    } else if (encoding == "base64") {
      if (!decodeBase64(text, compression, count, layer.cells, why)) {
        return build.fail(where + ": " + why);
      }
    } else if (encoding.empty()) {
      layer.cells.reserve(count);
      for (const XMLElement* tile = data->FirstChildElement("tile"); tile != nullptr;
           tile = tile->NextSiblingElement("tile")) {
        // Tested before each cell is added, so the list cannot outgrow `count` or the memory
        // reserved for it.
        if (layer.cells.size() == count) {
          return build.fail(where + " holds more than the " + std::to_string(count) +
                            " tiles the layer has");
        }
        Attributes cell(*tile, where + " <tile>", why);
        // A tile element without a gid is valid and leaves the number 0 in its cell.
        long long gid = 0;
        if (!cell.integer("gid", gid, false)) {
          return build.fail(why);
        }
        // The number is read as 64 bits and tested before the cast, which would otherwise drop the
        // high bits: 4294967297 would turn into 1. Values up to 4294967295 must pass, as the flips
        // use the top bits.
        if (gid < 0 || gid > 0xFFFFFFFFLL) {
          return build.fail(where + " holds a tile number past 32 bits");
        }
        layer.cells.push_back(static_cast<std::uint32_t>(gid));
      }
    } else {
      return build.fail(where + " encoding \"" + printable(encoding) +
                        "\" is neither csv nor base64");
    }
    return build.addTileLayer(std::move(layer), outer);
  }

  // The offset is not stored in the layer here but given to addObjectLayer beside the enclosing
  // group's values.
  bool readObjectLayer(const XMLElement& node, const std::string& where, const std::string& name,
                       float opacity, bool visible, float offset_x, float offset_y,
                       const Inherited& outer) {
    MapObjectLayer layer;
    layer.name = name;
    layer.opacity = opacity;
    layer.visible = visible;
    if (!readProperties(node, where, layer.properties, &build, why)) {
      return build.fail(why);
    }
    for (const XMLElement* object = node.FirstChildElement("object"); object != nullptr;
         object = object->NextSiblingElement("object")) {
      // The count comes first and short-circuits, so an object past the builder's limit is not
      // read at all.
      if (!build.countObjects(1) ||
          !readObject(*object, where + " <object> " + std::to_string(layer.objects.size()),
                      layer)) {
        return false;
      }
    }
    return build.addObjectLayer(std::move(layer), outer, offset_x, offset_y);
  }

  // Takes "0,0 16,8" as two points: strtod stops at the comma after x and at the space or the end
  // after y. Extra spaces between pairs are skipped, and an empty list gives no points without
  // failing. Points go straight into the object, so a false result may leave some behind; the
  // caller then drops the object.
  bool readPoints(const XMLElement& shape, const std::string& where, MapObject& object) {
    const char* list = shape.Attribute("points");
    if (list == nullptr) {
      return build.fail(where + " has no points");
    }
    // "x,y x,y ..."
    const char* at = list;
    while (*at != '\0') {
      while (*at == ' ') {
        ++at;
      }
      if (*at == '\0') {
        break;
      }
      char* end = nullptr;
      const double x = std::strtod(at, &end);
      // An unmoved `end` means there was no number. The comma has to follow at once, so "1 ,2" is
      // refused.
      if (end == at || *end != ',') {
        return build.fail(where + " points are not pairs x,y");
      }
      at = end + 1;
      const double y = std::strtod(at, &end);
      // The range of x is tested here together with that of y, before either is cast to float.
      if (end == at || (*end != ' ' && *end != '\0') || !std::isfinite(x) || !std::isfinite(y) ||
          std::fabs(x) > 1e30 || std::fabs(y) > 1e30) {
        return build.fail(where + " points are not pairs x,y");
      }
      // Moves past the pair. `at` is then on a space or the terminator, which the outer loop
      // handles.
      at = end;
      if (!build.countPoints(1)) {
        return false;
      }
      object.points.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
    return true;
  }

  // Reads the attributes, lets the builder settle identity, then finds the shape and the
  // properties. The object joins the layer only at the end, so one that fails midway never appears
  // there.
  bool readObject(const XMLElement& node, const std::string& where, MapObjectLayer& layer) {
    Attributes attributes(node, where, why);
    MapObject object;
    long long id = 0;
    long long gid = 0;
    float degrees = 0.0f;
    std::string type;
    std::string class_name;
    if (!attributes.integer("id", id, false) || !attributes.text("name", object.name, false) ||
        !attributes.text("type", type, false) || !attributes.text("class", class_name, false) ||
        !attributes.number("x", object.x, true) || !attributes.number("y", object.y, true) ||
        !attributes.number("width", object.width, false) ||
        !attributes.number("height", object.height, false) ||
        !attributes.number("rotation", degrees, false) ||
        !attributes.flag("visible", object.visible) || !attributes.integer("gid", gid, false)) {
      return build.fail(why);
    }
    if (!build.identifyObject(object, id, gid, type, class_name, degrees, where)) {
      return false;
    }
    // The shape is given by a child element, and the first match in this order wins: point,
    // ellipse, polygon, polyline. With none of them, the object keeps the shape it was constructed
    // with.
    if (node.FirstChildElement("point") != nullptr) {
      object.shape = MapObject::POINT;
    } else if (node.FirstChildElement("ellipse") != nullptr) {
      object.shape = MapObject::ELLIPSE;
    } else if (const XMLElement* polygon = node.FirstChildElement("polygon")) {
      object.shape = MapObject::POLYGON;
      if (!readPoints(*polygon, where + " <polygon>", object)) {
        return false;
      }
    } else if (const XMLElement* polyline = node.FirstChildElement("polyline")) {
      object.shape = MapObject::POLYLINE;
      if (!readPoints(*polyline, where + " <polyline>", object)) {
        return false;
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

// The reason for a failure is left with the builder; the caller gets only the result.
bool readXmlMap(const std::string& text, MapBuilder& builder) {
  XmlMapReader reader(builder);
  return reader.read(text);
}

// Works without a builder, so the reason comes back in `why`. The description may be partly filled
// on false. Its strings are copies, so it stays valid after the document is gone.
bool readXmlTileset(const std::string& text, TilesetDescription& described, std::string& why) {
  XMLDocument document;
  if (!parse(text, document, "tileset", why)) {
    return false;
  }
  return readTilesetElement(*document.RootElement(), described, "<tileset>", why);
}

} // namespace KIVO::TILEMAP
