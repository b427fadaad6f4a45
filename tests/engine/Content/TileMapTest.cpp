// Tile maps: both file forms read alike, tile data in every encoding, object
// data, culling to the view, the collision query, and every refusal.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>
#include <zstd.h>

#include "Engine/Camera2D.h"
#include "Engine/SpriteSheet.h"
#include "Engine/TileMap.h"
#include "support/AllocationCounter.h"
#include "support/TempDataFolder.h"
#include "support/TestRenderer.h"

namespace kivotest {
namespace {

using KIVO::MapObject;
using KIVO::MapProperty;
using KIVO::MapTile;
using KIVO::Rect;
using KIVO::TileMap;

// The three top bits of a tile number carry its mirroring, as expectTiles checks: H reads back as
// flip_x, V as flip_y and D as flip_diagonal. Tile 2 with H is 2147483650 in decimal, which is why
// that number turns up in the texts the refusal cases replace.
constexpr std::uint32_t H = 0x80000000u;
constexpr std::uint32_t V = 0x40000000u;
constexpr std::uint32_t D = 0x20000000u;

// The small map every form describes: 4 x 3 cells of 16 x 16 pixels.
const std::vector<std::uint32_t> GROUND = {1, 2 | H, 3, 4, 2, 1, 4 | D | V, 3, 1, 1, 1, 1};
// Row by row, so index 3 is cell (3, 0) and index 8 is cell (0, 2). Tiles 10 and 13 are ids 0 and
// 3 of the props tileset, whose first number is 10; 11 and 12 belong to no tile.
const std::vector<std::uint32_t> DECOR = {0, 0, 0, 13, 0, 0, 0, 0, 10, 0, 0, 0};
// One tile in a layer that both map builders mark hidden, so a draw that ignored visibility would
// give one sprite too many.
const std::vector<std::uint32_t> SECRET = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Takes three bytes at a time as a 24-bit group and writes it as four 6-bit letters. A last group
// that is short is filled with zero bits and padded: the single byte 1 gives the group 0x010000,
// the letters 0 and 16, and so "AQ==".
std::string base64(const std::vector<unsigned char>& bytes) {
  static const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned int b0 = bytes[i];
    const unsigned int b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    const unsigned int b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    const unsigned int group = (b0 << 16) | (b1 << 8) | b2;
    out += ALPHABET[(group >> 18) & 63];
    out += ALPHABET[(group >> 12) & 63];
    // The padding asks the same size questions as the filling above, so a filler zero comes out as
    // '=' and is never mistaken for a real zero byte, which would be 'A'.
    out += i + 1 < bytes.size() ? ALPHABET[(group >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? ALPHABET[group & 63] : '=';
  }
  return out;
}

// Lowest byte first whatever the machine's own order, since it shifts rather than copies memory: 2
// | H, or 0x80000002, becomes 02 00 00 80. The small map's 12 cells make 48 bytes, the size that
// the refusal messages quote.
std::vector<unsigned char> bytesOf(const std::vector<std::uint32_t>& cells) {
  std::vector<unsigned char> bytes;
  for (std::uint32_t cell : cells) {
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<unsigned char>(cell >> shift));
    }
  }
  return bytes;
}

// An empty name hands the bytes back as they are, and any name other than "zstd" or "gzip" gives a
// zlib stream. The "lzma" refusal leans on that: its data is a real zlib stream under a name the
// reader does not know.
std::vector<unsigned char> compressed(const std::vector<unsigned char>& bytes,
                                      const std::string& how) {
  if (how.empty()) {
    return bytes;
  }
  if (how == "zstd") {
    // The bound is the worst case for this input, so one call has room enough; the vector is then
    // cut to the length that was really written.
    std::vector<unsigned char> out(ZSTD_compressBound(bytes.size()));
    out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
    return out;
  }
  // Zeroed fields leave the allocator pointers null, which tells zlib to use its own allocation
  // functions.
  z_stream stream{};
  // The window bits also choose the wrapper: 15 gives a zlib header, and adding 16 asks for a gzip
  // header and trailer around the same kind of data.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, how == "gzip" ? 15 + 16 : 15, 8,
               Z_DEFAULT_STRATEGY);
  // The bound depends on the settings given to deflateInit2, so it is asked for after that call.
  // With this much room a single deflate call can finish the stream.
  std::vector<unsigned char> out(deflateBound(&stream, bytes.size()) + 32);
  // The cast is there for zlib's input pointer, which is not const by default; deflate only reads
  // through it.
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  // Drops the unused tail, which would otherwise be encoded as extra bytes after the end of the
  // stream.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The order is the reverse of a reader's: cells to bytes, bytes to a compressed stream, stream to
// base64 text.
std::string packed(const std::vector<std::uint32_t>& cells, const std::string& how) {
  return base64(compressed(bytesOf(cells), how));
}

// Breaks the line after each row of four, with the comma before the break: GROUND starts
// "1,2147483650,3,4," and goes on with "2,1,1610612740,3" on the next line. The refusal cases
// search for pieces of this exact text, so a change of layout here makes their searches miss.
std::string csv(const std::vector<std::uint32_t>& cells) {
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    out += (i == 0 ? "" : (i % 4 == 0 ? ",\n" : ",")) + std::to_string(cells[i]);
  }
  return out;
}

// ---- The small map in JSON.

std::string jsonGridTileset() {
  // A list of members without braces, so that jsonMap can put "firstgid" in front of it and SetUp
  // can wrap it as a file of its own. The sizes fit exactly: margin 1, tile 16, spacing 2, tile 16
  // and margin 1 make 36. A third row would start at 1 + 2 * 18 = 37, past the picture, which the
  // case with six tiles relies on.
  return R"("name": "ground", "tilewidth": 16, "tileheight": 16, "margin": 1, "spacing": 2,
      "tilecount": 4, "columns": 2, "image": "pictures/ground.png",
      "imagewidth": 36, "imageheight": 36)";
}

std::string jsonPropsTileset() {
  // A collection with one picture per tile and no columns. The ids 0 and 3 leave a gap, so a count
  // of 2 does not mean that the highest id is 1. The lamp is 16 high where the tileset says 32, so
  // drawing must go by the picture's own size.
  return R"("name": "props", "tilewidth": 16, "tileheight": 32, "tilecount": 2, "columns": 0,
      "tiles": [{"id": 0, "image": "pictures/crate.png", "imagewidth": 16, "imageheight": 32},
                {"id": 3, "image": "pictures/lamp.png", "imagewidth": 16, "imageheight": 16}])";
}

// The encoding picks three forms: "csv" writes a plain array of numbers and no "encoding" member,
// "base64" writes packed bytes without compression, and any other name is written as the
// compression and used to pack the data. As extra stands right before "data", it must end with a
// comma when it is not empty.
std::string jsonLayer(const std::string& name, const std::vector<std::uint32_t>& cells,
                      const std::string& encoding, const std::string& extra = "") {
  std::string data = encoding == "csv"
                         ? "[" + csv(cells) + "]"
                         : "\"" + packed(cells, encoding == "base64" ? "" : encoding) + "\"";
  std::string coding = encoding == "csv" ? ""
                       : encoding == "base64"
                           ? R"("encoding": "base64", )"
                           : R"("encoding": "base64", "compression": ")" + encoding + "\", ";
  return R"({"type": "tilelayer", "name": ")" + name + R"(", "width": 4, "height": 3, )" + coding +
         extra + R"("data": )" + data + "}";
}

// The layer's offset of (2, 4) moves its objects, so start at (24, 40) is expected at (26, 44).
// Between them the four objects cover a point, a rectangle, an ellipse and a polygon; one names
// its kind with "class" instead of "type", and one is hidden.
std::string jsonObjects() {
  return R"({"type": "objectgroup", "name": "things", "offsetx": 2, "offsety": 4, "objects": [
      {"id": 1, "name": "start", "type": "spawn", "x": 24, "y": 40, "point": true,
       "properties": [{"name": "speed", "type": "float", "value": 1.5},
                      {"name": "label", "type": "string", "value": "hi"},
                      {"name": "solid", "type": "bool", "value": true},
                      {"name": "hp", "type": "int", "value": 3}]},
      {"id": 2, "name": "wall", "class": "solid", "x": 0, "y": 0, "width": 64, "height": 8,
       "rotation": 90},
      {"id": 3, "name": "pond", "x": 10, "y": 12, "width": 20, "height": 10, "ellipse": true},
      {"id": 4, "name": "fence", "x": 1, "y": 2, "visible": false,
       "polygon": [{"x": 0, "y": 0}, {"x": 8, "y": 0}, {"x": 4, "y": 6}]}]})";
}

// The two tileset forms describe the same tiles. With external set, the map names files in sets/,
// and those name their pictures relative to that folder, so the same picture path leads to another
// place than it does from the map.
std::string jsonMap(const std::string& encoding, bool external) {
  const std::string tilesets =
      external
          ? R"({"firstgid": 1, "source": "sets/ground.tsj"}, {"firstgid": 10, "source": "sets/props.tsj"})"
          : "{\"firstgid\": 1, " + jsonGridTileset() + "}, {\"firstgid\": 10, " +
                jsonPropsTileset() + "}";
  // Order matters in two ways. The layers come out as ground, decor and secret, numbered 0 to 2,
  // as the group is flattened and the picture layer gets no number. And jsonWith replaces the
  // first match, so the map's own members stand ahead of similar ones in its layers.
  return R"({"orientation": "orthogonal", "renderorder": "right-down", "infinite": false,
    "width": 4, "height": 3, "tilewidth": 16, "tileheight": 16,
    "properties": [{"name": "music", "type": "file", "value": "cave.ogg"}],
    "tilesets": [)" +
         tilesets + R"(],
    "layers": [)" +
         jsonLayer("ground", GROUND, encoding) + R"(,
      {"type": "group", "name": "upper", "opacity": 0.5, "offsetx": 8, "layers": [)" +
         jsonLayer("decor", DECOR, encoding, R"("opacity": 0.5, "offsety": -2, )") + R"(]},
      {"type": "imagelayer", "name": "sky", "image": "sky.png"},
      )" +
         jsonLayer("secret", SECRET, encoding, R"("visible": false, )") + ",\n" + jsonObjects() +
         "]}";
}

// ---- The same map in XML.

std::string xmlGridTileset() {
  // Starts in the middle of an opening tag, so the caller can write "<tileset " and a firstgid
  // before it; the caller adds the closing tag as well.
  return R"(name="ground" tilewidth="16" tileheight="16" margin="1" spacing="2" tilecount="4" columns="2">
  <image source="pictures/ground.png" width="36" height="36"/>)";
}

std::string xmlPropsTileset() {
  // Cut off like the grid tileset, and with the same gap between ids 0 and 3 as the JSON form.
  return R"(name="props" tilewidth="16" tileheight="32" tilecount="2" columns="0">
  <tile id="0"><image source="pictures/crate.png" width="16" height="32"/></tile>
  <tile id="3"><image source="pictures/lamp.png" width="16" height="16"/></tile>)";
}

// Handles one form that JSON has not got: "xml", with one element for each cell.
std::string xmlData(const std::vector<std::uint32_t>& cells, const std::string& encoding) {
  if (encoding == "csv") {
    return "<data encoding=\"csv\">\n" + csv(cells) + "\n</data>";
  }
  if (encoding == "xml") {
    std::string out = "<data>";
    for (std::uint32_t cell : cells) {
      // An empty cell is written without a gid, so a reader has to take a missing number as 0 and
      // still count the cell.
      out += cell == 0 ? "<tile/>" : "<tile gid=\"" + std::to_string(cell) + "\"/>";
    }
    return out + "</data>";
  }
  const std::string how = encoding == "base64" ? "" : encoding;
  // The line breaks and spaces around the data are part of the test: a reader must skip them
  // before it decodes. The damaged base64 case searches for this same opening, line break and
  // indent included.
  return "<data encoding=\"base64\"" + (how.empty() ? "" : " compression=\"" + how + "\"") +
         ">\n   " + packed(cells, how) + "\n  </data>";
}

// Here extra is a run of attributes inside the opening tag, so unlike the JSON one it needs no
// comma.
std::string xmlLayer(const std::string& name, const std::vector<std::uint32_t>& cells,
                     const std::string& encoding, const std::string& extra = "") {
  return "<layer id=\"1\" name=\"" + name + "\" width=\"4\" height=\"3\" " + extra + ">" +
         xmlData(cells, encoding) + "</layer>";
}

// The shapes are child elements here, not flags. The label property has no type, and
// expectSmallMap still wants a string, so a missing type has to read as one.
std::string xmlObjects() {
  return R"(<objectgroup name="things" offsetx="2" offsety="4">
  <object id="1" name="start" type="spawn" x="24" y="40"><point/>
   <properties>
    <property name="speed" type="float" value="1.5"/>
    <property name="label" value="hi"/>
    <property name="solid" type="bool" value="true"/>
    <property name="hp" type="int" value="3"/>
   </properties>
  </object>
  <object id="2" name="wall" class="solid" x="0" y="0" width="64" height="8" rotation="90"/>
  <object id="3" name="pond" x="10" y="12" width="20" height="10"><ellipse/></object>
  <object id="4" name="fence" x="1" y="2" visible="0"><polygon points="0,0 8,0 4,6"/></object>
 </objectgroup>)";
}

// Must describe what jsonMap describes, value for value, because expectSmallMap judges both. A
// change to one needs the same change in the other.
std::string xmlMap(const std::string& encoding, bool external) {
  const std::string tilesets =
      external
          ? R"(<tileset firstgid="1" source="sets/ground.tsx"/><tileset firstgid="10" source="sets/props.tsx"/>)"
          : "<tileset firstgid=\"1\" " + xmlGridTileset() +
                "</tileset>\n<tileset firstgid=\"10\" " + xmlPropsTileset() + "</tileset>";
  // The line break after height="3" sets the map's size apart from the same two attributes on its
  // layers. The huge size case includes that break in its search.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="4" height="3"
     tilewidth="16" tileheight="16" infinite="0" nextlayerid="9" nextobjectid="5">
 <properties><property name="music" type="file" value="cave.ogg"/></properties>
 )" + tilesets +
         "\n " + xmlLayer("ground", GROUND, encoding) +
         R"(
 <group name="upper" opacity="0.5" offsetx="8">)" +
         xmlLayer("decor", DECOR, encoding, R"(opacity="0.5" offsety="-2")") + R"(</group>
 <imagelayer name="sky"><image source="sky.png"/></imagelayer>
 )" + xmlLayer("secret", SECRET, encoding, R"(visible="0")") +
         "\n " + xmlObjects() + "\n</map>\n";
}

// ---- Checks.

void expectTiles(const TileMap& map, int layer, const std::vector<std::uint32_t>& cells) {
  // Walks the 12 cells row by row, so index 6 is column 2 of row 1, where GROUND holds 4 | D | V:
  // tile 4, mirrored top to bottom and across the diagonal, but not left to right.
  for (int i = 0; i < 12; ++i) {
    const MapTile tile = map.tileAt(layer, i % 4, i / 4);
    // The mask clears the top four bits, one more than the three flags above use, and leaves the
    // plain tile number.
    EXPECT_EQ(tile.gid, cells[static_cast<std::size_t>(i)] & 0x0FFFFFFFu) << "cell " << i;
    EXPECT_EQ(tile.flip_x, (cells[static_cast<std::size_t>(i)] & H) != 0) << "cell " << i;
    EXPECT_EQ(tile.flip_y, (cells[static_cast<std::size_t>(i)] & V) != 0) << "cell " << i;
    EXPECT_EQ(tile.flip_diagonal, (cells[static_cast<std::size_t>(i)] & D) != 0) << "cell " << i;
  }
}

// Serves two purposes: it shows that a form was read rightly, and, after a refused load, that the
// map held before is still whole. A failed ASSERT leaves this function only, so the calling test
// goes on after it.
void expectSmallMap(const TileMap& map) {
  ASSERT_FALSE(map.empty());
  EXPECT_EQ(map.width(), 4);
  EXPECT_EQ(map.height(), 3);
  EXPECT_EQ(map.tileWidth(), 16);
  EXPECT_EQ(map.tileHeight(), 16);
  // Four columns of 16 pixels.
  EXPECT_EQ(map.pixelWidth(), 64.0f);
  ASSERT_EQ(map.properties().size(), 1u);
  EXPECT_EQ(map.properties()[0].text, "cave.ogg");
  ASSERT_EQ(map.layerCount(), 3);
  EXPECT_EQ(map.layerName(0), "ground");
  EXPECT_EQ(map.layerName(1), "decor");
  EXPECT_EQ(map.layerIndex("secret"), 2);
  EXPECT_EQ(map.layerIndex("sky"), -1); // picture layers are skipped
  EXPECT_TRUE(map.layerVisible(0));
  EXPECT_FALSE(map.layerVisible(2));
  EXPECT_FLOAT_EQ(map.layerOpacity(1), 0.25f); // its group's half of its own half
  // The 8 comes from the group and the -2 from the layer itself, so this shows that the two
  // offsets are added.
  EXPECT_EQ(map.layerOffset(1).x, 8.0f);
  EXPECT_EQ(map.layerOffset(1).y, -2.0f);
  expectTiles(map, 0, GROUND);
  expectTiles(map, 1, DECOR);
  expectTiles(map, 2, SECRET);
  ASSERT_EQ(map.tilesetCount(), 2);
  EXPECT_EQ(map.tilesetName(0), "ground");
  EXPECT_EQ(map.tilesetName(1), "props");

  ASSERT_EQ(map.objectLayers().size(), 1u);
  const KIVO::MapObjectLayer* things = map.objectLayer("things");
  ASSERT_NE(things, nullptr);
  ASSERT_EQ(things->objects.size(), 4u);
  const MapObject* start = map.findObject("start");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->id, 1);
  EXPECT_EQ(start->type, "spawn");
  EXPECT_EQ(start->shape, MapObject::POINT);
  EXPECT_EQ(start->x, 26.0f); // the layer's offset included
  EXPECT_EQ(start->y, 44.0f);
  ASSERT_EQ(start->properties.size(), 4u);
  ASSERT_NE(start->property("speed"), nullptr);
  // Float and int properties share one kind and one field; hp, written as an int, is read through
  // number below as well.
  EXPECT_EQ(start->property("speed")->kind, MapProperty::NUMBER);
  EXPECT_DOUBLE_EQ(start->property("speed")->number, 1.5);
  EXPECT_EQ(start->property("label")->kind, MapProperty::STRING);
  EXPECT_EQ(start->property("label")->text, "hi");
  EXPECT_EQ(start->property("solid")->kind, MapProperty::BOOL);
  EXPECT_TRUE(start->property("solid")->flag);
  EXPECT_DOUBLE_EQ(start->property("hp")->number, 3.0);
  EXPECT_EQ(start->property("none"), nullptr);
  const MapObject* wall = map.findObject("wall");
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->type, "solid"); // a class stands for the type
  EXPECT_EQ(wall->shape, MapObject::RECTANGLE);
  // The wall is written at x 0; the 2 is the layer's offset.
  EXPECT_EQ(wall->x, 2.0f);
  EXPECT_EQ(wall->width, 64.0f);
  EXPECT_EQ(wall->height, 8.0f);
  // The map files give 90 degrees and the map answers in radians, half of pi, so a small rounding
  // difference is allowed.
  EXPECT_NEAR(wall->rotation, 1.5707963f, 1e-6f);
  EXPECT_EQ(map.findObject("pond")->shape, MapObject::ELLIPSE);
  const MapObject* fence = map.findObject("fence");
  EXPECT_EQ(fence->shape, MapObject::POLYGON);
  EXPECT_FALSE(fence->visible);
  // An ASSERT, because the lines below read the third point and must not run on a shorter list.
  ASSERT_EQ(fence->points.size(), 3u);
  // Points stay relative to their object. Neither the fence's own place (1, 2) nor the layer's
  // offset (2, 4) is added to (4, 6).
  EXPECT_EQ(fence->points[2].x, 4.0f);
  EXPECT_EQ(fence->points[2].y, 6.0f);
}

// The pictures the small map names, and its tilesets as files of their own.
class TileMapFiles : public testing::Test {
protected:
  // Runs before each test of this fixture and of the two built on it. Files are written under
  // "maps/" and read back as "data/maps/". The pictures have the sizes that the tilesets state, so
  // any refusal in a later test comes from what that test changed.
  void SetUp() override {
    // These three are for maps that hold their tilesets inside, whose picture paths start from the
    // map's folder.
    ASSERT_TRUE(folder.writePng("maps/pictures/ground.png", 36, 36));
    ASSERT_TRUE(folder.writePng("maps/pictures/crate.png", 16, 32));
    ASSERT_TRUE(folder.writePng("maps/pictures/lamp.png", 16, 16));
    // The tileset files sit in their own folder: their pictures are found from it.
    ASSERT_TRUE(folder.writePng("maps/sets/pictures/ground.png", 36, 36));
    ASSERT_TRUE(folder.writePng("maps/sets/pictures/crate.png", 16, 32));
    ASSERT_TRUE(folder.writePng("maps/sets/pictures/lamp.png", 16, 16));
    // The braces turn the bare member list into a whole JSON document.
    ASSERT_TRUE(folder.writeFile("maps/sets/ground.tsj", "{" + jsonGridTileset() + "}"));
    ASSERT_TRUE(folder.writeFile("maps/sets/props.tsj", "{" + jsonPropsTileset() + "}"));
    // One XML tileset file has a declaration line and the other has none, so both ways of starting
    // a file are read.
    ASSERT_TRUE(folder.writeFile("maps/sets/ground.tsx", "<?xml version=\"1.0\"?>\n<tileset " +
                                                             xmlGridTileset() + "</tileset>"));
    ASSERT_TRUE(
        folder.writeFile("maps/sets/props.tsx", "<tileset " + xmlPropsTileset() + "</tileset>"));
    ASSERT_TRUE(folder.mount());
  }

  // The lines a call logged.
  template <class Call> std::string logOf(Call call) {
    // GoogleTest allows one capture of stdout at a time, so call must not start another, and logOf
    // cannot be nested.
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
  }

  // GoogleTest makes a new fixture object for each test, so files that one test overwrites are not
  // seen by the next through this member.
  TempDataFolder folder;
};

// One way of writing the small map. The "xml" encoding goes with xml set to true; jsonLayer would
// take it for the name of a compression.
struct FormCase {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  bool xml;
  const char* encoding;
  // Whether the tilesets are files of their own instead of part of the map.
  bool external;
};

// Both parts are needed: TileMapFiles brings the testing::Test base and the files, and
// WithParamInterface brings GetParam without a second testing::Test.
class TileMapFormTest : public TileMapFiles, public testing::WithParamInterface<FormCase> {};

TEST_P(TileMapFormTest, EveryFormOfTheSmallMapReadsTheSame) {
  const FormCase& form = GetParam();
  const std::string file = std::string("maps/small.") + (form.xml ? "tmx" : "tmj");
  ASSERT_TRUE(folder.writeFile(file, form.xml ? xmlMap(form.encoding, form.external)
                                              : jsonMap(form.encoding, form.external)));
  TileMap map;
  std::string log = logOf([&] { EXPECT_TRUE(map.load("data/" + file)); });
  // Silence is part of the result: even the skipped picture layer must not be logged when a map
  // loads.
  EXPECT_EQ(log, "");
  expectSmallMap(map);
}

// Every encoding is tried in each file form, the element form in XML alone. External tilesets are
// tried once for each file form, with csv data.
INSTANTIATE_TEST_SUITE_P(
    Forms, TileMapFormTest,
    testing::Values(
        FormCase{"JsonNumbers", false, "csv", false},
        FormCase{"JsonBase64", false, "base64", false}, FormCase{"JsonZlib", false, "zlib", false},
        FormCase{"JsonGzip", false, "gzip", false}, FormCase{"JsonZstd", false, "zstd", false},
        FormCase{"JsonExternalTilesets", false, "csv", true},
        FormCase{"XmlCsv", true, "csv", false}, FormCase{"XmlTileElements", true, "xml", false},
        FormCase{"XmlBase64", true, "base64", false}, FormCase{"XmlZlib", true, "zlib", false},
        FormCase{"XmlGzip", true, "gzip", false}, FormCase{"XmlZstd", true, "zstd", false},
        FormCase{"XmlExternalTilesets", true, "csv", true}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST_F(TileMapFiles, TilesAreDrawnFromTheirPicturesAtTheirCellsWithTheirLayersLooks) {
  TileMap map;
  // The second argument is the folder that the map's relative paths start from, as text on its own
  // has no place on disk.
  ASSERT_TRUE(map.loadText(jsonMap("csv", false), "data/maps"));
  TestRenderer renderer;
  renderer.preRender();
  map.draw(renderer, Rect(0.0f, 0.0f, 640.0f, 480.0f), 2.0f);
  // The hidden layer is left out: 12 ground tiles and 2 decorations.
  ASSERT_EQ(renderer.sprites().size(), 14u);
  EXPECT_EQ(renderer.countSprites("data/maps/pictures/ground.png"), 12u);
  // Sprites come layer by layer and row by row, so index 1 is cell (1, 0), which holds 2 | H.
  const DrawnSprite& flipped = renderer.sprites()[1];
  EXPECT_EQ(flipped.x, 16.0f);
  EXPECT_EQ(flipped.y, 0.0f);
  EXPECT_EQ(flipped.width, 16.0f);
  EXPECT_EQ(flipped.angle, 0.0f); // mirrored through its source rectangle, not turned
  EXPECT_EQ(flipped.opacity, 1.0f);
  EXPECT_EQ(flipped.z_order, 2.0f);
  // Index 6 is cell (2, 1), holding 4 | D | V. Swapping the axes takes (x, y) to (y, x), and the
  // mirror then makes it (y, -x). With y pointing down that is a plain quarter turn to the left,
  // so the angle is minus half of pi and no mirroring is left over.
  const DrawnSprite& turned = renderer.sprites()[6]; // swapped, then mirrored top to bottom
  EXPECT_NEAR(turned.angle, -1.5707963f, 1e-6f);
  EXPECT_FALSE(turned.flipped_x);
  EXPECT_FALSE(turned.flipped_y);
  // The lamp at (3, 0) and the tall crate at (0, 2), standing on their cells'
  // bottom edges, moved by their layer's and group's offsets, at a quarter opacity.
  const DrawnSprite& lamp = renderer.sprites()[12];
  EXPECT_EQ(lamp.texture, "data/maps/pictures/lamp.png");
  EXPECT_EQ(lamp.x, 48.0f + 8.0f);
  // The cell's bottom edge is at 16; less the lamp's height of 16 and the layer's 2, that gives
  // -2. Working from the tileset's height of 32 would give -18.
  EXPECT_EQ(lamp.y, -2.0f);
  EXPECT_FLOAT_EQ(lamp.opacity, 0.25f);
  const DrawnSprite& crate = renderer.sprites()[13];
  EXPECT_EQ(crate.texture, "data/maps/pictures/crate.png");
  EXPECT_EQ(crate.x, 8.0f);
  // Row 2 ends at 48, and the crate is 32 high, so it rises a full row above its own cell to y 14.
  EXPECT_EQ(crate.y, 48.0f - 32.0f - 2.0f);
  EXPECT_EQ(crate.height, 32.0f);

  // Visibility and opacity changed by the game.
  map.layerVisible(0, false);
  // With ground hidden and secret shown, two decorations and one secret tile remain, three sprites
  // in all.
  map.layerVisible(2, true);
  // An opacity past 1 is held at 1, as the sprite drawn from this layer shows below.
  map.layerOpacity(2, 7.0f);
  renderer.preRender();
  map.draw(renderer, Rect(0.0f, 0.0f, 640.0f, 480.0f));
  ASSERT_EQ(renderer.sprites().size(), 3u);
  EXPECT_EQ(renderer.sprites()[2].opacity, 1.0f);
  // One layer, hidden or not.
  renderer.preRender();
  // Layer 0 is still hidden here. Naming a layer draws it whatever its visibility, so all 12
  // ground tiles come back.
  map.drawLayer(renderer, 0, Rect(0.0f, 0.0f, 640.0f, 480.0f), 0.0f);
  EXPECT_EQ(renderer.sprites().size(), 12u);
}

TEST_F(TileMapFiles, ASheetsRegionsStandForATilesetsTiles) {
  ASSERT_TRUE(folder.writePng("sheets/props.png", 64, 64));
  KIVO::SpriteSheet sheet;
  // Cutting 64 x 64 into squares of 16 gives 16 frames, more than enough for a tileset whose
  // highest id is 3.
  ASSERT_TRUE(sheet.cutGrid("data/sheets/props.png", 64, 64, KIVO::SheetGrid{16, 16, 0, 0}));
  TileMap map;
  ASSERT_TRUE(map.loadText(jsonMap("csv", false), "data/maps"));
  std::string log = logOf([&] { EXPECT_TRUE(map.useSheet("props", sheet)); });
  EXPECT_EQ(log, "");
  TestRenderer renderer;
  renderer.preRender();
  // Layer 1 is decor, the one layer with tiles from props, so both of its sprites must now come
  // from the sheet.
  map.drawLayer(renderer, 1, Rect(0.0f, 0.0f, 640.0f, 480.0f), 0.0f);
  ASSERT_EQ(renderer.sprites().size(), 2u);
  for (const DrawnSprite& sprite : renderer.sprites()) {
    EXPECT_EQ(sprite.texture, "data/sheets/props.png");
    EXPECT_EQ(sprite.height, 16.0f); // the frame's size, not the old picture's
  }
  // A tileset the map has not got, and a sheet too small for it.
  KIVO::SpriteSheet tiny;
  // A single frame, which cannot stand for both of the tileset's tiles.
  ASSERT_TRUE(tiny.cutGrid("data/sheets/props.png", 16, 16, KIVO::SheetGrid{16, 16, 0, 0}));
  for (const auto& [tileset, used] :
       {std::pair<const char*, const KIVO::SpriteSheet*>{"none", &sheet},
        std::pair<const char*, const KIVO::SpriteSheet*>{"props", &tiny}}) {
    // Structured bindings are named again: a lambda may not capture them in C++17.
    log =
        logOf([&, tileset = tileset, used = used] { EXPECT_FALSE(map.useSheet(tileset, *used)); });
    // rfind with position 0 can match at the very start and nowhere else, so this asks whether the
    // log begins with the text.
    EXPECT_EQ(log.rfind("KIVO TILEMAP error: useSheet: ", 0), 0u) << log;
    // The first line break has to be the last character, which means exactly one line. The check
    // above has already ruled out an empty log.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
  }
}

// A large map of ones: every cell holds a tile.
std::string largeMap(int side) {
  // The cast comes before the multiplication, so the product is worked out as a std::size_t and
  // not as an int.
  const std::vector<std::uint32_t> cells(static_cast<std::size_t>(side) * side, 1u);
  return R"({"orientation": "orthogonal", "width": )" + std::to_string(side) + R"(, "height": )" +
         std::to_string(side) + R"(, "tilewidth": 16, "tileheight": 16,
    "tilesets": [{"firstgid": 1, "name": "t", "tilewidth": 16, "tileheight": 16,
                  "tilecount": 1, "columns": 1, "image": "one.png"}],
    "layers": [{"type": "tilelayer", "name": "all", "width": )" +
         std::to_string(side) + R"(, "height": )" + std::to_string(side) +
         R"(, "encoding": "base64", "compression": "zlib", "data": ")" + packed(cells, "zlib") +
         "\"}]}";
}

// The cells a view overlaps on one axis, counted the slow way.
int cellsOverlapping(float from, float to, int side, int count) {
  // Both comparisons are strict, so a cell that merely touches an edge does not count. From 1000.5
  // to 1640.5 with a side of 16, the first cell is 62 (992 to 1008) and the last is 102 (1632 to
  // 1648), which makes 41.
  int n = 0;
  for (int cell = 0; cell < count; ++cell) {
    if (cell * side < to && (cell + 1) * side > from) {
      ++n;
    }
  }
  return n;
}

TEST_F(TileMapFiles, AThousandByAThousandMapDrawsOnlyWhatTheViewShows) {
  // A short path: the recording renderer's record of it then needs no memory of its own.
  ASSERT_TRUE(folder.writePng("b/one.png", 16, 16));
  TileMap map;
  ASSERT_TRUE(map.loadText(largeMap(1000), "data/b"));
  TestRenderer renderer;
  // The four views expect 41 * 31 = 1271 tiles off the grid, 40 * 30 = 1200 on it, one tile at the
  // far corner, where cell 999 ends at 16000, and none at all to the left of the map.
  for (const Rect& view :
       {Rect(1000.5f, 2000.5f, 640.0f, 480.0f), Rect(0.0f, 0.0f, 640.0f, 480.0f),
        Rect(15990.0f, 15990.0f, 640.0f, 480.0f), Rect(-700.0f, 0.0f, 640.0f, 480.0f)}) {
    renderer.preRender();
    map.draw(renderer, view);
    const int expected = cellsOverlapping(view.x, view.right(), 16, 1000) *
                         cellsOverlapping(view.y, view.bottom(), 16, 1000);
    EXPECT_EQ(static_cast<int>(renderer.sprites().size()), expected)
        << "view at " << view.x << ", " << view.y;
  }
  // Holds the slow count itself to fixed numbers, so that a mistake in it cannot agree unnoticed
  // with the same mistake in the map.
  EXPECT_EQ(cellsOverlapping(1000.5f, 1640.5f, 16, 1000) *
                cellsOverlapping(2000.5f, 2480.5f, 16, 1000),
            41 * 31);

  // Through a camera twice as close: a quarter of the area.
  KIVO::Camera2D camera(640.0f, 480.0f);
  // The position is the centre of the view. At zoom 2 the 640 x 480 window shows 320 x 240, from
  // 4840 to 5160 across and from 4880 to 5120 down.
  camera.position(5000.0f, 5000.0f);
  camera.zoom(2.0f);
  const Rect seen = TileMap::visibleArea(camera);
  EXPECT_FLOAT_EQ(seen.x, 4840.0f);
  EXPECT_FLOAT_EQ(seen.width, 320.0f);
  renderer.preRender();
  map.draw(renderer, camera);
  // Across, 4840 / 16 is 302.5 and 5160 / 16 is 322.5, so columns 302 to 322 show, 21 of them.
  // Down, both edges lie on tile edges, so rows 305 to 319 make 15.
  EXPECT_EQ(renderer.sprites().size(), 21u * 15u); // 4840 is half way through a column
  for (const DrawnSprite& sprite : renderer.sprites()) {
    // A tile that is partly in view may start up to one tile's width before the left edge.
    ASSERT_GE(sprite.x, 4840.0f - 16.0f);
    ASSERT_LT(sprite.x, 5160.0f);
  }
  // Turned a quarter: the view's bounds, 240 across and 320 down.
  camera.rotation(1.5707963f);
  const Rect turned = TileMap::visibleArea(camera);
  // The angle is a rounded half of pi, so the bounds come out close to 240 and 320 but not
  // exactly.
  EXPECT_NEAR(turned.width, 240.0f, 1e-3f);
  EXPECT_NEAR(turned.height, 320.0f, 1e-3f);
  renderer.preRender();
  map.draw(renderer, camera);
  EXPECT_EQ(static_cast<int>(renderer.sprites().size()),
            cellsOverlapping(turned.x, turned.right(), 16, 1000) *
                cellsOverlapping(turned.y, turned.bottom(), 16, 1000));
  // The view now runs across from 4880 to 5120, which are tile edges. Rounding that spilled over
  // either one would add a column and break this count.
  EXPECT_EQ(renderer.sprites().size(), 15u * 21u);

  // A frame after the first allocates nothing in the map.
  renderer.preRender();
  // A warm-up draw of 315 tiles, so the room that the first frames had to allocate exists before
  // the counting starts.
  map.draw(renderer, camera);
  renderer.clearFrame();
  // Read after clearFrame, so whatever clearing does is left out of the count.
  const long before = allocationCount();
  KIVO::Camera2D still(640.0f, 480.0f);
  still.position(5000.0f, 5000.0f);
  still.zoom(2.0f);
  // An unturned camera shows 21 * 15 tiles, the same 315 as the warm-up, so no list needs to grow.
  // The map has to work out the view and draw it without allocating.
  map.draw(renderer, still);
  EXPECT_EQ(allocationCount() - before, 0);
  EXPECT_EQ(renderer.sprites().size(), 21u * 15u);
}

TEST_F(TileMapFiles, TheQueryGivesTheTilesARectangleTouches) {
  TileMap map;
  ASSERT_TRUE(map.loadText(jsonMap("csv", false), "data/maps"));
  std::vector<MapTile> touched;
  // Cells (1..2, 0..1): its right and bottom edges lie on cell edges and take no more.
  EXPECT_EQ(map.tilesIn(0, Rect(20.0f, 4.0f, 28.0f, 28.0f), touched), 4u);
  ASSERT_EQ(touched.size(), 4u);
  // Results come row by row, so the first is cell (1, 0) and the fourth is cell (2, 1).
  EXPECT_EQ(touched[0].column, 1);
  EXPECT_EQ(touched[0].row, 0);
  EXPECT_TRUE(touched[0].flip_x);
  EXPECT_EQ(touched[3].column, 2);
  EXPECT_EQ(touched[3].row, 1);
  EXPECT_EQ(touched[3].gid, 4u);
  EXPECT_TRUE(touched[3].flip_diagonal);
  // A negative size reaches the other way; empty cells are left out; the
  // layer's offset counts (decor is 8 right and 2 up).
  EXPECT_EQ(map.tilesIn(1, Rect(64.0f, 14.0f, -10.0f, -14.0f), touched), 1u);
  EXPECT_EQ(touched[0].gid, 13u);
  // Less the offset, this spans -8 to 0 across and only meets the map's edge. If the offset were
  // forgotten, it would find tile 10 in cell (0, 2).
  EXPECT_EQ(map.tilesIn(1, Rect(0.0f, 0.0f, 8.0f, 48.0f), touched), 0u);
  // The list still held a tile from the query before, so this shows that a query replaces the
  // list's contents and does not add to them.
  EXPECT_TRUE(touched.empty());
  // Outside the map, no size, and a layer that is not there.
  EXPECT_EQ(map.tilesIn(0, Rect(-50.0f, -50.0f, 10.0f, 10.0f), touched), 0u);
  EXPECT_EQ(map.tilesIn(0, Rect(20.0f, 20.0f, 0.0f, 10.0f), touched), 0u);
  testing::internal::CaptureStdout();
  // A layer that does not exist gives no tiles and is reported, unlike the rectangles above, which
  // are valid questions with an empty answer.
  EXPECT_EQ(map.tilesIn(9, Rect(0.0f, 0.0f, 10.0f, 10.0f), touched), 0u);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.rfind("KIVO TILEMAP error: tilesIn: no layer 9", 0), 0u) << log;
  // Cells outside the map, and a query kept between calls allocates nothing.
  EXPECT_EQ(map.tileAt(0, 4, 0).gid, 0u);
  EXPECT_EQ(map.tileAt(0, -1, 0).gid, 0u);
  EXPECT_EQ(map.tileAt(5, 0, 0).gid, 0u);
  // Lets the list grow to 12 entries. The same query again must then fit in the room the list
  // already has.
  map.tilesIn(0, Rect(0.0f, 0.0f, 64.0f, 48.0f), touched);
  const long before = allocationCount();
  EXPECT_EQ(map.tilesIn(0, Rect(0.0f, 0.0f, 64.0f, 48.0f), touched), 12u);
  EXPECT_EQ(allocationCount() - before, 0);
}

// ---- Refusals.

struct Refusal {
  const char* name;
  // Not used when make is set; such cases leave it empty.
  std::string text;
  // A piece that the logged line must contain, so a case fails if the map is refused for some
  // other reason.
  const char* says;
  // For the large ones: made by the test that uses it, not by every process
  // of the suite when the cases are listed.
  std::string (*make)() = nullptr;
};

// Replaces the first match. If the searched text is gone, for example after an edit to jsonMap,
// the result is no map at all, and its message will not hold the words the case expects. The case
// then fails instead of quietly testing an unchanged map.
std::string jsonWith(const std::string& from, const std::string& to) {
  std::string text = jsonMap("csv", false);
  const std::size_t at = text.find(from);
  return at == std::string::npos ? "missing " + from : text.replace(at, from.size(), to);
}

// The XML twin of jsonWith. The encoding is a parameter because some cases damage text that
// appears only with one form of tile data.
std::string xmlWith(const std::string& from, const std::string& to,
                    const std::string& encoding = "csv") {
  std::string text = xmlMap(encoding, false);
  const std::size_t at = text.find(from);
  return at == std::string::npos ? "missing " + from : text.replace(at, from.size(), to);
}

// Arrays within arrays: a depth of 3 gives "[[[]]]". The brackets are balanced, so the depth is
// the one thing a reader can object to.
std::string nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

// Collects the openings and the closings side by side and joins them at the end, so the text is
// valid at any depth. The innermost group holds an empty list of layers.
std::string groups(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += R"({"type": "group", "name": "g", "layers": [)";
    close += "]}";
  }
  return R"({"orientation": "orthogonal", "width": 1, "height": 1, "tilewidth": 8, "tileheight": 8,
    "layers": [)" +
         open + close + "]}";
}

std::string zlibBomb() {
  // A stream that inflates to 4 MB, for a layer of 12 cells.
  const std::vector<std::uint32_t> huge(1u << 20, 1u);
  // The text to replace comes from the same call that jsonMap makes for this layer, so it matches
  // to the letter.
  return jsonWith(jsonLayer("ground", GROUND, "csv"),
                  R"({"type": "tilelayer", "name": "ground", "width": 4, "height": 3,
                      "encoding": "base64", "compression": "zlib", "data": ")" +
                      packed(huge, "zlib") + "\"}");
}

// Swaps the ground layer for packed data that still claims 4 x 3 cells, whatever the number of
// cells given. An empty name writes an empty "compression" over plain bytes.
std::string packedLayer(const std::vector<std::uint32_t>& cells, const std::string& how) {
  return jsonWith(jsonLayer("ground", GROUND, "csv"),
                  R"({"type": "tilelayer", "name": "ground", "width": 4, "height": 3,
                      "encoding": "base64", "compression": ")" +
                      how + R"(", "data": ")" + packed(cells, how) + "\"}");
}

// Declared ahead because refusals below calls it, while the long table itself comes after.
std::vector<Refusal> makeRefusals();

// Built on the first call and kept. The number of cases, their names and the tests all use this
// one list, so an index means the same case in each of them.
const std::vector<Refusal>& refusals() {
  static const std::vector<Refusal> cases = makeRefusals();
  return cases;
}

std::vector<Refusal> makeRefusals() {
  // One cell too few and one too many: 44 and 52 bytes against the 48 that 4 x 3 cells need.
  const std::vector<std::uint32_t> short_cells(11, 1u);
  const std::vector<std::uint32_t> long_cells(13, 1u);
  // Each case gives a name, a text and words from the expected message. Most break one thing in
  // the working map, so that one thing must be what is reported. Tile 11 lies between the props'
  // 10 and 13, inside the tileset's range yet without a picture, and must be refused just like 99,
  // which is past them all.
  return {
      {"NotJson", "{\"orientation\": ", "not JSON"},
      {"NotXml", "<map orientation=\"orthogonal\"", "not XML"},
      {"XmlOfAnotherKind", "<svg/>", "is not <map>"},
      {"Isometric", jsonWith("\"orthogonal\"", "\"isometric\""), "orientation \"isometric\""},
      {"XmlHexagonal", xmlWith("\"orthogonal\"", "\"hexagonal\""), "orientation \"hexagonal\""},
      {"Infinite", jsonWith("\"infinite\": false", "\"infinite\": true"), "infinite maps"},
      {"XmlInfinite", xmlWith("infinite=\"0\"", "infinite=\"1\""), "infinite maps"},
      {"NoWidth",
       jsonWith("\"width\": 4, \"height\": 3, \"tilewidth\"", "\"height\": 3, \"tilewidth\""),
       "has no \"width\""},
      {"NegativeSize",
       jsonWith("\"width\": 4, \"height\": 3, \"tilewidth\"",
                "\"width\": -4, \"height\": 3, \"tilewidth\""),
       "is not positive"},
      {"HugeSize",
       jsonWith("\"width\": 4, \"height\": 3, \"tilewidth\"",
                "\"width\": 100000, \"height\": 100000, \"tilewidth\""),
       "cells a layer may have"},
      {"XmlHugeSize",
       xmlWith("width=\"4\" height=\"3\"\n", "width=\"2000000000\" height=\"2000000000\"\n"),
       "cells a layer may have"},
      {"SizePastInt",
       jsonWith("\"width\": 4, \"height\": 3, \"tilewidth\"",
                "\"width\": 18446744073709551615, \"height\": 3, \"tilewidth\""),
       "not a number in range"},
      {"XmlNumberPastSixtyFourBits",
       xmlWith("columns=\"2\"", "columns=\"33333333333333333333333333334\""),
       "is not a whole number"},
      {"TilesetColumnsTimesRowsPastSixtyFourBits",
       xmlWith("tilecount=\"4\" columns=\"2\"", "columns=\"3384629513536842412\""),
       "column or tile count past 1073741824"},
      {"TileSizeZero",
       jsonWith("\"tilewidth\": 16, \"tileheight\": 16,\n",
                "\"tilewidth\": 0, \"tileheight\": 16,\n"),
       "tile size 0 x 16"},
      {"XmlTileSizeText",
       xmlWith("tilewidth=\"16\" tileheight=\"16\" infinite",
               "tilewidth=\"wide\" tileheight=\"16\" infinite"),
       "tilewidth=\"wide\" is not a whole number"},
      {"TooManyCellsInAll", "", "cells in all",
       [] {
         // Three layers of 16777216 cells, 50331648 together. The expected words are about the
         // sum, so one layer of this size must pass the limit on a single layer. The cells are all
         // empty, so no tileset is needed.
         std::string layers;
         const std::vector<std::uint32_t> none(static_cast<std::size_t>(4096) * 4096, 0u);
         // Packed once and pasted into all three layers, which spares doing the same large job
         // three times.
         const std::string data = packed(none, "zstd");
         for (int i = 0; i < 3; ++i) {
           layers += std::string(i ? "," : "") +
                     R"({"type": "tilelayer", "name": "l", "width": 4096, "height": 4096,
             "encoding": "base64", "compression": "zstd", "data": ")" +
                     data + "\"}";
         }
         return R"({"orientation": "orthogonal", "width": 4096, "height": 4096, "tilewidth": 8,
           "tileheight": 8, "layers": [)" +
                layers + "]}";
       }},
      {"GidPastTheTilesets", jsonWith("[1,2147483650,3,4", "[1,2147483650,3,99"),
       "holds tile 99, which no tileset has"},
      {"GidInACollectionsGap", jsonWith("[1,2147483650,3,4", "[1,2147483650,3,11"),
       "holds tile 11"},
      {"XmlGidPastTheTilesets", xmlWith("1,2147483650,3,4", "1,2147483650,3,500"),
       "holds tile 500"},
      {"DataShort", packedLayer(short_cells, ""), "44 bytes, not the 48"},
      {"DataLong", packedLayer(long_cells, "gzip"), "expands past the 48 bytes"},
      {"ZlibBomb", "", "expands past the 48 bytes", zlibBomb},
      {"ZstdBomb", "", "expands past the 48 bytes",
       [] { return packedLayer(std::vector<std::uint32_t>(1u << 20, 1u), "zstd"); }},
      {"ZstdShort", packedLayer(short_cells, "zstd"), "gives 44 bytes, not the 48"},
      {"CompressionUnknown", packedLayer(GROUND, "lzma"), "\"lzma\" is none of zlib, gzip, zstd"},
      {"XmlCompressionUnknown", xmlWith("compression=\"zlib\"", "compression=\"lzma\"", "zlib"),
       "\"lzma\" is none of"},
      {"JsonNumbersShort", jsonWith("[1,2147483650,3,4,\n", "[2147483650,3,4,\n"),
       "11 numbers, not the 12"},
      {"XmlCsvLong", xmlWith("1,2147483650,3,4", "1,2147483650,3,4,4"), "more than the 12 numbers"},
      {"XmlCsvNotNumbers", xmlWith("1,2147483650,3,4", "1,two,3,4"), "not a tile number"},
      {"XmlTilesLong", xmlWith("<tile/></data>", "<tile/><tile/></data>", "xml"),
       "more than the 12 tiles"},
      {"XmlBase64Damaged",
       xmlWith("<data encoding=\"base64\" compression=\"zlib\">\n   ",
               "<data encoding=\"base64\" compression=\"zlib\">\n   !", "zlib"),
       "not base64"},
      {"LayerOfAnotherSize",
       jsonWith("\"name\": \"ground\", \"width\": 4", "\"name\": \"ground\", \"width\": 5"),
       "not the map's size"},
      {"LayerOfNoKind", jsonWith("\"type\": \"imagelayer\"", "\"type\": \"picture\""),
       "is no kind of layer"},
      {"NoLayers",
       R"({"orientation": "orthogonal", "width": 1, "height": 1, "tilewidth": 8, "tileheight": 8})",
       "has no \"layers\""},
      {"DeepJson", R"({"orientation": "orthogonal", "x": )" + nested(200) + "}",
       "nested more than 64 deep"},
      {"XmlWithoutOrientation", "<map width=\"1\"></map>", "<map> has no orientation"},
      {"XmlNestedPastTheParser",
       [] {
         // 150 deep is expected to stop the XML parser itself, so the message is "not XML"; the
         // next case goes 80 deep, which the parser still takes. The lambda is called on the spot,
         // so the text is made along with the table, unlike the cases that use make.
         std::string text = "<map orientation=\"orthogonal\">";
         for (int i = 0; i < 150; ++i)
           text += "<g>";
         for (int i = 0; i < 150; ++i)
           text += "</g>";
         return text + "</map>";
       }(),
       "not XML"},
      {"XmlNestedPastTheLimit",
       [] {
         // Deeper than the map's own limit of 64 but shallow enough for the parser, so here it is
         // the map reader's check that must answer.
         std::string text = "<map orientation=\"orthogonal\">";
         for (int i = 0; i < 80; ++i)
           text += "<g>";
         for (int i = 0; i < 80; ++i)
           text += "</g>";
         return text + "</map>";
       }(),
       "nested more than 64 deep"},
      {"DeepGroups", groups(17), "groups nested more than 16 deep"},
      {"TilesetWithoutTileSize",
       jsonWith("\"name\": \"ground\", \"tilewidth\": 16, ", "\"name\": \"ground\", "),
       "has no \"tilewidth\""},
      {"TilesetFirstGidZero", jsonWith("\"firstgid\": 1", "\"firstgid\": 0"),
       "first tile number 0"},
      {"TilesetsSharingAFirstGid", jsonWith("\"firstgid\": 10", "\"firstgid\": 1"),
       "is another tileset's too"},
      {"TilesetNegativeSpacing", jsonWith("\"spacing\": 2", "\"spacing\": -2"),
       "negative or huge margin"},
      {"TilesetHugeCount", jsonWith("\"tilecount\": 4", "\"tilecount\": 300000"),
       "tiles, past the"},
      {"TilesetPastItsPicture",
       jsonWith("\"tilecount\": 4, \"columns\": 2", "\"tilecount\": 6, \"columns\": 2"),
       "tile 4 reaches past its picture"},
      {"PictureMissing", jsonWith("pictures/ground.png", "pictures/gone.png"),
       "the picture data/maps/pictures/gone.png cannot be read"},
      {"NotAPicture", jsonWith("pictures/ground.png", "notes.txt"), "is not a picture"},
      {"PictureClimbsOut", jsonWith("pictures/ground.png", "../../outside.png"),
       "climbs out of the data folder"},
      {"PictureAbsolute", jsonWith("pictures/ground.png", "/etc/passwd"), "is not relative"},
      {"XmlPictureClimbsOut", xmlWith("pictures/lamp.png", "../pictures/../../../lamp.png"),
       "climbs out"},
      {"TilesetFileClimbsOut",
       jsonWith("{\"firstgid\": 1, \"name\"",
                "{\"firstgid\": 1, \"source\": \"../../sets/ground.tsj\", \"name\""),
       "climbs out of the data folder"},
      {"TilesetFileMissing",
       jsonWith("{\"firstgid\": 1, \"name\"",
                "{\"firstgid\": 1, \"source\": \"sets/none.tsj\", \"name\""),
       "data/maps/sets/none.tsj cannot be opened"},
      {"ObjectWithoutX", jsonWith("\"name\": \"pond\", \"x\": 10,", "\"name\": \"pond\","),
       "has no \"x\""},
      {"XmlObjectPointsBroken", xmlWith("points=\"0,0 8,0 4,6\"", "points=\"0,0 8\""),
       "points are not pairs"},
      {"PropertyWithoutValue", jsonWith("\"type\": \"int\", \"value\": 3", "\"type\": \"int\""),
       "has no \"value\""},
      {"XmlPropertyNotANumber", xmlWith("type=\"int\" value=\"3\"", "type=\"int\" value=\"three\""),
       "is not a number"},
  };
}

// The parameter is a position in refusals(), not the case itself, so the large texts stay unmade
// until their own test runs.
class TileMapRefusalTest : public TileMapFiles, public testing::WithParamInterface<std::size_t> {};

TEST_P(TileMapRefusalTest, AHostileOrBrokenMapIsRefusedWithOneLineAndChangesNothing) {
  // For the case whose tileset names notes.txt as its picture: the file is there and can be read,
  // but it is no picture.
  ASSERT_TRUE(folder.writeFile("maps/notes.txt", "not a picture at all"));
  const Refusal& refusal = refusals()[GetParam()];
  const std::string text = refusal.make != nullptr ? refusal.make() : refusal.text;
  TileMap map;
  // A good map is loaded first, so that the refused one has something it could damage.
  ASSERT_TRUE(map.loadText(jsonMap("csv", false), "data/maps"));
  const std::string log = logOf([&] { EXPECT_FALSE(map.loadText(text, "data/maps")); });
  EXPECT_EQ(log.rfind("KIVO TILEMAP error: loadText: ", 0), 0u) << log;
  EXPECT_NE(log.find(refusal.says), std::string::npos) << refusal.name << ": " << log;
  EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
  // A refusal must leave the earlier map complete: its layers, tilesets, objects and properties
  // are all compared again.
  expectSmallMap(map);
}

// Range stops before its end value, so the size itself is the right limit and the last index is
// one less.
INSTANTIATE_TEST_SUITE_P(Refusals, TileMapRefusalTest,
                         testing::Range<std::size_t>(0, refusals().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           // GoogleTest wants names that are unique and made of letters, digits or
                           // underscores, which binds the names in the table.
                           return std::string(refusals()[info.param].name);
                         });

TEST_F(TileMapFiles, AFileThatCannotBeReadIsRefusedNamingIt) {
  TileMap map;
  std::string log = logOf([&] { EXPECT_FALSE(map.load("data/maps/none.tmj")); });
  // The whole log is compared, so the message must name the file just as the caller wrote it and
  // say nothing more.
  EXPECT_EQ(log, "KIVO TILEMAP error: load: data/maps/none.tmj cannot be opened\n");
  EXPECT_TRUE(map.empty());
  ASSERT_TRUE(folder.writeFile("maps/bad.tmx", xmlWith("\"orthogonal\"", "\"staggered\"")));
  log = logOf([&] { EXPECT_FALSE(map.load("data/maps/bad.tmx")); });
  // When the file opens but its content is refused, the message has the path first and then the
  // reason.
  EXPECT_EQ(log.rfind("KIVO TILEMAP error: load: data/maps/bad.tmx: the orientation", 0), 0u)
      << log;
  // An empty map answers every question emptily.
  EXPECT_EQ(map.layerCount(), 0);
  EXPECT_EQ(map.findObject("start"), nullptr);
  EXPECT_EQ(map.tileAt(0, 0, 0).gid, 0u);
  TestRenderer renderer;
  renderer.preRender();
  map.draw(renderer, Rect(0.0f, 0.0f, 100.0f, 100.0f));
  EXPECT_TRUE(renderer.sprites().empty());
}

TEST_F(TileMapFiles, APictureTheRendererCannotLoadIsReportedOnceAndItsTilesLeftOut) {
  TileMap map;
  ASSERT_TRUE(map.loadText(jsonMap("csv", false), "data/maps"));
  // Gone after the map was read.
  ASSERT_TRUE(folder.writeFile("maps/pictures/lamp.png", "gone"));
  TestRenderer renderer;
  std::string log = logOf([&] {
    // Three frames meet the same failure, and the checks below allow the map one line for all of
    // them.
    for (int frame = 0; frame < 3; ++frame) {
      renderer.preRender();
      map.draw(renderer, Rect(0.0f, 0.0f, 640.0f, 480.0f));
    }
  });
  // The renderer says why the picture failed; the map says once what it leaves out.
  const std::string line = "KIVO TILEMAP error: draw: the picture data/maps/pictures/lamp.png";
  const std::size_t at = log.find(line);
  EXPECT_NE(at, std::string::npos) << log;
  // Searches again from just past the first match, so a second report of the same picture would be
  // found.
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
  // The last frame alone: 12 ground tiles and the crate. The lamp is missing, and its failure does
  // not hold back the tile drawn after it.
  EXPECT_EQ(renderer.sprites().size(), 13u);
}

} // namespace
} // namespace kivotest
