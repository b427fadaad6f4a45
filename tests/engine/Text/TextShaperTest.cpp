#include "Engine/Text/TextShaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Text/FontFace.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/Text/Utf8.h"
#include "support/BuiltInFont.h"

namespace kivotest {
namespace {

using KIVO::FontFace;
using KIVO::TEXT::ShapedGlyph;
using KIVO::TEXT::ShapedText;
using KIVO::TEXT::TextRun;
using KIVO::TEXT::TextShaper;

constexpr const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* DEVANAGARI =
    "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";
constexpr int PIXELS = 32;

constexpr uint32_t tag(char a, char b, char c, char d) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 |
         static_cast<uint32_t>(c) << 8 | static_cast<uint32_t>(d);
}

std::string utf8(char32_t code) {
  char bytes[4];
  return std::string(bytes, KIVO::TEXT::encodeUtf8(code, bytes));
}

// Runs `step` with the engine log captured; returns the log.
template <typename Step> std::string logOf(Step step) {
  testing::internal::CaptureStdout();
  step();
  return testing::internal::GetCapturedStdout();
}

// A font file's bytes, read here: the faces need no file system.
std::string fileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool openFont(KIVO::FontLibrary& library, FontFace& face, const char* path) {
  const std::string bytes = fileBytes(path);
  return face.openMemoryCopy(library, reinterpret_cast<const unsigned char*>(bytes.data()),
                             bytes.size(), path);
}

int lineCount(const std::string& out) {
  return static_cast<int>(std::count(out.begin(), out.end(), '\n'));
}

class TextShaperTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(openFont(library, dejavu, DEJAVU)) << "fonts-dejavu-core is a test dependency";
    ASSERT_TRUE(openFont(library, devanagari, DEVANAGARI)) << "fonts-lohit-deva too";
    ASSERT_TRUE(hermit.openMemory(library, KIVO::Hermit_medium_otf, KIVO::Hermit_medium_otf_len,
                                  "default"));
  }

  ShapedText shape(const std::string& text, std::vector<FontFace*> faces = {}) {
    if (faces.empty()) {
      faces = {&dejavu};
    }
    ShapedText out;
    EXPECT_TRUE(shaper.shape(text, faces.data(), faces.size(), PIXELS, language, out)) << text;
    return out;
  }

  std::vector<unsigned int> clusters(const ShapedText& text) {
    std::vector<unsigned int> out;
    for (const ShapedGlyph& glyph : text.glyphs) {
      out.push_back(glyph.cluster);
    }
    return out;
  }

  KIVO::FontLibrary library;
  FontFace dejavu;
  FontFace devanagari;
  FontFace hermit;
  TextShaper shaper;
  std::string language;
};

TEST_F(TextShaperTest, LatinIsKernedAndEachCharacterIsOneGlyphInOrder) {
  const ShapedText av = shape("AV");
  ASSERT_EQ(av.glyphs.size(), 2u);
  EXPECT_EQ(av.glyphs[0].glyph, dejavu.glyphIndex('A'));
  EXPECT_EQ(av.glyphs[1].glyph, dejavu.glyphIndex('V'));
  EXPECT_EQ(clusters(av), (std::vector<unsigned int>{0, 1}));
  // The pair kerns: the V sits closer than after an A alone.
  const ShapedText a = shape("A");
  EXPECT_LT(av.glyphs[1].x, a.line_widths[0]);
  EXPECT_GT(av.glyphs[1].x, 0);
  EXPECT_EQ(av.line_height, dejavu.lineHeight());
  EXPECT_EQ(av.ascent, dejavu.ascent());
}

TEST_F(TextShaperTest, ACombiningMarkSitsOnItsBaseInOneCluster) {
  const ShapedText composed = shape("e" + utf8(0x0301));
  const ShapedText precomposed = shape(utf8(0x00E9));
  ASSERT_FALSE(composed.glyphs.empty());
  for (const ShapedGlyph& glyph : composed.glyphs) {
    EXPECT_EQ(glyph.cluster, 0u) << "e and its accent are one cluster";
  }
  // The accent takes no room of its own: the pair is as wide as é.
  EXPECT_EQ(composed.line_widths[0], precomposed.line_widths[0]);
  EXPECT_EQ(composed.line_widths[0], shape("e").line_widths[0]);
}

TEST_F(TextShaperTest, ArabicJoinsAndRunsRightToLeft) {
  const std::string salam = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"; // سلام
  const ShapedText word = shape(salam);
  ASSERT_EQ(shaper.runs().size(), 1u);
  EXPECT_EQ(shaper.runs()[0].level, 1);
  EXPECT_EQ(shaper.runs()[0].script, tag('A', 'r', 'a', 'b'));
  ASSERT_GE(word.glyphs.size(), 3u);
  // Visual order is right to left: the first character is drawn last.
  EXPECT_EQ(word.glyphs.back().cluster, 0u);
  EXPECT_GT(word.glyphs.front().cluster, word.glyphs.back().cluster);
  // The seen (the first letter) takes its initial form, not the isolated one.
  const ShapedText seen = shape("\xD8\xB3");
  ASSERT_EQ(seen.glyphs.size(), 1u);
  EXPECT_NE(word.glyphs.back().glyph, seen.glyphs[0].glyph);
}

TEST_F(TextShaperTest, NumbersAndLatinKeepTheirOrderInsideHebrew) {
  // שלום 123 abc: a right-to-left line, the number and the word left to right.
  const std::string text = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123 abc";
  const ShapedText line = shape(text);
  const std::vector<unsigned int> visual = clusters(line);
  ASSERT_EQ(visual.size(), 12u);
  // From the left: abc, the space, 123, the space, then the Hebrew word reversed.
  EXPECT_EQ(visual, (std::vector<unsigned int>{9, 10, 11, 8, 5, 6, 7, 4, 3, 2, 1, 0}));
  for (size_t i = 1; i < line.glyphs.size(); ++i) {
    EXPECT_GT(line.glyphs[i].x, line.glyphs[i - 1].x) << "pen moves right in visual order";
  }
}

TEST_F(TextShaperTest, ALeftToRightLineKeepsAHebrewWordReversedInPlace) {
  const ShapedText line = shape("ab \xD7\xA9\xD7\x9C cd");
  EXPECT_EQ(clusters(line), (std::vector<unsigned int>{0, 1, 2, 4, 3, 5, 6, 7}));
  // The space after the Hebrew word takes its script but the line's level:
  // a run of its own.
  const std::vector<TextRun>& runs = shaper.runs();
  ASSERT_EQ(runs.size(), 4u);
  const int levels[] = {0, 1, 0, 0};
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].level, levels[i]) << i;
  }
  EXPECT_EQ(runs[1].script, tag('H', 'e', 'b', 'r'));
  EXPECT_EQ(runs[3].script, tag('L', 'a', 't', 'n'));
}

TEST_F(TextShaperTest, ScriptsMakeRunsAndSpacesJoinTheTextBeforeThem) {
  shape("Hello \xD0\x9F\xD1\x80\xD0\xB8 \xCE\x93\xCE\xB5\xCE\xB9!"); // Hello При Γει!
  const std::vector<TextRun>& runs = shaper.runs();
  ASSERT_EQ(runs.size(), 3u);
  const struct {
    uint32_t script;
    size_t start;
    size_t length;
  } expected[] = {{tag('L', 'a', 't', 'n'), 0, 6},
                  {tag('C', 'y', 'r', 'l'), 6, 4},
                  {tag('G', 'r', 'e', 'k'), 10, 4}};
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].script, expected[i].script) << i;
    EXPECT_EQ(runs[i].start, expected[i].start) << i;
    EXPECT_EQ(runs[i].length, expected[i].length) << i;
  }
}

TEST_F(TextShaperTest, DevanagariVowelSignIsDrawnBeforeItsConsonant) {
  // कि: ka then the vowel sign i, which is shown to the left of the ka.
  const ShapedText ki = shape("\xE0\xA4\x95\xE0\xA4\xBF", {&devanagari});
  ASSERT_EQ(ki.glyphs.size(), 2u);
  EXPECT_EQ(ki.glyphs[1].glyph, devanagari.glyphIndex(0x0915)) << "ka second";
  EXPECT_NE(ki.glyphs[0].glyph, devanagari.glyphIndex(0x0915));
  EXPECT_EQ(clusters(ki), (std::vector<unsigned int>{0, 0}));
  // क्ष: ka, virama, ssa form one conjunct, fewer glyphs than characters.
  const ShapedText kssa = shape("\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7", {&devanagari});
  EXPECT_LT(kssa.glyphs.size(), 3u);
}

TEST_F(TextShaperTest, CharactersAFaceLacksComeFromTheFirstFallbackThatHasThem) {
  // Hermit has Latin and no Hebrew; DejaVu has both.
  const ShapedText mixed = shape("ab \xD7\xA9", {&hermit, &devanagari, &dejavu});
  const std::vector<TextRun>& runs = shaper.runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].face, 0u);
  EXPECT_EQ(runs[1].face, 2u);
  ASSERT_EQ(mixed.glyphs.size(), 4u);
  EXPECT_EQ(mixed.glyphs[3].face, 2u);
  EXPECT_EQ(mixed.glyphs[3].glyph, dejavu.glyphIndex(0x05E9));
}

TEST_F(TextShaperTest, ACharacterNoFaceHasShowsTheNotdefBoxWithRoom) {
  const ShapedText missing = shape("a" + utf8(0x10FFFD) + "b", {&hermit});
  ASSERT_EQ(missing.glyphs.size(), 3u);
  EXPECT_EQ(missing.glyphs[1].glyph, 0u);
  EXPECT_GT(missing.glyphs[2].x, missing.glyphs[1].x);
}

TEST_F(TextShaperTest, BadBytesShowOneReplacementEachAndControlsNothing) {
  const ShapedText bad = shape("a\xFF\x80z\tb\x01");
  const unsigned int replacement = dejavu.glyphIndex(0xFFFD);
  ASSERT_NE(replacement, 0u);
  std::vector<unsigned int> glyphs;
  for (const ShapedGlyph& glyph : bad.glyphs) {
    glyphs.push_back(glyph.glyph);
  }
  EXPECT_EQ(glyphs, (std::vector<unsigned int>{dejavu.glyphIndex('a'), replacement, replacement,
                                               dejavu.glyphIndex('z'), dejavu.glyphIndex('b')}));
}

TEST_F(TextShaperTest, LineFeedsStartLinesEachWithItsOwnWidth) {
  const ShapedText lines = shape("ab\n\nabc");
  ASSERT_EQ(lines.line_widths.size(), 3u);
  EXPECT_EQ(lines.line_widths[1], 0);
  EXPECT_GT(lines.line_widths[2], lines.line_widths[0]);
  EXPECT_EQ(lines.glyphs.back().line, 2);
  EXPECT_EQ(lines.glyphs.back().cluster, 6u);
}

TEST_F(TextShaperTest, HostileStringsAreCutOrOrderedWithinBounds) {
  std::string marks = "a";
  for (int i = 0; i < 1000000; ++i) {
    marks += "\xCC\x81"; // U+0301
  }
  std::string nested;
  for (int i = 0; i < 500; ++i) {
    nested += "\xE2\x80\xAB"; // RIGHT-TO-LEFT EMBEDDING, far past the nesting limit
    nested += "a\xD7\xA9";
  }
  std::string every;
  for (char32_t code = 0; code <= 0x10FFFF; code += 61) {
    every += utf8(code);
  }
  const struct {
    const char* name;
    const std::string& text;
    int log_lines;
  } cases[] = {
      {"a million marks", marks, 1}, {"deep nesting", nested, 0}, {"every plane", every, 1}};
  for (const auto& c : cases) {
    ShapedText out;
    FontFace* faces[] = {&dejavu};
    const std::string log =
        logOf([&] { EXPECT_TRUE(shaper.shape(c.text, faces, 1, PIXELS, "", out)) << c.name; });
    EXPECT_EQ(lineCount(log), c.log_lines) << c.name << ": " << log;
    EXPECT_LE(out.glyphs.size(), 2 * TextShaper::MAX_CODE_POINTS) << c.name;
    for (const TextRun& run : shaper.runs()) {
      EXPECT_LE(run.level, 126) << c.name;
    }
  }
}

TEST_F(TextShaperTest, ALanguageChoosesItsOwnForms) {
  // Serbian Cyrillic has its own italic-free but distinct be (б) in DejaVu's
  // locl feature: the glyph differs from Russian's.
  const std::string be = "\xD0\xB1";
  language = "ru";
  const unsigned int russian = shape(be).glyphs.at(0).glyph;
  language = "sr";
  const unsigned int serbian = shape(be).glyphs.at(0).glyph;
  EXPECT_NE(russian, serbian);
}

} // namespace
} // namespace kivotest
