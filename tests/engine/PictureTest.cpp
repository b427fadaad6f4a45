#include "Engine/Picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <zlib.h>

#include "support/HostileFiles.h"
#include "support/TempDataFolder.h"
#include "support/TestFileSystem.h"

namespace {

void putBigEndian(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
  }
}

// The header chunk (data at 16, checksum at 29) claiming another size, with
// its checksum made to match again when `fix_checksum`.
std::string claiming(std::string png, uint32_t width, uint32_t height, bool fix_checksum) {
  putBigEndian(png, 16, width);
  putBigEndian(png, 20, height);
  if (fix_checksum) {
    const std::string typed = png.substr(12, 17);
    putBigEndian(png, 29,
                 static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0),
                                             reinterpret_cast<const Bytef*>(typed.data()),
                                             static_cast<uInt>(typed.size()))));
  }
  return png;
}

// One byte of the pixel data changed: its chunk's checksum no longer matches.
std::string flippedInData(std::string png) {
  const size_t idat = png.find("IDAT");
  png[idat + 6] = static_cast<char>(png[idat + 6] ^ 0x40);
  return png;
}

struct ProbeCase {
  const char* label;
  std::string bytes;
  bool readable;
  int width;
  int height;
  bool intact;
};

TEST(PictureProbe, ReadsTheSizeFromTheHeaderAndChecksEveryChunk) {
  ASSERT_TRUE(kivotest::startFileSystem());
  const std::string png = kivotest::blackPng(24, 10);
  const ProbeCase cases[] = {
      {"intact", png, true, 24, 10, true},
      {"pixel data changed", flippedInData(png), true, 24, 10, false},
      {"header changed, checksum not", claiming(png, 25, 10, false), true, 25, 10, false},
      {"header changed with its checksum (pixels are not decoded)", claiming(png, 4096, 4096, true),
       true, 4096, 4096, true},
      {"zero high", claiming(png, 24, 0, true), true, 24, 0, false},
      {"cut after the header", png.substr(0, 40), true, 24, 10, false},
      {"cut before IEND", png.substr(0, png.size() - 12), true, 24, 10, false},
      {"bytes after IEND", png + "tail", true, 24, 10, false},
      {"a chunk longer than the file",
       claiming(png, 24, 10, true).replace(33, 4, "\x7f\xff\xff\xff"), true, 24, 10, false},
      {"signature only", png.substr(0, 8), true, 0, 0, false},
      {"not a picture", std::string(600, 'x'), true, 0, 0, false},
      {"empty", "", false, 0, 0, false},
  };
  for (const ProbeCase& c : cases) {
    kivotest::TempDataFolder folder;
    ASSERT_TRUE(folder.writeFile("picture.png", c.bytes)) << c.label;
    ASSERT_TRUE(folder.mount()) << c.label;
    const KIVO::PictureInfo info = KIVO::probePicture("data/picture.png");
    EXPECT_EQ(info.readable, c.readable) << c.label;
    EXPECT_EQ(info.width, c.width) << c.label;
    EXPECT_EQ(info.height, c.height) << c.label;
    EXPECT_EQ(info.intact, c.intact) << c.label;
  }
}

TEST(PictureProbe, AMissingFileIsNeitherReadableNorIntact) {
  ASSERT_TRUE(kivotest::startFileSystem());
  kivotest::TempDataFolder folder;
  ASSERT_TRUE(folder.mount());
  const KIVO::PictureInfo info = KIVO::probePicture("/data/nothing here.png");
  EXPECT_FALSE(info.readable);
  EXPECT_FALSE(info.intact);
  EXPECT_EQ(info.width, 0);
  EXPECT_EQ(info.height, 0);
}

// Other formats have no checksums: intact means they decode.
TEST(PictureProbe, APictureInAnotherFormatIsIntactWhenItDecodes) {
  ASSERT_TRUE(kivotest::startFileSystem());
  // A 2 x 1 grey PGM.
  const std::string pgm = "P5\n2 1\n255\n\x10\x20";
  struct Case {
    const char* label;
    std::string bytes;
    int width;
    int height;
    bool intact;
  } cases[] = {{"whole", pgm, 2, 1, true}, {"no size in the header", "P5\nwide\n", 0, 0, false}};
  for (const Case& c : cases) {
    kivotest::TempDataFolder folder;
    ASSERT_TRUE(folder.writeFile("picture.pgm", c.bytes)) << c.label;
    ASSERT_TRUE(folder.mount()) << c.label;
    const KIVO::PictureInfo info = KIVO::probePicture("data/picture.pgm");
    EXPECT_TRUE(info.readable) << c.label;
    EXPECT_EQ(info.width, c.width) << c.label;
    EXPECT_EQ(info.height, c.height) << c.label;
    EXPECT_EQ(info.intact, c.intact) << c.label;
  }
}

} // namespace
