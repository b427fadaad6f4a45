#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include <zlib.h>

#include "Engine/FileIO.h"
#include "TestGame.h"
#include "support/TempDataFolder.h"
#include "support/TestFileSystem.h"

namespace {

// CRC-32 as PNG chunks carry it.
uint32_t chunkChecksum(const std::string& bytes) {
  return static_cast<uint32_t>(::crc32(::crc32(0L, Z_NULL, 0),
                                       reinterpret_cast<const Bytef*>(bytes.data()),
                                       static_cast<uInt>(bytes.size())));
}

void putBigEndian(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
  }
}

std::string realRoomPicture() {
  std::ifstream real(kivotest::gameDataFolder() + "/Rooms/NES_.png", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(real)), {});
}

// The picture with its header claiming width x height, every checksum valid.
std::string claimingSize(std::string png, uint32_t width, uint32_t height) {
  // Signature (8), IHDR length (4), "IHDR" (4), width, height, 5 more bytes, CRC.
  putBigEndian(png, 16, width);
  putBigEndian(png, 20, height);
  putBigEndian(png, 29, chunkChecksum(png.substr(12, 17)));
  return png;
}

// init() on a game whose data holds the extra folder's files too.
struct SetUpResult {
  bool ready;
  std::string log;
};
SetUpResult setUpWith(TestGame& game, const kivotest::TempDataFolder& extra) {
  EXPECT_TRUE(kivotest::mountAtData(extra.path(), true));
  testing::internal::CaptureStdout();
  const bool ready = game.init();
  std::cout.flush();
  return {ready, testing::internal::GetCapturedStdout()};
}

size_t countLines(const std::string& log, const std::string& start) {
  size_t count = 0;
  size_t at = 0;
  while ((at = log.find(start, at)) != std::string::npos) {
    if (at == 0 || log[at - 1] == '\n') {
      ++count;
    }
    at += start.size();
  }
  return count;
}

TEST(RoomFolderTest, StrayEntriesAreIgnoredWithOneLineAndNeverLoaded) {
  TestGame game;
  kivotest::TempDataFolder extra;
  for (const char* name :
       {"Rooms/.DS_Store", "Rooms/Thumbs.db", "Rooms/README.txt", "Rooms/NOTES.txt",
        "Rooms/extras/notes.txt", "Rooms/x\nSETUP COMPLETE"}) {
    ASSERT_TRUE(extra.writeFile(name, "not a picture"));
  }
  const SetUpResult result = setUpWith(game, extra);
  EXPECT_TRUE(result.ready) << result.log;
  EXPECT_EQ(countLines(result.log, "ASSETS: ignored "), 1u) << result.log;
  EXPECT_NE(result.log.find("ASSETS: ignored 6 entries of data/Rooms whose name does not start "
                            "with a door pattern: .DS_Store, NOTES.txt, README.txt, Thumbs.db, "
                            "extras and 1 more\n"),
            std::string::npos)
      << result.log;
  EXPECT_EQ(countLines(result.log, "SETUP COMPLETE"), 1u) << result.log;

  // The menus decode the queued room pictures: none of the strays.
  for (int frame = 0; frame < 40; ++frame) {
    game.frame();
  }
  for (const std::string& path : game.screen->loadedPaths()) {
    if (path.rfind("data/Rooms/", 0) == 0) {
      EXPECT_TRUE(FloorGenerator::isRoomPictureName(path.substr(11))) << path;
    }
  }
  EXPECT_TRUE(game.screen->failedPaths().empty());
}

TEST(RoomFolderTest, NamesInTheStrayLineAreEscapedAndCounted) {
  TestGame game;
  kivotest::TempDataFolder extra;
  ASSERT_TRUE(extra.writeFile("Rooms/x\nSETUP COMPLETE", "not a picture"));
  const SetUpResult result = setUpWith(game, extra);
  EXPECT_TRUE(result.ready) << result.log;
  EXPECT_NE(result.log.find("ASSETS: ignored 1 entry of data/Rooms whose name does not start with "
                            "a door pattern: x\\nSETUP COMPLETE\n"),
            std::string::npos)
      << result.log;
  EXPECT_EQ(countLines(result.log, "SETUP COMPLETE"), 1u) << result.log;
}

// A room picture is refused by the set-up check unless it is whole and of a
// size a room can have.
struct RoomCase {
  const char* label;
  const char* name;
  std::string (*bytes)();
  bool starts;
  const char* line; // expected in the log when the start is refused
};

const RoomCase ROOM_CASES[] = {
    {"door pattern, intact", "Rooms/N_S_extra.png", [] { return realRoomPicture(); }, true, ""},
    {"door pattern, damaged", "Rooms/N_S_extra.png", [] { return std::string(600, 'x'); }, false,
     "ERROR::ASSETS:Failed to load data/Rooms/N_S_extra.png (not a complete PNG file)\n"},
    {"line break in the name, damaged", "Rooms/N_S_\nSETUP COMPLETE.png",
     [] { return std::string(600, 'x'); }, false,
     "ERROR::ASSETS:Failed to load data/Rooms/N_S_\\nSETUP COMPLETE.png (not a complete PNG "
     "file)\n"},
    {"claims 100000 x 100000", "Rooms/NES_.png",
     [] { return claimingSize(realRoomPicture(), 100000, 100000); }, false,
     "ERROR::ASSETS:Failed to load data/Rooms/NES_.png (100000 x 100000 pixels; a room picture "
     "has at most 4096 on each side)\n"},
    {"claims 4097 wide", "Rooms/NES_.png",
     [] { return claimingSize(realRoomPicture(), 4097, 672); }, false, "(4097 x 672 pixels"},
    {"claims 0 high", "Rooms/NES_.png", [] { return claimingSize(realRoomPicture(), 1056, 0); },
     false, "(1056 x 0 pixels"},
    {"claims 4096 x 4096", "Rooms/NES_.png",
     [] { return claimingSize(realRoomPicture(), 4096, 4096); }, true, ""},
};

class RoomPictureCheckTest : public ::testing::TestWithParam<RoomCase> {};

TEST_P(RoomPictureCheckTest, SetUpRefusesOnlyWholePicturesOfARoomSize) {
  const RoomCase& c = GetParam();
  TestGame game;
  kivotest::TempDataFolder extra;
  ASSERT_TRUE(extra.writeFile(c.name, c.bytes()));
  const SetUpResult result = setUpWith(game, extra);
  EXPECT_EQ(result.ready, c.starts) << result.log;
  if (!c.starts) {
    EXPECT_NE(result.log.find(c.line), std::string::npos) << result.log;
    EXPECT_EQ(countLines(result.log, "SETUP COMPLETE"), 0u) << result.log;
  }
  EXPECT_EQ(countLines(result.log, "ASSETS: ignored "), 0u) << result.log;
}

INSTANTIATE_TEST_SUITE_P(Pictures, RoomPictureCheckTest, ::testing::ValuesIn(ROOM_CASES),
                         [](const auto& info) {
                           std::string name = info.param.label;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                               '_');
                           return name;
                         });

} // namespace
