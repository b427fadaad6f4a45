#include "Engine/Text/FontFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/DebugPrinter.h"
#include "Engine/FontMetrics.h"
#include "Engine/Text/FontLibrary.h"
#include "engine/Text/BitmapFont.h"
#include "support/BuiltInFont.h"
#include "support/TempDataFolder.h"
#include "support/TempDir.h"
#include "support/TestFileSystem.h"

namespace kivotest {
namespace {

using KIVO::FontFace;
using KIVO::GlyphMetrics;

std::string hermitBytes() {
  return std::string(reinterpret_cast<const char*>(KIVO::Hermit_medium_otf),
                     KIVO::Hermit_medium_otf_len);
}

const unsigned char* bytesOf(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

std::vector<std::string> linesOf(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Runs `step` with the engine log captured; returns the log.
template <typename Step> std::string logOf(Step step) {
  testing::internal::CaptureStdout();
  step();
  return testing::internal::GetCapturedStdout();
}

// What the atlas and the text measure take from a face at one size.
struct Measured {
  int line_height;
  int ascent;
  std::vector<int> advances; // codes 32..127
};

Measured measure(FontFace& face) {
  Measured m{face.lineHeight(), face.ascent(), {}};
  for (char32_t code = 32; code < 128; ++code) {
    GlyphMetrics glyph;
    m.advances.push_back(face.glyphMetrics(code, glyph) ? glyph.advance_x : -1);
  }
  return m;
}

void expectSameMeasure(const Measured& a, const Measured& b) {
  EXPECT_EQ(a.line_height, b.line_height);
  EXPECT_EQ(a.ascent, b.ascent);
  EXPECT_EQ(a.advances, b.advances);
}

class FontFaceTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Files are looked for there first.
    ASSERT_TRUE(startFileSystem());
    ASSERT_TRUE(hermit.openMemory(library, KIVO::Hermit_medium_otf, KIVO::Hermit_medium_otf_len,
                                  "default"));
  }

  KIVO::FontLibrary library; // before the faces, which go first
  FontFace hermit;
};

TEST_F(FontFaceTest, TheBuiltInFontMeasuresAsTheRendererSaysItShould) {
  EXPECT_TRUE(library.started());
  EXPECT_TRUE(hermit.isOpen());
  EXPECT_EQ(hermit.name(), "default");
  EXPECT_EQ(hermit.pixelSize(), 0);
  EXPECT_EQ(hermit.lineHeight(), 0) << "no size yet";
  ASSERT_TRUE(hermit.setPixelSize(18));
  EXPECT_EQ(hermit.pixelSize(), 18);
  EXPECT_GT(hermit.lineHeight(), 18);
  EXPECT_LT(hermit.lineHeight(), 30);
  EXPECT_GT(hermit.ascent(), 0);
  EXPECT_LT(hermit.ascent(), hermit.lineHeight());

  GlyphMetrics i, w, m, space;
  ASSERT_TRUE(hermit.glyphMetrics('i', i));
  ASSERT_TRUE(hermit.glyphMetrics('W', w));
  ASSERT_TRUE(hermit.glyphMetrics('M', m));
  ASSERT_TRUE(hermit.glyphMetrics(' ', space));
  EXPECT_EQ(i.advance_x, w.advance_x) << "monospace";
  EXPECT_GT(m.width, 0);
  EXPECT_EQ(space.width, 0);
  EXPECT_GT(space.advance_x, 0);
  EXPECT_EQ(space.advance_y, 0);

  const int small_line = hermit.lineHeight();
  ASSERT_TRUE(hermit.setPixelSize(36));
  EXPECT_GT(hermit.lineHeight(), 36);
  EXPECT_GT(hermit.lineHeight(), small_line);
}

// The recording renderer's numbers come from the same face.
TEST_F(FontFaceTest, FontMetricsReadsWhatTheFaceGives) {
  for (const int px : {18, 30}) {
    ASSERT_TRUE(hermit.setPixelSize(px));
    KIVO::FontMetrics metrics;
    ASSERT_TRUE(metrics.read(KIVO::Hermit_medium_otf, KIVO::Hermit_medium_otf_len, px));
    const Measured face = measure(hermit);
    EXPECT_EQ(metrics.line_height, face.line_height) << px;
    EXPECT_EQ(metrics.ascent, face.ascent) << px;
    EXPECT_EQ(std::vector<int>(metrics.advance + 32, metrics.advance + 128), face.advances) << px;
    EXPECT_EQ(metrics.advance['A'], face.advances['A' - 32]);
    EXPECT_EQ(metrics.advance[31], 0) << "codes below 32 have no glyph";
  }
}

TEST_F(FontFaceTest, AnARastersWithInkAndASpaceWithNone) {
  ASSERT_TRUE(hermit.setPixelSize(18));
  std::vector<unsigned char> pixels(4096, 7);
  GlyphMetrics a;
  ASSERT_TRUE(hermit.rasterise('A', a, pixels.data(), pixels.size()));
  ASSERT_GT(a.width, 0);
  ASSERT_GT(a.rows, 0);
  EXPECT_LE(a.rows, hermit.lineHeight());
  EXPECT_LE(a.width, a.advance_x + 2);
  EXPECT_GT(a.top, 0) << "a capital stands on the baseline";
  const auto end = pixels.begin() + a.width * a.rows;
  EXPECT_EQ(*std::max_element(pixels.begin(), end), 255) << "some pixels are fully covered";
  EXPECT_EQ(*std::min_element(pixels.begin(), end), 0) << "and some not at all";
  EXPECT_TRUE(std::all_of(end, pixels.end(), [](unsigned char p) { return p == 7; }))
      << "nothing written past the glyph";

  GlyphMetrics measured;
  ASSERT_TRUE(hermit.glyphMetrics('A', measured));
  EXPECT_EQ(measured.width, a.width);
  EXPECT_EQ(measured.rows, a.rows);
  EXPECT_EQ(measured.left, a.left);
  EXPECT_EQ(measured.top, a.top);

  GlyphMetrics space;
  EXPECT_TRUE(hermit.rasterise(' ', space, nullptr, 0)) << "an empty glyph needs no bytes";
  EXPECT_EQ(space.width * space.rows, 0);
  EXPECT_GT(space.advance_x, 0);
}

TEST_F(FontFaceTest, ABitmapFontRastersItsBitsAsFullCoverage) {
  const std::string font = bitmapFont();
  FontFace bitmap;
  ASSERT_TRUE(bitmap.openMemory(library, bytesOf(font), font.size(), "bitmap"));
  ASSERT_TRUE(bitmap.setPixelSize(BITMAP_FONT_SIZE));
  std::vector<unsigned char> pixels(64);
  GlyphMetrics a;
  ASSERT_TRUE(bitmap.rasterise('A', a, pixels.data(), pixels.size()));
  ASSERT_EQ(a.width, 10);
  ASSERT_EQ(a.rows, 3);
  EXPECT_EQ(a.top, 3);
  EXPECT_EQ(a.advance_x, 10);
  for (int y = 0; y < a.rows; ++y) {
    std::string row;
    for (int x = 0; x < a.width; ++x) {
      row += pixels[static_cast<size_t>(y * a.width + x)] == 255 ? '#' : '.';
    }
    EXPECT_EQ(row, BITMAP_FONT_A[y]) << "row " << y;
  }
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.begin() + 30,
                          [](unsigned char p) { return p == 0 || p == 255; }));

  // It has one size only.
  std::string out = logOf([&] { EXPECT_FALSE(bitmap.setPixelSize(18)); });
  ASSERT_EQ(linesOf(out).size(), 1u) << out;
  EXPECT_EQ(out.rfind("KIVO TEXT error: setPixelSize: cannot size bitmap at 18 pixels: ", 0), 0u)
      << out;
  EXPECT_NE(out.find("(error "), std::string::npos) << out;
  EXPECT_EQ(bitmap.pixelSize(), 0) << "no size is left set";
  EXPECT_EQ(bitmap.lineHeight(), 0);
  out = logOf([&] { EXPECT_FALSE(bitmap.glyphMetrics('A', a)); });
  EXPECT_EQ(out, "KIVO TEXT error: glyphMetrics: refused for bitmap: no pixel size is set\n");
}

TEST_F(FontFaceTest, OpensAFontFileFromDiskAndThroughTheFileSystem) {
  ASSERT_TRUE(hermit.setPixelSize(18));
  const Measured expected = measure(hermit);

  TempDir disk;
  const std::string on_disk = disk.write("fonts/hermit.otf", hermitBytes()).string();
  FontFace from_disk;
  ASSERT_TRUE(from_disk.openFile(library, on_disk));
  EXPECT_EQ(from_disk.name(), on_disk);
  ASSERT_TRUE(from_disk.setPixelSize(18));
  expectSameMeasure(measure(from_disk), expected);

  FontFace from_files;
  {
    TempDataFolder data;
    ASSERT_TRUE(data.writeFile("fonts/hermit.otf", hermitBytes()));
    ASSERT_TRUE(data.mount());
    for (const char* path : {"/data/fonts/hermit.otf", "data/fonts/hermit.otf"}) {
      FontFace face;
      ASSERT_TRUE(face.openFile(library, path)) << path;
      ASSERT_TRUE(face.setPixelSize(18));
      expectSameMeasure(measure(face), expected);
    }
    ASSERT_TRUE(from_files.openFile(library, "/data/fonts/hermit.otf"));
  }
  // The folder is gone and unmounted: the face kept the bytes it read.
  ASSERT_TRUE(from_files.setPixelSize(18));
  expectSameMeasure(measure(from_files), expected);
  std::vector<unsigned char> pixels(4096);
  GlyphMetrics a;
  EXPECT_TRUE(from_files.rasterise('A', a, pixels.data(), pixels.size()));

  // Moved, the face goes with its bytes; the one moved from holds nothing.
  FontFace moved(std::move(from_files));
  EXPECT_FALSE(from_files.isOpen());
  EXPECT_EQ(moved.pixelSize(), 18);
  expectSameMeasure(measure(moved), expected);
}

TEST_F(FontFaceTest, BytesThatAreNoFontAreRefusedWithOneLine) {
  const std::string garbage(64, '\x01');
  const std::string hermit_bytes = hermitBytes();
  const struct {
    std::string name;
    const unsigned char* data;
    size_t size;
    const char* reason; // null: FreeType's word varies
  } cases[] = {
      {"null", nullptr, 0, "invalid argument"},
      {"empty", bytesOf(garbage), 0, nullptr},
      {"garbage\x1b[31m", bytesOf(garbage), garbage.size(), nullptr},
      {"cut at 12", bytesOf(hermit_bytes), 12, nullptr},
      {"cut at 200", bytesOf(hermit_bytes), 200, nullptr},
      {"cut at 2000", bytesOf(hermit_bytes), 2000, nullptr},
      {"cut in half", bytesOf(hermit_bytes), hermit_bytes.size() / 2, nullptr},
  };
  for (const auto& c : cases) {
    FontFace face;
    const std::string out =
        logOf([&] { EXPECT_FALSE(face.openMemory(library, c.data, c.size, c.name)) << c.name; });
    EXPECT_FALSE(face.isOpen()) << c.name;
    ASSERT_EQ(linesOf(out).size(), 1u) << out;
    EXPECT_EQ(
        out.rfind("KIVO TEXT error: openMemory: cannot read " + KIVO::printable(c.name) + ": ", 0),
        0u)
        << out;
    EXPECT_NE(out.find(" (error "), std::string::npos) << out;
    EXPECT_EQ(out.find("unknown error"), std::string::npos) << out;
    if (c.reason != nullptr) {
      EXPECT_NE(out.find(c.reason), std::string::npos) << out;
    }
  }

  // A failed open leaves no face behind, even where one was open.
  const std::string out = logOf([&] {
    EXPECT_FALSE(hermit.openMemory(library, bytesOf(garbage), garbage.size(), "again",
                                   {"loadFontFromMem", "an earlier line"}));
  });
  EXPECT_FALSE(hermit.isOpen());
  EXPECT_EQ(out.rfind("an earlier line\nKIVO TEXT error: loadFontFromMem: cannot read again: ", 0),
            0u)
      << out;
  EXPECT_EQ(linesOf(out).size(), 2u) << out;
}

TEST_F(FontFaceTest, AFileThatIsMissingOrNoFontIsRefusedWithOneLine) {
  TempDir disk;
  const std::string not_a_font = disk.write("not.otf", "not a font").string();
  for (const std::string& path : {std::string("/no/such/dir/font.otf"), not_a_font}) {
    FontFace face;
    const std::string out = logOf([&] { EXPECT_FALSE(face.openFile(library, path)) << path; });
    ASSERT_EQ(linesOf(out).size(), 1u) << out;
    EXPECT_EQ(out.rfind("KIVO TEXT error: openFile: cannot read " + path + ": ", 0), 0u) << out;
  }
}

TEST_F(FontFaceTest, ASizeOfZeroOrLessIsRefusedWithOneLine) {
  ASSERT_TRUE(hermit.setPixelSize(18));
  for (const int px : {0, -1, -18, INT_MIN}) {
    const std::string out = logOf([&] { EXPECT_FALSE(hermit.setPixelSize(px)) << px; });
    ASSERT_EQ(linesOf(out).size(), 1u) << out;
    EXPECT_EQ(out, "KIVO TEXT error: setPixelSize: refused for default: " + std::to_string(px) +
                       " pixels is no size\n");
    EXPECT_EQ(hermit.pixelSize(), 18) << "the size before stays";
  }
  KIVO::FontMetrics metrics;
  const std::string out = logOf(
      [&] { EXPECT_FALSE(metrics.read(KIVO::Hermit_medium_otf, KIVO::Hermit_medium_otf_len, 0)); });
  EXPECT_EQ(linesOf(out).size(), 1u) << out;
  EXPECT_EQ(metrics.line_height, 0);
}

TEST_F(FontFaceTest, GlyphsAreRefusedWithoutAFaceASizeOrRoom) {
  const struct {
    std::string what;
    std::string logged;
  } cases[] = {
      {"no face", "KIVO TEXT error: glyphMetrics: refused: no font is open\n"},
      {"no size", "KIVO TEXT error: glyphMetrics: refused for default: no pixel size is set\n"},
  };
  for (const auto& c : cases) {
    FontFace face;
    if (c.what == "no size") {
      ASSERT_TRUE(face.openMemory(library, KIVO::Hermit_medium_otf, KIVO::Hermit_medium_otf_len,
                                  "default"));
    }
    GlyphMetrics glyph;
    EXPECT_EQ(logOf([&] { EXPECT_FALSE(face.glyphMetrics('A', glyph)); }), c.logged) << c.what;
  }
  EXPECT_EQ(logOf([&] { EXPECT_FALSE(FontFace().setPixelSize(18)); }),
            "KIVO TEXT error: setPixelSize: refused: no font is open\n");

  ASSERT_TRUE(hermit.setPixelSize(18));
  GlyphMetrics a;
  ASSERT_TRUE(hermit.glyphMetrics('A', a));
  const size_t needed = static_cast<size_t>(a.width) * a.rows;
  std::vector<unsigned char> pixels(needed, 7);
  for (const size_t capacity : {size_t{0}, needed - 1}) {
    GlyphMetrics told;
    const std::string out = logOf(
        [&] { EXPECT_FALSE(hermit.rasterise('A', told, pixels.data(), capacity)) << capacity; });
    ASSERT_EQ(linesOf(out).size(), 1u) << out;
    EXPECT_EQ(out.rfind("KIVO TEXT error: rasterise: refused for default: glyph U+0041 is ", 0), 0u)
        << out;
    EXPECT_EQ(told.width, a.width) << "the size it needs";
    EXPECT_EQ(told.rows, a.rows);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](unsigned char p) { return p == 7; }))
        << "nothing written";
  }
  GlyphMetrics told;
  EXPECT_EQ(
      linesOf(logOf([&] { EXPECT_FALSE(hermit.rasterise('A', told, nullptr, needed)); })).size(),
      1u);
  EXPECT_TRUE(hermit.rasterise('A', told, pixels.data(), needed));
}

} // namespace
} // namespace kivotest
