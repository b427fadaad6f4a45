#include "Engine/Text/ShapingCache.h"

#include <gtest/gtest.h>

#include <string>

namespace kivotest {
namespace {

using KIVO::TEXT::ShapedText;
using KIVO::TEXT::ShapingCache;

// Stores a shaped entry of `glyphs` glyphs under the key.
void storeGlyphs(ShapingCache& cache, const std::string& text, int font, int pixels,
                 const std::string& language, size_t glyphs) {
  ShapedText& entry = cache.store(text, font, pixels, language);
  entry.glyphs.resize(glyphs);
  entry.line_widths.push_back(static_cast<int>(glyphs) * 64);
  cache.settle();
}

TEST(ShapingCacheTest, AStringIsFoundUnderItsWholeKeyOnly) {
  ShapingCache cache(16, 1 << 20);
  storeGlyphs(cache, "salam", 1, 18, "ar", 5);
  ASSERT_NE(cache.find("salam", 1, 18, "ar"), nullptr);
  EXPECT_EQ(cache.find("salam", 1, 18, "ar")->glyphs.size(), 5u);
  const struct {
    const char* text;
    int font;
    int pixels;
    const char* language;
  } others[] = {{"salam", 2, 18, "ar"},
                {"salam", 1, 27, "ar"},
                {"salam", 1, 18, "fa"},
                {"salaam", 1, 18, "ar"},
                {"", 1, 18, "ar"}};
  for (const auto& other : others) {
    EXPECT_EQ(cache.find(other.text, other.font, other.pixels, other.language), nullptr)
        << other.text << " " << other.font << " " << other.pixels << " " << other.language;
  }
  EXPECT_EQ(cache.hits(), 2u);
  EXPECT_EQ(cache.misses(), 5u);
}

TEST(ShapingCacheTest, TheLeastRecentlyUsedGoesFirstPastTheEntryBound) {
  ShapingCache cache(3, 1 << 20);
  for (const char* text : {"a", "b", "c"}) {
    storeGlyphs(cache, text, 0, 18, "", 1);
  }
  ASSERT_NE(cache.find("a", 0, 18, ""), nullptr); // a is now the most recent
  storeGlyphs(cache, "d", 0, 18, "", 1);
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache.find("b", 0, 18, ""), nullptr) << "the least recently used";
  for (const char* text : {"a", "c", "d"}) {
    EXPECT_NE(cache.find(text, 0, 18, ""), nullptr) << text;
  }
}

TEST(ShapingCacheTest, BytesStayWithinTheByteBound) {
  constexpr size_t BOUND = 256 * 1024;
  ShapingCache cache(1000, BOUND);
  for (int i = 0; i < 200; ++i) {
    storeGlyphs(cache, "line " + std::to_string(i), 0, 18, "", 100);
    EXPECT_LE(cache.bytes(), BOUND) << i;
  }
  EXPECT_LT(cache.size(), 200u);
  EXPECT_GT(cache.size(), 10u);
  EXPECT_NE(cache.find("line 199", 0, 18, ""), nullptr);
  cache.clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
}

TEST(ShapingCacheTest, AStringPastTheBoundIsShapedButNotKept) {
  ShapingCache cache(16, 4096);
  const std::string huge(10000, 'x');
  storeGlyphs(cache, huge, 0, 18, "", 10000);
  EXPECT_EQ(cache.find(huge, 0, 18, ""), nullptr);
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_LE(cache.bytes(), 4096u);
}

} // namespace
} // namespace kivotest
