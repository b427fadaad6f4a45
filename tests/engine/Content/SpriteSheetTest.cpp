// Sprite sheets: cutting a grid, reading sheet files, refusing bad ones, and
// showing a region on a sprite.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Engine/SpriteSheet.h"
#include "support/TempDataFolder.h"
#include "support/TestSprite.h"

namespace kivotest {
namespace {

using KIVO::SheetGrid;
using KIVO::SheetTag;
using KIVO::SpriteSheet;

// A sheet of three frames in a 48 x 16 picture, with one tag of each kind.
std::string goodSheet(bool as_array) {
  const std::string frames = as_array ? R"([
    {"filename": "walk 1", "frame": {"x": 0, "y": 0, "w": 16, "h": 16}, "duration": 100},
    {"filename": "walk 0", "frame": {"x": 16, "y": 0, "w": 16, "h": 16}, "duration": 250,
     "rotated": false, "trimmed": false},
    {"filename": "jump", "frame": {"x": 32, "y": 4, "w": 16, "h": 12}}
  ])"
                                      : R"({
    "walk 1": {"frame": {"x": 0, "y": 0, "w": 16, "h": 16}, "duration": 100},
    "walk 0": {"frame": {"x": 16, "y": 0, "w": 16, "h": 16}, "duration": 250,
               "rotated": false, "trimmed": false},
    "jump": {"frame": {"x": 32, "y": 4, "w": 16, "h": 12}}
  })";
  return R"({"frames": )" + frames + R"(,
  "meta": {"image": "hero.png", "size": {"w": 48, "h": 16},
    "frameTags": [
      {"name": "walk", "from": 0, "to": 1, "direction": "forward"},
      {"name": "back", "from": 0, "to": 2, "direction": "reverse"},
      {"name": "bob", "from": 0, "to": 2, "direction": "pingpong"},
      {"name": "plain", "from": 2, "to": 2}
    ]}})";
}

// The log lines a call wrote.
template <class Call> std::vector<std::string> linesOf(Call call) {
  testing::internal::CaptureStdout();
  call();
  const std::string out = testing::internal::GetCapturedStdout();
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find('\n', start);
    lines.push_back(out.substr(start, end - start));
    start = end == std::string::npos ? out.size() : end + 1;
  }
  return lines;
}

class SheetFormTest : public testing::TestWithParam<bool> {};

TEST_P(SheetFormTest, FramesKeepTheFilesOrderWithTheirRectanglesDurationsAndTags) {
  SpriteSheet sheet;
  ASSERT_TRUE(sheet.loadText(goodSheet(GetParam()), "data/Heroes"));
  EXPECT_EQ(sheet.picture(), "data/Heroes/hero.png");
  EXPECT_EQ(sheet.pictureWidth(), 48);
  EXPECT_EQ(sheet.pictureHeight(), 16);
  ASSERT_EQ(sheet.frameCount(), 3u);
  // Neither sorted by name nor otherwise reordered.
  EXPECT_EQ(sheet.region(0)->name, "walk 1");
  EXPECT_EQ(sheet.region(1)->name, "walk 0");
  EXPECT_EQ(sheet.region(2)->name, "jump");
  EXPECT_EQ(sheet.frameOf("walk 0"), 1);
  EXPECT_EQ(sheet.frameOf("jump"), 2);
  EXPECT_EQ(sheet.frameOf("walk"), -1);
  EXPECT_EQ(sheet.region(3), nullptr);
  EXPECT_EQ(sheet.region(-1), nullptr);
  const KIVO::SheetRegion& jump = *sheet.region(2);
  EXPECT_EQ(jump.x, 32);
  EXPECT_EQ(jump.y, 4);
  EXPECT_EQ(jump.width, 16);
  EXPECT_EQ(jump.height, 12);
  EXPECT_DOUBLE_EQ(sheet.region(0)->seconds, 0.1);
  EXPECT_DOUBLE_EQ(sheet.region(1)->seconds, 0.25);
  EXPECT_DOUBLE_EQ(jump.seconds, SpriteSheet::DEFAULT_FRAME_SECONDS);
  ASSERT_EQ(sheet.tags().size(), 4u);
  EXPECT_EQ(sheet.tags()[1].name, "back");
  EXPECT_EQ(sheet.tags()[1].direction, SheetTag::REVERSE);
  EXPECT_EQ(sheet.tags()[2].direction, SheetTag::PING_PONG);
  EXPECT_EQ(sheet.tags()[3].direction, SheetTag::FORWARD);
  EXPECT_EQ(sheet.tags()[3].from, 2);
}

INSTANTIATE_TEST_SUITE_P(HashAndArray, SheetFormTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Array" : "Hash");
                         });

TEST(SpriteSheetClipTest, TagsBecomeClipsInTheirDirection) {
  SpriteSheet sheet;
  ASSERT_TRUE(sheet.loadText(goodSheet(false), ""));
  EXPECT_EQ(sheet.picture(), "hero.png");
  const struct {
    const char* tag;
    std::vector<int> frames;
    KIVO::AnimationClip::PlayMode mode;
  } cases[] = {{"walk", {0, 1}, KIVO::AnimationClip::LOOP},
               {"back", {2, 1, 0}, KIVO::AnimationClip::LOOP},
               {"bob", {0, 1, 2}, KIVO::AnimationClip::PING_PONG},
               {"plain", {2}, KIVO::AnimationClip::LOOP}};
  for (const auto& c : cases) {
    const KIVO::AnimationClip clip = sheet.clip(c.tag);
    EXPECT_EQ(clip.name, c.tag);
    EXPECT_EQ(clip.mode, c.mode) << c.tag;
    std::vector<int> frames;
    for (const KIVO::AnimationFrame& frame : clip.frames) {
      frames.push_back(frame.frame);
      EXPECT_DOUBLE_EQ(frame.seconds, sheet.region(frame.frame)->seconds) << c.tag;
    }
    EXPECT_EQ(frames, c.frames) << c.tag;
  }

  const auto unknown = linesOf([&] { EXPECT_TRUE(sheet.clip("run").frames.empty()); });
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_EQ(unknown[0].rfind("KIVO SHEET error: clip: no tag \"run\"", 0), 0u) << unknown[0];

  const KIVO::AnimationClip named =
      sheet.clip("hop", {"jump", "walk 1"}, 0.5, KIVO::AnimationClip::ONCE);
  ASSERT_EQ(named.frames.size(), 2u);
  EXPECT_EQ(named.frames[0].frame, 2);
  EXPECT_EQ(named.frames[1].frame, 0);
  EXPECT_DOUBLE_EQ(named.frames[1].seconds, 0.5);
  EXPECT_EQ(named.mode, KIVO::AnimationClip::ONCE);
  for (double seconds : {0.0, -1.0, 1.0 / 0.0}) {
    const auto lines = linesOf([&] {
      EXPECT_TRUE(sheet.clip("hop", {"jump"}, seconds, KIVO::AnimationClip::ONCE).frames.empty());
    });
    EXPECT_EQ(lines.size(), 1u) << seconds;
  }
  const auto missing = linesOf([&] {
    EXPECT_TRUE(sheet.clip("hop", {"jump", "fly"}, 0.5, KIVO::AnimationClip::ONCE).frames.empty());
  });
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_NE(missing[0].find("no region \"fly\""), std::string::npos) << missing[0];
}

// A file that must be refused, and a word the log line must hold.
struct Refusal {
  const char* name;
  std::string json;
  const char* reason;
};
// Failures name the case, not its bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

std::string withFrames(const std::string& frames, const std::string& meta_extra = "") {
  return R"({"frames": )" + frames + R"(, "meta": {"image": "a.png", "size": {"w": 32, "h": 16})" +
         meta_extra + "}}";
}
std::string oneFrame(const std::string& frame, const std::string& extra = "") {
  return withFrames(R"({"a": {"frame": )" + frame + extra + "}}");
}
std::string withTag(const std::string& tag) {
  return withFrames(R"({"a": {"frame": {"x": 0, "y": 0, "w": 16, "h": 16}},
                        "b": {"frame": {"x": 16, "y": 0, "w": 16, "h": 16}}})",
                    R"(, "frameTags": [)" + tag + "]");
}
std::string manyFrames(size_t count) {
  std::string frames = "[";
  for (size_t i = 0; i < count; ++i) {
    frames += (i ? ",{\"filename\":\"" : "{\"filename\":\"") + std::to_string(i) +
              R"(","frame":{"x":0,"y":0,"w":1,"h":1}})";
  }
  return withFrames(frames + "]");
}

const std::vector<Refusal>& refusals() {
  static const std::vector<Refusal> list = {
      {"NotJson", "{\"frames\": ", "not JSON"},
      {"Empty", "", "not JSON"},
      {"TopLevelArray", "[1, 2]", "top level"},
      {"DeeplyNested", std::string(100000, '[') + std::string(100000, ']'), "top level"},
      {"NoMeta", R"({"frames": {}})", "meta is missing"},
      {"MetaNotObject", R"({"frames": {}, "meta": 3})", "meta is not an object"},
      {"NoImage", R"({"frames": {}, "meta": {"size": {"w": 1, "h": 1}}})", "meta.image is missing"},
      {"ImageNotString", R"({"frames": {}, "meta": {"image": 7, "size": {"w": 1, "h": 1}}})",
       "meta.image is not a string"},
      {"ImageEmpty", R"({"frames": {}, "meta": {"image": "", "size": {"w": 1, "h": 1}}})",
       "meta.image is empty"},
      {"NoSize", R"({"frames": {}, "meta": {"image": "a.png"}})", "meta.size is missing"},
      {"ZeroWidth", R"({"frames": {}, "meta": {"image": "a.png", "size": {"w": 0, "h": 1}}})",
       "meta.size.w is out of range"},
      {"NegativeHeight", R"({"frames": {}, "meta": {"image": "a.png", "size": {"w": 4, "h": -4}}})",
       "meta.size.h is out of range"},
      {"HugeSize",
       R"({"frames": {}, "meta": {"image": "a.png", "size": {"w": 18446744073709551615, "h": 1}}})",
       "meta.size.w is out of range"},
      {"SizeAsText", R"({"frames": {}, "meta": {"image": "a.png", "size": {"w": "4", "h": 4}}})",
       "meta.size.w is not a whole number"},
      {"NoFrames", R"({"meta": {"image": "a.png", "size": {"w": 4, "h": 4}}})",
       "frames is missing"},
      {"FramesANumber", withFrames("5"), "frames is neither"},
      {"NoFrameAtAll", withFrames("{}"), "frames holds no frame"},
      {"FrameNotObject", withFrames(R"({"a": 1})"), "frames[\"a\"] is not an object"},
      {"FrameRectMissing", withFrames(R"({"a": {"duration": 10}})"),
       "frames[\"a\"].frame is missing"},
      {"FractionalX", oneFrame(R"({"x": 1.5, "y": 0, "w": 1, "h": 1})"), "frame.x is not a whole"},
      {"MissingH", oneFrame(R"({"x": 0, "y": 0, "w": 1})"), "frame.h is missing"},
      {"ZeroWidthFrame", oneFrame(R"({"x": 0, "y": 0, "w": 0, "h": 1})"),
       "frame.w is out of range"},
      {"NegativeX", oneFrame(R"({"x": -1, "y": 0, "w": 1, "h": 1})"), "frame.x is out of range"},
      {"OutsideRight", oneFrame(R"({"x": 20, "y": 0, "w": 16, "h": 16})"), "outside the picture"},
      {"OutsideBottom", oneFrame(R"({"x": 0, "y": 8, "w": 16, "h": 16})"), "outside the picture"},
      {"XPastPicture", oneFrame(R"({"x": 32, "y": 0, "w": 1, "h": 1})"), "frame.x is out of range"},
      {"Rotated", oneFrame(R"({"x": 0, "y": 0, "w": 1, "h": 1})", R"(, "rotated": true)"),
       "rotated"},
      {"ZeroDuration", oneFrame(R"({"x": 0, "y": 0, "w": 1, "h": 1})", R"(, "duration": 0)"),
       "duration is out of range"},
      {"NegativeDuration", oneFrame(R"({"x": 0, "y": 0, "w": 1, "h": 1})", R"(, "duration": -5)"),
       "duration is out of range"},
      {"DurationAsText", oneFrame(R"({"x": 0, "y": 0, "w": 1, "h": 1})", R"(, "duration": "9")"),
       "duration is not a whole"},
      {"ArrayNoFilename", withFrames(R"([{"frame": {"x": 0, "y": 0, "w": 1, "h": 1}}])"),
       "frames[0].filename is missing"},
      {"ArrayEmptyFilename",
       withFrames(R"([{"filename": "", "frame": {"x": 0, "y": 0, "w": 1, "h": 1}}])"),
       "frames[0].filename is empty"},
      {"ArrayItemNotObject", withFrames("[3]"), "frames[0] is not an object"},
      {"ArrayRepeatedName",
       withFrames(R"([{"filename": "a", "frame": {"x": 0, "y": 0, "w": 1, "h": 1}},
                                           {"filename": "a", "frame": {"x": 1, "y": 0, "w": 1, "h": 1}}])"),
       "\"a\" is given twice"},
      {"HashRepeatedName", withFrames(R"({"a": {"frame": {"x": 0, "y": 0, "w": 1, "h": 1}},
                      "b": {"frame": {"x": 1, "y": 0, "w": 1, "h": 1}},
                      "a": {"frame": {"x": 2, "y": 0, "w": 1, "h": 1}}})"),
       "frames names a frame twice"},
      {"TooManyFrames", manyFrames(SpriteSheet::MAX_REGIONS + 1), "more than 65536 frames"},
      {"TagsNotArray", withTag("").replace(withTag("").find("[]"), 2, "{}"),
       "meta.frameTags is not an array"},
      {"TagPastLastFrame", withTag(R"({"name": "t", "from": 0, "to": 2})"),
       "meta.frameTags[0].to is out of range"},
      {"TagFromAfterTo", withTag(R"({"name": "t", "from": 1, "to": 0})"),
       "meta.frameTags[0].to is out of range"},
      {"TagNegativeFrom", withTag(R"({"name": "t", "from": -1, "to": 0})"),
       "meta.frameTags[0].from is out of range"},
      {"TagNoName", withTag(R"({"from": 0, "to": 1})"), "meta.frameTags[0].name is missing"},
      {"TagUnknownDirection",
       withTag(R"({"name": "t", "from": 0, "to": 1, "direction": "sideways"})"),
       "direction \"sideways\" is none of"},
      {"TagNotObject", withTag("7"), "meta.frameTags[0] is not an object"},
  };
  return list;
}

class SheetRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(SheetRefusalTest, IsRefusedWithOneLineAndTheSheetKept) {
  SpriteSheet sheet;
  ASSERT_TRUE(sheet.loadText(goodSheet(false), "data"));
  const auto lines = linesOf([&] { EXPECT_FALSE(sheet.loadText(GetParam().json, "data")); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("KIVO SHEET error: loadText: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
  // What was loaded before stays whole.
  EXPECT_EQ(sheet.picture(), "data/hero.png");
  EXPECT_EQ(sheet.frameCount(), 3u);
  EXPECT_EQ(sheet.frameOf("jump"), 2);
  EXPECT_EQ(sheet.tags().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, SheetRefusalTest, testing::ValuesIn(refusals()),
                         [](const testing::TestParamInfo<Refusal>& info) {
                           return std::string(info.param.name);
                         });

TEST(SpriteSheetLimitTest, AsManyFramesAsTheCapAreRead) {
  SpriteSheet sheet;
  ASSERT_TRUE(sheet.loadText(manyFrames(SpriteSheet::MAX_REGIONS), ""));
  EXPECT_EQ(sheet.frameCount(), SpriteSheet::MAX_REGIONS);
  EXPECT_EQ(sheet.frameOf("65535"), 65535);
}

// One grid and what it must cut.
struct GridCase {
  const char* name;
  int picture_width, picture_height;
  SheetGrid grid;
  size_t frames;      // 0: refused
  int last_x, last_y; // the last frame's corner
};

void PrintTo(const GridCase& grid, std::ostream* out) {
  *out << grid.name;
}

class SheetGridTest : public testing::TestWithParam<GridCase> {};

TEST_P(SheetGridTest, CutsRowByRowOrRefuses) {
  const GridCase& c = GetParam();
  SpriteSheet sheet;
  ASSERT_TRUE(sheet.cutGrid("data/old.png", 8, 8, SheetGrid{4, 4, 0, 0}));
  std::vector<std::string> lines;
  bool cut = false;
  lines = linesOf(
      [&] { cut = sheet.cutGrid("data/grid.png", c.picture_width, c.picture_height, c.grid); });
  if (c.frames == 0) {
    EXPECT_FALSE(cut);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("KIVO SHEET error: cutGrid: data/grid.png: ", 0), 0u) << lines[0];
    EXPECT_EQ(sheet.picture(), "data/old.png");
    EXPECT_EQ(sheet.frameCount(), 4u);
    return;
  }
  ASSERT_TRUE(cut);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(sheet.picture(), "data/grid.png");
  ASSERT_EQ(sheet.frameCount(), c.frames);
  const KIVO::SheetRegion& first = *sheet.region(0);
  EXPECT_EQ(first.x, c.grid.margin);
  EXPECT_EQ(first.y, c.grid.margin);
  const KIVO::SheetRegion& last = *sheet.region(static_cast<int>(c.frames) - 1);
  EXPECT_EQ(last.x, c.last_x);
  EXPECT_EQ(last.y, c.last_y);
  EXPECT_EQ(last.width, c.grid.frame_width);
  EXPECT_EQ(last.height, c.grid.frame_height);
  EXPECT_LE(last.x + last.width, c.picture_width);
  EXPECT_LE(last.y + last.height, c.picture_height);
  EXPECT_EQ(last.name, std::to_string(c.frames - 1));
  EXPECT_EQ(sheet.frameOf(last.name), static_cast<int>(c.frames) - 1);
  if (c.frames > 1) {
    // Row-major: the second frame is to the right of the first when a row holds two.
    const KIVO::SheetRegion& second = *sheet.region(1);
    EXPECT_TRUE(second.y == first.y ? second.x == first.x + c.grid.frame_width + c.grid.spacing
                                    : second.x == first.x);
  }
  EXPECT_TRUE(sheet.tags().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Grids, SheetGridTest,
    testing::Values(GridCase{"ExactFit", 64, 32, {16, 16, 0, 0}, 8, 48, 16},
                    GridCase{"PartialEdgesLeftOut", 70, 35, {16, 16, 0, 0}, 8, 48, 16},
                    GridCase{"MarginAndSpacing", 2 + 4 * 16 + 3, 2 + 16, {16, 16, 2, 1}, 4, 53, 2},
                    GridCase{"OneFrameIsThePicture", 16, 16, {16, 16, 0, 0}, 1, 0, 0},
                    GridCase{"OneColumn", 16, 48, {16, 16, 0, 0}, 3, 0, 32},
                    GridCase{"SpacingNotNeededAfterTheLast", 33, 16, {16, 16, 0, 1}, 2, 17, 0},
                    GridCase{"AtTheCap", 256, 256, {1, 1, 0, 0}, 65536, 255, 255},
                    GridCase{"OverTheCap", 257, 256, {1, 1, 0, 0}, 0, 0, 0},
                    GridCase{"FrameWiderThanPicture", 15, 16, {16, 16, 0, 0}, 0, 0, 0},
                    GridCase{"MarginEatsThePicture", 16, 16, {16, 16, 1, 0}, 0, 0, 0},
                    GridCase{"ZeroFrameWidth", 16, 16, {0, 16, 0, 0}, 0, 0, 0},
                    GridCase{"NegativeFrameHeight", 16, 16, {16, -16, 0, 0}, 0, 0, 0},
                    GridCase{"NegativeMargin", 16, 16, {8, 8, -1, 0}, 0, 0, 0},
                    GridCase{"NegativeSpacing", 16, 16, {8, 8, 0, -1}, 0, 0, 0},
                    GridCase{"HugeMargin", 16, 16, {8, 8, 2147483647, 0}, 0, 0, 0},
                    GridCase{"HugeSpacing", 16, 16, {8, 8, 0, 2147483647}, 1, 0, 0},
                    GridCase{"ZeroPicture", 0, 16, {8, 8, 0, 0}, 0, 0, 0},
                    GridCase{"PictureOverTheSideLimit", 65537, 1, {1, 1, 0, 0}, 0, 0, 0}),
    [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// A sheet file and its picture in a mounted data folder.
class SheetFileTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.writePng("Heroes/hero.png", 48, 16));
    ASSERT_TRUE(folder.writeFile("Heroes/hero.json", goodSheet(true)));
    ASSERT_TRUE(folder.mount());
  }
  TempDataFolder folder;
};

TEST_F(SheetFileTest, ASpriteShowsARegionByNameOrNumber) {
  SpriteSheet sheet;
  ASSERT_TRUE(sheet.load("data/Heroes/hero.json"));
  EXPECT_EQ(sheet.picture(), "data/Heroes/hero.png");
  TestSprite sprite;
  sprite.scale(3.0f);
  ASSERT_TRUE(sheet.show(sprite, "jump"));
  EXPECT_EQ(sprite.texturePath(), "data/Heroes/hero.png");
  EXPECT_EQ(sprite.srcRect()[0], 32.0f);
  EXPECT_EQ(sprite.srcRect()[1], 4.0f);
  EXPECT_EQ(sprite.srcRect()[2], 16.0f);
  EXPECT_EQ(sprite.srcRect()[3], 12.0f);
  EXPECT_EQ(sprite.width(), 16.0f);
  EXPECT_EQ(sprite.height(), 12.0f);
  EXPECT_EQ(sprite.scale(), 3.0f); // the game's own settings stay
  ASSERT_TRUE(sheet.show(sprite, 1));
  EXPECT_EQ(sprite.srcRect()[0], 16.0f);
  EXPECT_EQ(sprite.srcRect()[1], 0.0f);
  EXPECT_EQ(sprite.height(), 16.0f);

  // Names and numbers the sheet has not got change nothing.
  for (const auto& call : std::vector<std::function<bool()>>{
           [&] { return sheet.show(sprite, "run"); }, [&] { return sheet.show(sprite, 3); },
           [&] { return sheet.show(sprite, -1); }}) {
    const auto lines = linesOf([&] { EXPECT_FALSE(call()); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("KIVO SHEET error: show: ", 0), 0u) << lines[0];
    EXPECT_EQ(sprite.srcRect()[0], 16.0f);
    EXPECT_EQ(sprite.texturePath(), "data/Heroes/hero.png");
  }
}

TEST_F(SheetFileTest, APictureThatCannotLoadLeavesTheRectangleAndSizeAsTheyWere) {
  ASSERT_TRUE(
      folder.writeFile("Heroes/lost.json",
                       goodSheet(false).replace(goodSheet(false).find("hero.png"), 8, "lost.png")));
  SpriteSheet sheet;
  ASSERT_TRUE(sheet.load("data/Heroes/lost.json"));
  TestSprite sprite;
  sprite.width(5.0f);
  sprite.srcRect()[0] = 7.0f;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(sheet.show(sprite, "jump"));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("KIVO SHEET error: show: the picture data/Heroes/lost.png cannot be loaded"),
            std::string::npos)
      << out;
  EXPECT_EQ(sprite.width(), 5.0f);
  EXPECT_EQ(sprite.srcRect()[0], 7.0f);
}

TEST_F(SheetFileTest, FilesThatAreMissingEmptyOrTooLargeAreRefusedWithOneLine) {
  ASSERT_TRUE(folder.writeFile("empty.json", ""));
  std::string large = goodSheet(false);
  large.append(SpriteSheet::MAX_FILE_BYTES + 1 - large.size(), ' '); // valid JSON, one byte over
  ASSERT_TRUE(folder.writeFile("large.json", large));
  const struct {
    const char* file;
    const char* line;
  } cases[] = {
      {"data/missing.json", "KIVO SHEET error: load: data/missing.json: cannot be opened"},
      {"data/empty.json", "KIVO SHEET error: load: data/empty.json: the file is empty"},
      {"data/large.json", "KIVO SHEET error: load: data/large.json: 16777217 bytes, more than the "
                          "16777216 allowed"},
      {"data/Heroes/hero.png", "KIVO SHEET error: load: data/Heroes/hero.png: not JSON"},
  };
  for (const auto& c : cases) {
    SpriteSheet sheet;
    ASSERT_TRUE(sheet.cutGrid("data/kept.png", 4, 4, SheetGrid{2, 2, 0, 0}));
    const auto lines = linesOf([&] { EXPECT_FALSE(sheet.load(c.file)); });
    ASSERT_EQ(lines.size(), 1u) << c.file;
    EXPECT_EQ(lines[0], c.line);
    EXPECT_EQ(sheet.picture(), "data/kept.png");
    EXPECT_EQ(sheet.frameCount(), 4u);
  }
  // Just under the limit is read.
  large.pop_back();
  ASSERT_TRUE(folder.writeFile("large.json", large));
  SpriteSheet sheet;
  EXPECT_TRUE(sheet.load("data/large.json"));
}

TEST_F(SheetFileTest, AGridTakesThePicturesSizeFromItsFile) {
  SpriteSheet sheet;
  ASSERT_TRUE(sheet.cutGrid("data/Heroes/hero.png", SheetGrid{16, 8, 0, 0}));
  EXPECT_EQ(sheet.pictureWidth(), 48);
  EXPECT_EQ(sheet.pictureHeight(), 16);
  EXPECT_EQ(sheet.frameCount(), 6u);
  const auto lines = linesOf([&] {
    EXPECT_FALSE(sheet.cutGrid("data/Heroes/none.png", SheetGrid{16, 8, 0, 0}));
  });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "KIVO SHEET error: cutGrid: data/Heroes/none.png: cannot be read");
  EXPECT_EQ(sheet.frameCount(), 6u);
}

} // namespace
} // namespace kivotest
