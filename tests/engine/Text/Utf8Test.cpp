#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Text/Utf8.h"

namespace {

using KIVO::TEXT::REPLACEMENT_CHARACTER;

std::vector<char32_t> decodeAll(const std::string& text) {
  std::vector<char32_t> codes;
  for (size_t at = 0; at < text.size();) {
    const size_t before = at;
    codes.push_back(KIVO::TEXT::decodeUtf8(text.data(), text.size(), at));
    EXPECT_GT(at, before) << "every read moves on";
    EXPECT_LE(at, text.size());
  }
  return codes;
}

constexpr char32_t R = REPLACEMENT_CHARACTER;

// Bad sequences give one replacement for each maximal start of a
// well-formed one, as the Unicode standard recommends.
TEST(Utf8Test, DecodesWellFormedAndReplacesEachBadSequenceOnce) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<char32_t> codes;
  } cases[] = {
      {"ascii", "Az\n", {'A', 'z', '\n'}},
      {"two bytes", "\xC3\xA9", {0xE9}},
      {"three bytes", "\xE2\x82\xAC", {0x20AC}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"highest", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"combining mark after e", "e\xCC\x81", {'e', 0x301}},
      {"overlong two", "\xC0\xAF", {R, R}},
      {"overlong three", "\xE0\x80\xAF", {R, R, R}},
      {"overlong four", "\xF0\x80\x80\xAF", {R, R, R, R}},
      {"surrogate", "\xED\xA0\x80", {R, R, R}},
      {"past the last code point", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"lead without its end", "\xE2\x82", {R}},
      {"cut short by a letter",
       "\xE2\x82"
       "A",
       {R, 'A'}},
      {"four cut short",
       "\xF0\x9F\x98"
       "B",
       {R, 'B'}},
      {"stray continuation", "\x80\xBF", {R, R}},
      {"never a lead", "\xF5\xFF\xFE", {R, R, R}},
      {"bad then good", "\xC3\xC3\xA9", {R, 0xE9}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeAll(c.bytes), c.codes) << c.what;
    EXPECT_EQ(KIVO::TEXT::codePointCount(c.bytes.data(), c.bytes.size()), c.codes.size()) << c.what;
  }
}

TEST(Utf8Test, EveryScalarValueRoundTrips) {
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) {
      continue;
    }
    char out[4];
    const size_t length = KIVO::TEXT::encodeUtf8(code, out);
    size_t at = 0;
    ASSERT_EQ(KIVO::TEXT::decodeUtf8(out, length, at), code) << std::hex << code;
    ASSERT_EQ(at, length) << std::hex << code;
  }
}

TEST(Utf8Test, EncodingRefusesWhatIsNoScalarValue) {
  for (const char32_t code :
       {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    char out[4];
    const size_t length = KIVO::TEXT::encodeUtf8(code, out);
    size_t at = 0;
    EXPECT_EQ(KIVO::TEXT::decodeUtf8(out, length, at), REPLACEMENT_CHARACTER) << std::hex << code;
  }
}

} // namespace
