#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssetReader.h"

namespace kivotest {
namespace {
constexpr int ROOM_WIDTH = 1056;
constexpr int ROOM_HEIGHT = 672;
constexpr int INSET = 16; // samples stay this far inside a box
// Wall and floor must differ clearly for the samples to mean anything.
constexpr double MIN_WALL_FLOOR_DISTANCE = 30.0;

struct Box {
  int x;
  int y;
  int w;
  int h;
};

// The map's fixed wall boxes, shared by every room.
const Box WALLS[] = {{0, 0, 96, 288},     {0, 0, 480, 96},    {576, 0, 480, 96},
                     {960, 0, 96, 288},   {0, 384, 96, 288},  {0, 576, 480, 96},
                     {576, 576, 480, 96}, {960, 384, 96, 288}};

struct Side {
  char letter;
  int position; // in the file name
  Box gap;      // the door box
  Box inner;    // the part of the gap clear of the fade into the corridor
  Box in_front; // floor inside the room, in front of the gap
};

const Side SIDES[] = {
    {'N', 0, {480, 0, 96, 96}, {496, 32, 64, 48}, {496, 112, 64, 64}},
    {'E', 1, {960, 288, 96, 96}, {976, 304, 48, 64}, {880, 304, 64, 64}},
    {'S', 2, {480, 576, 96, 96}, {496, 592, 64, 48}, {496, 496, 64, 64}},
    {'W', 3, {0, 288, 96, 96}, {32, 304, 48, 64}, {112, 304, 64, 64}},
};

const char LETTERS[] = {'N', 'E', 'S', 'W'};

Colour meanOf(const Picture& p, const Box& b) {
  return p.mean(b.x, b.y, b.w, b.h);
}

Box inside(const Box& b) {
  return {b.x + INSET, b.y + INSET, b.w - 2 * INSET, b.h - 2 * INSET};
}

bool hasDoor(const std::string& name, const Side& side) {
  return name[side.position] == side.letter;
}

// The floor generator's test of a name against a requirement string.
bool satisfies(const std::string& name, const std::string& required) {
  if (name.size() < 4) {
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (required[i] != '*' && required[i] != name[i]) {
      return false;
    }
  }
  return true;
}

class RoomPictureTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(mountData()) << "build the kivo_assets target first";
    names = KIVO::FILEIO::enumerateFiles("data/Rooms");
    ASSERT_FALSE(names.empty()) << "no room pictures in data/Rooms";
  }
  void TearDown() override { unmountData(); }

  std::vector<std::string> names;
};
} // namespace

TEST_F(RoomPictureTest, EveryNameStartsWithFourDoorCharactersAndIsAPng) {
  for (const std::string& name : names) {
    ASSERT_GE(name.size(), 8u) << name;
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(name[i] == LETTERS[i] || name[i] == '_') << name;
    }
    EXPECT_EQ(name.substr(name.size() - 4), ".png") << name;
  }
}

TEST_F(RoomPictureTest, TheStartingRoomExists) {
  EXPECT_FALSE(loadPicture("data/Rooms/NESW.png").empty());
}

TEST_F(RoomPictureTest, EveryDoorPatternHasAPicture) {
  std::set<std::string> patterns;
  for (const std::string& name : names) {
    patterns.insert(name.substr(0, 4));
  }
  for (int doors = 1; doors < 16; ++doors) {
    std::string pattern = "____";
    for (int i = 0; i < 4; ++i) {
      if (doors & (1 << i)) {
        pattern[i] = LETTERS[i];
      }
    }
    EXPECT_EQ(patterns.count(pattern), 1u) << "no room picture for " << pattern;
  }
}

TEST_F(RoomPictureTest, EveryRequirementWithADoorCanBeMet) {
  // Each side is required ("N"), forbidden ("_") or free ("*"); the
  // generator always requires at least the door it came through.
  for (int code = 0; code < 81; ++code) {
    std::string required;
    bool any_door = false;
    for (int i = 0, c = code; i < 4; ++i, c /= 3) {
      const char options[] = {LETTERS[i], '_', '*'};
      required += options[c % 3];
      any_door = any_door || c % 3 == 0;
    }
    if (!any_door) {
      continue;
    }
    bool met = false;
    for (const std::string& name : names) {
      met = met || satisfies(name, required);
    }
    EXPECT_TRUE(met) << "no room picture satisfies " << required;
  }
}

TEST_F(RoomPictureTest, SeveralPatternsHaveMoreThanOneLook) {
  std::multiset<std::string> patterns;
  for (const std::string& name : names) {
    patterns.insert(name.substr(0, 4));
  }
  int with_variants = 0;
  for (const std::string& pattern : std::set<std::string>(patterns.begin(), patterns.end())) {
    with_variants += patterns.count(pattern) > 1 ? 1 : 0;
  }
  EXPECT_GE(with_variants, 5);
}

TEST_F(RoomPictureTest, WallsAndDoorGapsLieWhereTheCollisionBoxesAre) {
  for (const std::string& name : names) {
    const Picture room = loadPicture("data/Rooms/" + name);
    ASSERT_FALSE(room.empty()) << name;
    ASSERT_EQ(room.width, ROOM_WIDTH) << name;
    ASSERT_EQ(room.height, ROOM_HEIGHT) << name;

    // Opaque everywhere: the room is the background of the whole window.
    EXPECT_EQ(room.mean(0, 0, ROOM_WIDTH, ROOM_HEIGHT).a, 255) << name;

    const Colour wall = meanOf(room, inside(WALLS[1]));
    Colour floor;
    for (const Side& side : SIDES) {
      const Colour f = meanOf(room, side.in_front);
      floor = {floor.r + f.r / 4, floor.g + f.g / 4, floor.b + f.b / 4, 255};
    }
    ASSERT_GT(distance(wall, floor), MIN_WALL_FLOOR_DISTANCE)
        << name << ": walls and floor look alike";

    for (const Box& box : WALLS) {
      const Colour sample = meanOf(room, inside(box));
      EXPECT_LT(distance(sample, wall), distance(sample, floor))
          << name << ": wall box at (" << box.x << ", " << box.y << ") is not drawn as wall";
    }
    for (const Side& side : SIDES) {
      const Colour gap = meanOf(room, side.inner);
      const Colour in_front = meanOf(room, side.in_front);
      const bool looks_like_floor = distance(gap, in_front) < distance(gap, wall);
      EXPECT_EQ(looks_like_floor, hasDoor(name, side))
          << name << ": the " << side.letter << " gap is " << (looks_like_floor ? "floor" : "wall");
    }
  }
}

TEST_F(RoomPictureTest, GreyHeadsUpTextStaysReadableOverTheWall) {
  // "Floor " and "$" are written at (10, 30) and (10, 65), 1.5 x 18-pixel text.
  const Colour grey{128, 128, 128, 255};
  for (const std::string& name : names) {
    const Picture room = loadPicture("data/Rooms/" + name);
    ASSERT_FALSE(room.empty()) << name;
    EXPECT_GT(contrast(room.mean(10, 30, 130, 62), grey), 2.5) << name;
  }
}
} // namespace kivotest
