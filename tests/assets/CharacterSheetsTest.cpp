#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssetReader.h"
#include "Engine/SpriteSheet.h"

namespace kivotest {
namespace {
struct SheetCase {
  const char* name;
  const char* sheet; // the sheet file the game reads
  const char* still; // the single picture the game and its tests read
  int width, height; // one frame, the size the game gives the character
};

const SheetCase SHEETS[] = {
    {"player", "data/Characters/Sheets/Orrin.json", "data/Characters/Orrin.png", 34, 49},
    {"demon", "data/Characters/Sheets/Demon.json", "data/Characters/Demon.png", 92, 92},
    {"ghost", "data/Characters/Sheets/Ghost.json", "data/Characters/Ghost.png", 92, 92},
    {"axe_psycho", "data/Characters/Sheets/axe-man.json", "data/Characters/axe-man.png", 92, 92},
};

class CharacterSheetsTest : public ::testing::TestWithParam<SheetCase> {
protected:
  void SetUp() override { ASSERT_TRUE(mountData()) << "build the kivo_assets target first"; }
  void TearDown() override { unmountData(); }
};

// The frame's pixels, row by row.
std::vector<std::uint8_t> pixelsOf(const Picture& picture, const KIVO::SheetRegion& region) {
  std::vector<std::uint8_t> out;
  for (int y = region.y; y < region.y + region.height; ++y) {
    const auto row = picture.rgba.begin() + (static_cast<long>(y) * picture.width + region.x) * 4;
    out.insert(out.end(), row, row + region.width * 4);
  }
  return out;
}

TEST_P(CharacterSheetsTest, TheSheetLoadsWithAStillFrameAndAWalkOfFramesAtTheCharactersSize) {
  const SheetCase& c = GetParam();
  KIVO::SpriteSheet sheet;
  ASSERT_TRUE(sheet.load(c.sheet));
  const Picture picture = loadPicture(sheet.picture());
  ASSERT_FALSE(picture.empty()) << sheet.picture();
  EXPECT_EQ(picture.width, sheet.pictureWidth());
  EXPECT_EQ(picture.height, sheet.pictureHeight());

  const KIVO::AnimationClip idle = sheet.clip("idle");
  const KIVO::AnimationClip walk = sheet.clip("walk");
  ASSERT_EQ(idle.frames.size(), 1u);
  ASSERT_GE(walk.frames.size(), 4u);
  EXPECT_EQ(walk.mode, KIVO::AnimationClip::LOOP);
  for (size_t frame = 0; frame < sheet.frameCount(); ++frame) {
    const KIVO::SheetRegion* region = sheet.region(static_cast<int>(frame));
    EXPECT_EQ(region->width, c.width) << region->name;
    EXPECT_EQ(region->height, c.height) << region->name;
  }
  for (const KIVO::AnimationFrame& frame : walk.frames) {
    EXPECT_GT(frame.seconds, 0.05) << "a stride too short to see";
    EXPECT_LT(frame.seconds, 0.3) << "a stride too slow for a walk";
  }
}

TEST_P(CharacterSheetsTest, TheStillFrameIsTheSinglePictureAndEveryWalkFrameIsDrawnOfItsOwn) {
  const SheetCase& c = GetParam();
  KIVO::SpriteSheet sheet;
  ASSERT_TRUE(sheet.load(c.sheet));
  const Picture picture = loadPicture(sheet.picture());
  const Picture still = loadPicture(c.still);
  ASSERT_FALSE(picture.empty());
  ASSERT_FALSE(still.empty());

  const KIVO::AnimationClip idle = sheet.clip("idle");
  ASSERT_EQ(idle.frames.size(), 1u);
  EXPECT_EQ(pixelsOf(picture, *sheet.region(idle.frames[0].frame)), still.rgba);

  const KIVO::AnimationClip walk = sheet.clip("walk");
  std::vector<std::vector<std::uint8_t>> seen = {still.rgba};
  for (const KIVO::AnimationFrame& frame : walk.frames) {
    const std::vector<std::uint8_t> pixels = pixelsOf(picture, *sheet.region(frame.frame));
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_NE(pixels, seen[i]) << c.name << ": walk frame " << frame.frame << " repeats frame "
                                 << i << " of the still and the walk";
    }
    seen.push_back(pixels);
  }
  // A walk moves parts, it does not swap the character: every frame keeps
  // most of the still picture's visible pixels where they were.
  for (size_t f = 1; f < seen.size(); ++f) {
    int visible = 0;
    int same = 0;
    for (size_t p = 3; p < still.rgba.size(); p += 4) {
      if (still.rgba[p] > 0) {
        ++visible;
        same += seen[f][p] == still.rgba[p] && seen[f][p - 1] == still.rgba[p - 1] ? 1 : 0;
      }
    }
    EXPECT_GT(same, visible / 2) << c.name << " frame " << f;
    EXPECT_LT(same, visible) << c.name << " frame " << f;
  }
}

// Whether `picture`'s opaque pixels appear exactly, somewhere in `sheet`
// (drawn there over a checkerboard that shows through the clear ones).
bool shows(const Picture& sheet, const Picture& picture) {
  // The first opaque pixel anchors the search; the rest must all match.
  size_t anchor = 0;
  while (anchor < picture.rgba.size() && picture.rgba[anchor + 3] != 255) {
    anchor += 4;
  }
  const int ax = static_cast<int>(anchor / 4) % picture.width;
  const int ay = static_cast<int>(anchor / 4) / picture.width;
  auto at = [](const Picture& p, int x, int y) {
    return &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
  };
  for (int y = ay; y + picture.height - ay <= sheet.height; ++y) {
    for (int x = ax; x + picture.width - ax <= sheet.width; ++x) {
      if (std::memcmp(at(sheet, x, y), at(picture, ax, ay), 4) != 0) {
        continue;
      }
      bool all = true;
      for (int py = 0; all && py < picture.height; ++py) {
        for (int px = 0; all && px < picture.width; ++px) {
          const std::uint8_t* want = at(picture, px, py);
          all = want[3] != 255 || std::memcmp(at(sheet, x - ax + px, y - ay + py), want, 4) == 0;
        }
      }
      if (all) {
        return true;
      }
    }
  }
  return false;
}

TEST(ContactSheetTest, TheContactSheetShowsEveryCharactersWalk) {
  ASSERT_TRUE(mountData()) << "build the kivo_assets target first";
  const Picture sheet = loadPictureFile(KIVO_CONTACT_SHEET);
  ASSERT_FALSE(sheet.empty()) << KIVO_CONTACT_SHEET;
  for (const SheetCase& c : SHEETS) {
    KIVO::SpriteSheet frames;
    ASSERT_TRUE(frames.load(c.sheet));
    const Picture picture = loadPicture(frames.picture());
    ASSERT_FALSE(picture.empty()) << frames.picture();
    EXPECT_TRUE(shows(sheet, picture)) << c.name << ": " << frames.picture();
  }
  unmountData();
}

INSTANTIATE_TEST_SUITE_P(EveryCharacter, CharacterSheetsTest, ::testing::ValuesIn(SHEETS),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace kivotest
