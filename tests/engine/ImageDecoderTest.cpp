/*
 * Feeds in-memory byte strings, mostly generated black PNGs and damaged copies of them, to
 * DecodedImage and checks what the object reports afterwards. A single helper passes the bytes and
 * a side limit to decode; the tests then read size and pixels after a success, or the error text,
 * the tooLarge flag and null pixels after a refusal. Pictures refused for their size are kept
 * apart from damaged ones, since only the former set tooLarge. The last test reuses one object to
 * show that a decode replaces what the one before left.
 */
#include "Engine/ImageDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "support/HostileFiles.h"

namespace {

using KIVO::DecodedImage;

// The size is passed along, so zero bytes inside a PNG do not end the data early.
bool decode(DecodedImage& image, const std::string& bytes, int max_side) {
  return image.decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), max_side);
}

TEST(DecodedImage, SidesOverTheGivenOrBuiltInLimitAreRefusedFromTheHeader) {
  struct Case {
    uint32_t width;
    uint32_t height;
    int max_side;
    bool decodes;
  };
  // The smaller of max_side and MAX_SIDE applies, and a side equal to it passes: 8192 decodes
  // under 20000 while 8193 does not.
  const Case cases[] = {
      {100, 50, 100, true},      {100, 50, 99, false},
      {50, 100, 99, false},      {64, 64, 64, true},
      {8192, 2, 20000, true},    {8193, 2, 20000, false},
      {2, 8193, 1 << 30, false}, {16384, 16384, DecodedImage::MAX_SIDE, false},
  };
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) +
                              " within " + std::to_string(c.max_side);
    DecodedImage image;
    EXPECT_EQ(decode(image, kivotest::blackPng(c.width, c.height), c.max_side), c.decodes) << label;
    if (c.decodes) {
      EXPECT_EQ(image.width(), static_cast<int>(c.width)) << label;
      EXPECT_EQ(image.height(), static_cast<int>(c.height)) << label;
      EXPECT_EQ(image.channels(), 1) << label;
      ASSERT_NE(image.pixels(), nullptr) << label;
      // With one channel this is the last byte of the buffer, index 4999 for 100x50.
      EXPECT_EQ(image.pixels()[c.width * c.height - 1], 0) << label;
    } else {
      EXPECT_TRUE(image.tooLarge()) << label;
      EXPECT_EQ(image.pixels(), nullptr) << label;
      const int limit = std::min(c.max_side, DecodedImage::MAX_SIDE);
      EXPECT_EQ(image.error(), std::to_string(c.width) + "x" + std::to_string(c.height) +
                                   " is larger than " + std::to_string(limit) + " pixels on a side")
          << label;
    }
  }
}

TEST(DecodedImage, DamagedDataFailsWithoutCountingAsTooLarge) {
  const std::string png = kivotest::blackPng(16, 16);
  // A PNG signature takes 8 bytes and the header chunk 25, so 40 bytes end 7 bytes into the next
  // chunk.
  const std::string cases[] = {"", "not a picture", png.substr(0, 40), png.substr(0, 8)};
  for (const std::string& bytes : cases) {
    DecodedImage image;
    EXPECT_FALSE(decode(image, bytes, DecodedImage::MAX_SIDE)) << bytes.size();
    EXPECT_FALSE(image.tooLarge()) << bytes.size();
    EXPECT_FALSE(image.error().empty()) << bytes.size();
    EXPECT_EQ(image.pixels(), nullptr);
    EXPECT_EQ(image.width(), 0);
  }
}

// A chunk may declare up to 2 GiB; the decoder would take that much memory
// before finding out that the file is a few hundred bytes long.
TEST(DecodedImage, PngChunksLongerThanTheFileAreRefusedBeforeDecoding) {
  const std::string png = kivotest::blackPng(16, 16);
  // A chunk's four-byte length stands right before its type.
  const size_t idat = png.find("IDAT") - 4;
  // Big-endian lengths: 2147483647, 1048576 and 1024.
  const char* lengths[] = {"\x7f\xff\xff\xff", "\x00\x10\x00\x00", "\x00\x00\x04\x00"};
  for (const char* declared : lengths) {
    std::string bytes = png;
    // The count of 4 is needed because two of the strings start with a zero byte and would
    // otherwise read as empty.
    bytes.replace(idat, 4, declared, 4);
    DecodedImage image;
    EXPECT_FALSE(decode(image, bytes, DecodedImage::MAX_SIDE));
    EXPECT_EQ(image.error(), "a chunk runs past the end of the file");
    EXPECT_FALSE(image.tooLarge());
  }
  // Without its end marker the picture is damaged too.
  DecodedImage image;
  // The end chunk is 12 bytes: length, type, no data, checksum.
  EXPECT_FALSE(decode(image, png.substr(0, png.size() - 12), DecodedImage::MAX_SIDE));
  EXPECT_TRUE(decode(image, png, DecodedImage::MAX_SIDE));
}

// The decoder accepts what the picture probe calls intact: a PNG whose
// chunks do not all match their checksums is refused, not decoded as far as
// it goes.
TEST(DecodedImage, PngChunksWithAWrongChecksumAreRefused) {
  const std::string png = kivotest::blackPng(16, 16);
  // The header's checksum, a byte of pixel data, the end marker's checksum.
  const size_t places[] = {png.find("IHDR") + 17, png.find("IDAT") + 6, png.size() - 1};
  for (const size_t at : places) {
    std::string bytes = png;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    DecodedImage image;
    EXPECT_FALSE(decode(image, bytes, DecodedImage::MAX_SIDE)) << at;
    EXPECT_EQ(image.error(), "a chunk's checksum does not match") << at;
    EXPECT_FALSE(image.tooLarge()) << at;
    EXPECT_EQ(image.pixels(), nullptr) << at;
  }
}

TEST(DecodedImage, ANewDecodeDropsThePreviousPicture) {
  DecodedImage image;
  ASSERT_TRUE(decode(image, kivotest::blackPng(3, 2), 64));
  // One pixel over the limit of 64.
  EXPECT_FALSE(decode(image, kivotest::blackPng(65, 2), 64));
  EXPECT_EQ(image.pixels(), nullptr);
  EXPECT_EQ(image.width(), 0);
  ASSERT_TRUE(decode(image, kivotest::blackPng(5, 4), 64));
  EXPECT_EQ(image.width(), 5);
  EXPECT_EQ(image.error(), "");
  EXPECT_FALSE(image.tooLarge());
}

} // namespace
