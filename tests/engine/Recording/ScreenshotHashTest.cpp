#include "Engine/ScreenshotWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The hash a replay logs for each frame: the determinism check compares
// runs by it, so two frames that differ anywhere must hash apart and the
// same frame must hash the same, in any build.

std::vector<unsigned char> picture(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0; i < rgb.size(); ++i) {
    rgb[i] = static_cast<unsigned char>((i * 37 + 11) & 0xFF);
  }
  return rgb;
}

std::uint64_t hashOf(const std::vector<unsigned char>& rgb) {
  return KIVO::screenshotHash(rgb.data(), rgb.size());
}

// Small pictures with the values the definition gives (64-bit FNV-1a over
// little-endian 8-byte words with h ^= h >> 32 after each, then plain FNV-1a
// over the bytes left over), worked out apart from this engine.
struct KnownCase {
  std::string name;
  std::vector<unsigned char> rgb;
  std::uint64_t hash;
};

class KnownPictures : public ::testing::TestWithParam<KnownCase> {};

TEST_P(KnownPictures, HashToTheDefinedValue) {
  EXPECT_EQ(hashOf(GetParam().rgb), GetParam().hash);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenshotHash, KnownPictures,
    ::testing::Values(
        KnownCase{"no_pixels", {}, 0xcbf29ce484222325ull},
        KnownCase{"one_red_pixel", {255, 0, 0}, 0xf921091be4163e9eull},
        // a whole word, then one byte left over
        KnownCase{"red_green_blue", {255, 0, 0, 0, 255, 0, 0, 0, 255}, 0x67612c3951773cf0ull},
        KnownCase{"two_by_two", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0xa913f635919aa86cull}),
    [](const ::testing::TestParamInfo<KnownCase>& info) { return info.param.name; });

TEST(ScreenshotHash, TheSamePixelsGiveTheSameHash) {
  const std::vector<unsigned char> frame = picture(64, 48);
  const std::vector<unsigned char> copy = frame; // another buffer, the same bytes
  EXPECT_EQ(hashOf(frame), hashOf(copy));
}

// One channel of one pixel one level off, wherever it lies: in a whole word,
// in the bytes left over after the last word, the first byte and the last.
TEST(ScreenshotHash, OnePixelOffAnywhereChangesTheHash) {
  const std::vector<unsigned char> frame = picture(7, 5); // 105 bytes: 13 words and 1 left over
  const std::uint64_t original = hashOf(frame);
  std::set<std::uint64_t> seen = {original};
  for (size_t byte = 0; byte < frame.size(); ++byte) {
    for (int change : {1, -1, 128}) {
      std::vector<unsigned char> altered = frame;
      altered[byte] = static_cast<unsigned char>(altered[byte] + change);
      const std::uint64_t hash = hashOf(altered);
      EXPECT_NE(hash, original) << "byte " << byte << " changed by " << change;
      seen.insert(hash);
    }
  }
  // No two of the altered pictures collide either.
  EXPECT_EQ(seen.size(), 1 + frame.size() * 3);
}

// The top bit of the last byte of a word passes through a plain word-wise
// FNV-1a step unmixed: the same bit changed in two words would cancel out.
TEST(ScreenshotHash, TwoChangesInTwoWordsDoNotCancel) {
  const std::vector<unsigned char> frame = picture(8, 8); // 192 bytes: 24 words
  const std::uint64_t original = hashOf(frame);
  for (size_t first = 7; first < frame.size(); first += 8) {
    for (size_t second = first + 8; second < frame.size(); second += 8) {
      std::vector<unsigned char> altered = frame;
      altered[first] ^= 0x80;
      altered[second] ^= 0x80;
      EXPECT_NE(hashOf(altered), original) << "bytes " << first << " and " << second;
    }
  }
}

// Two pixels swapped, or the rows of a picture in another order, are other
// frames: the hash depends on where each byte is, not only on the bytes.
TEST(ScreenshotHash, TheSameBytesElsewhereAreAnotherFrame) {
  const std::vector<unsigned char> frame = picture(4, 4);
  std::vector<unsigned char> swapped = frame;
  std::swap(swapped[0], swapped[3]);
  swapped[1] = frame[4];
  swapped[4] = frame[1];
  swapped[2] = frame[5];
  swapped[5] = frame[2];
  EXPECT_NE(hashOf(swapped), hashOf(frame));

  std::vector<unsigned char> flipped;
  for (int row = 3; row >= 0; --row) {
    flipped.insert(flipped.end(), frame.begin() + row * 12, frame.begin() + row * 12 + 12);
  }
  EXPECT_NE(hashOf(flipped), hashOf(frame));
}

// A picture is only its bytes: one more byte (a wider or taller frame with
// the same start) is another frame.
TEST(ScreenshotHash, ALongerPictureIsAnotherFrame) {
  std::vector<unsigned char> frame = picture(8, 1);
  const std::uint64_t before = hashOf(frame);
  frame.push_back(0);
  EXPECT_NE(hashOf(frame), before);
}

} // namespace
