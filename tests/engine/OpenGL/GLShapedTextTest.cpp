// Text past printable ASCII: shaped, in its own direction, from glyph pages
// at the size it is drawn at, read back from the frame.
#include <algorithm>
#include <string>
#include <vector>

#include "Engine/OpenGL/GLTextRenderer.h"
#include "Engine/Text/Utf8.h"
#include "GLTestHarness.h"
#include "support/AllocationCounter.h"

namespace kivotest {
namespace {

constexpr const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* DEVANAGARI =
    "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";
const KIVO::Colour WHITE_TEXT(1.0f, 1.0f, 1.0f);

std::string utf8(char32_t code) {
  char bytes[4];
  return std::string(bytes, KIVO::TEXT::encodeUtf8(code, bytes));
}

class GLShapedTextTest : public GLRenderTest {
protected:
  void SetUp() override {
    GLRenderTest::SetUp();
    ASSERT_TRUE(renderer->loadFont("dejavu", DEJAVU, 18))
        << "fonts-dejavu-core is a test dependency";
    ASSERT_TRUE(renderer->loadFont("deva", DEVANAGARI, 18)) << "fonts-lohit-deva too";
  }

  // One frame with `draw` in it, read back.
  template <class Draw> Frame drawn(Draw draw) {
    renderer->preRender();
    draw();
    renderer->postRender();
    return Frame::grab();
  }

  KIVO::GLTextRenderer& text() { return *renderer->getTextRenderer(); }
};

TEST_F(GLShapedTextTest, EveryScriptLiesInsideTheBoxMeasureTextGives) {
  ASSERT_TRUE(renderer->addFallbackFont("deva"));
  ASSERT_TRUE(renderer->useFont("dejavu"));
  const char* const lines[] = {
      "Typewrite",                                                                // Latin
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",                         // Привет
      "\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC",                                         // Γειά
      "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A",                // سلام علي
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 42",                                      // שלום 42
      "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87", // नमस्ते
      "A\xD7\xA9\xD7\x9C \xE0\xA4\x95\xE0\xA4\xBF \xD0\xB4!",                     // mixed
  };
  for (const char* line : lines) {
    for (const float scale : {1.0f, 1.5f}) {
      const KIVO::TextSize size = renderer->measureText(line, scale, "dejavu");
      const int x = 4;
      const int y = 60;
      const Frame frame = drawn([&] { renderer->drawText(line, x, y, scale, WHITE_TEXT); });
      const Frame::Box lit = frame.litBox(BLACK);
      ASSERT_FALSE(lit.empty()) << line;
      ASSERT_LT(x + size.width, WIDTH) << line << ": the test's lines fit its window";
      const float top = y - size.baseline;
      // Ink may reach a pixel past the pen's box by a side bearing.
      EXPECT_GE(lit.left, x - 2) << line << " at " << scale;
      EXPECT_LE(lit.right + 1, x + size.width + 2) << line << " at " << scale;
      EXPECT_GE(lit.top, top - 2) << line << " at " << scale;
      EXPECT_LE(lit.bottom + 1, top + size.height + 2) << line << " at " << scale;
      // And the box is no wider than the ink needs: a few pixels of bearing.
      EXPECT_LE(x + size.width, lit.right + 1 + 0.25f * 18 * scale) << line << " at " << scale;
    }
  }
}

TEST_F(GLShapedTextTest, ACharacterPastAsciiDrawsItsOwnGlyphNotAQuestionMark) {
  const Frame question = drawn([&] { renderer->renderText("?", 10, 40, 1.0f, WHITE_TEXT); });
  const Frame plain_e = drawn([&] { renderer->renderText("e", 10, 40, 1.0f, WHITE_TEXT); });
  const struct {
    const char* name;
    std::string text;
  } cases[] = {{"precomposed", utf8(0xE9)}, {"combined", "e" + utf8(0x0301)}};
  std::vector<Frame> frames;
  for (const auto& c : cases) {
    frames.push_back(drawn([&] { renderer->renderText(c.text, 10, 40, 1.0f, WHITE_TEXT); }));
    EXPECT_NE(frames.back().rgba, question.rgba) << c.name;
    EXPECT_NE(frames.back().rgba, plain_e.rgba) << c.name << ": the accent is drawn";
    EXPECT_LT(frames.back().litBox(BLACK).top, plain_e.litBox(BLACK).top) << c.name;
  }
}

TEST_F(GLShapedTextTest, ACharacterNoFontHasIsABoxUntilAFallbackHasIt) {
  const std::string hebrew = "\xD7\xA9";
  const Frame question = drawn([&] { renderer->drawText("?", 10, 40); });
  const Frame boxed = drawn([&] { renderer->drawText(hebrew, 10, 40); });
  ASSERT_FALSE(boxed.litBox(BLACK).empty()) << "a missing character is seen";
  EXPECT_NE(boxed.rgba, question.rgba);

  ASSERT_TRUE(renderer->useFont("dejavu"));
  const Frame in_dejavu = drawn([&] { renderer->drawText(hebrew, 10, 40); });
  ASSERT_TRUE(renderer->useFont("default"));
  ASSERT_TRUE(renderer->addFallbackFont("dejavu"));
  const Frame fallen_back = drawn([&] { renderer->drawText(hebrew, 10, 40); });
  EXPECT_EQ(fallen_back.rgba, in_dejavu.rgba) << "drawn from the fallback, at the same size";
  renderer->clearFallbackFonts();
  EXPECT_EQ(drawn([&] { renderer->drawText(hebrew, 10, 40); }).rgba, boxed.rgba);

  testing::internal::CaptureStdout();
  EXPECT_FALSE(renderer->addFallbackFont("nope"));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("KIVO TEXT error: addFallbackFont: no font is loaded under nope"),
            std::string::npos)
      << out;
}

TEST_F(GLShapedTextTest, DrawTextRasterisesAtTheSizeItDrawsAt) {
  // At scale 2 the 18-pixel font is drawn from glyphs made at 36 pixels:
  // the same pixels as the font loaded at 36, not an enlarged atlas.
  ASSERT_TRUE(renderer->loadFont("dejavu 36", DEJAVU, 36));
  const std::string word = "Sharp \xC3\xA9";
  ASSERT_TRUE(renderer->useFont("dejavu"));
  const Frame scaled = drawn([&] { renderer->drawText(word, 4, 60, 2.0f, WHITE_TEXT); });
  const KIVO::TextSize measured = renderer->measureText(word, 2.0f, "dejavu");
  ASSERT_TRUE(renderer->useFont("dejavu 36"));
  const Frame native = drawn([&] { renderer->drawText(word, 4, 60, 1.0f, WHITE_TEXT); });
  ASSERT_FALSE(native.litBox(BLACK).empty());
  EXPECT_EQ(scaled.rgba, native.rgba);
  const KIVO::TextSize at_36 = renderer->measureText(word, 1.0f, "dejavu 36");
  EXPECT_EQ(measured.width, at_36.width);
  EXPECT_EQ(measured.height, at_36.height);
}

TEST_F(GLShapedTextTest, OneFontsTextIsOneDrawPerPage) {
  ASSERT_TRUE(renderer->useFont("dejavu"));
  const std::vector<std::string> lines = {"\xD0\x9F\xD1\x80\xD0\xB8", "\xCE\x93\xCE\xB5",
                                          "caf\xC3\xA9", "\xD7\xA9\xD7\x9C 7"};
  renderer->preRender();
  for (size_t i = 0; i < lines.size(); ++i) {
    renderer->drawText(lines[i], 4, 20 + 20 * static_cast<int>(i), 1.0f, WHITE_TEXT);
  }
  renderer->flush();
  EXPECT_EQ(renderer->drawCount(), 1u) << "every glyph on one page";
  // A character only the fallback has lies on the fallback's page: two.
  ASSERT_TRUE(renderer->addFallbackFont("deva"));
  renderer->drawText("ab \xE0\xA4\x95", 4, 100, 1.0f, WHITE_TEXT);
  renderer->flush();
  EXPECT_EQ(renderer->drawCount(), 3u);
  renderer->postRender();
}

TEST_F(GLShapedTextTest, AStringIsShapedOnceAndDrawingItAgainAllocatesNothing) {
  ASSERT_TRUE(renderer->addFallbackFont("dejavu"));
  const std::vector<std::string> lines = {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 123",
                                          "Score \xC3\xA9\xE2\x82\xAC", "\xD7\xA9\xD7\x9C ok"};
  auto frame = [&] {
    renderer->preRender();
    for (size_t i = 0; i < lines.size(); ++i) {
      renderer->drawText(lines[i], 4, 20 + 30 * static_cast<int>(i), 1.5f, WHITE_TEXT);
    }
    renderer->postRender();
  };
  frame(); // shapes, rasterises and sizes the buffers once
  const unsigned long long misses = text().shapedText().shapingCache().misses();
  const long before = allocationCount();
  for (int i = 0; i < 10; ++i) {
    frame();
  }
  const long during = allocationCount() - before;
  EXPECT_EQ(during, 0) << "allocations in ten frames of cached text";
  EXPECT_EQ(text().shapedText().shapingCache().misses(), misses) << "no string shaped again";
  EXPECT_GE(text().shapedText().shapingCache().hits(), 30u);
  EXPECT_FALSE(Frame::grab().litBox(BLACK).empty());
}

TEST_F(GLShapedTextTest, AFullPageOpensAnotherAndWhatWasDrawnStays) {
  ASSERT_TRUE(renderer->useFont("dejavu"));
  const std::string first = "\xD0\x96\xD0\xA9 \xC3\xA9";
  const Frame before = drawn([&] { renderer->drawText(first, 6, 50, 2.0f, WHITE_TEXT); });
  // Every character DejaVu has from U+0100 on, drawn at 36 pixels, more
  // than one page holds.
  std::string many;
  for (char32_t code = 0x100; code < 0x2000; ++code) {
    many += utf8(code);
  }
  renderer->preRender();
  renderer->drawText(first, 6, 50, 2.0f, WHITE_TEXT);
  renderer->drawText(many, 0, 100, 2.0f, WHITE_TEXT);
  renderer->postRender();
  const KIVO::FontFace* face = text().face(renderer->fontId("dejavu"));
  EXPECT_GE(text().shapedText().pageCount(face, 36), 2u);
  const Frame after = drawn([&] { renderer->drawText(first, 6, 50, 2.0f, WHITE_TEXT); });
  EXPECT_EQ(after.rgba, before.rgba);
}

TEST_F(GLShapedTextTest, TheOlderCallsScaleShapedTextFromTheFontsOwnSize) {
  // renderText lays non-ASCII text out at the font's size, scaled: twice the
  // box of scale 1, as the atlas path always did.
  const std::string word = "caf\xC3\xA9";
  const KIVO::TextSize one = renderer->measureText(word, 1.0f);
  const KIVO::TextSize two = renderer->measureText(word, 2.0f);
  EXPECT_FLOAT_EQ(two.width, 2 * one.width);
  EXPECT_FLOAT_EQ(two.height, 2 * one.height);
  // The monospace built-in font: four characters, four advances.
  EXPECT_EQ(one.width, renderer->measureText("cafe", 1.0f).width);
  const Frame frame = drawn([&] { renderer->renderText(word, 10, 50, 2.0f, WHITE_TEXT); });
  const Frame::Box lit = frame.litBox(BLACK);
  EXPECT_LE(lit.right + 1, 10 + two.width + 2);
  EXPECT_GT(lit.right + 1, 10 + two.width - 0.25f * two.width);
}

TEST_F(GLShapedTextTest, TextAtEverNewSizesKeepsItsPagesBounded) {
  // Each size from 130 pixels up fills a page of 2048 x 2048 texels of its own.
  const size_t page = 2048u * 2048u;
  size_t most = 0;
  Frame last;
  for (int pixels = 130; pixels < 130 + 24; ++pixels) {
    last = drawn([&] { renderer->drawText("Ab", 2, 110, pixels / 18.0f, WHITE_TEXT); });
    most = std::max(most, text().shapedText().pageTexels());
  }
  EXPECT_GT(most, KIVO::GLTextRenderer::MAX_PAGE_TEXELS - page) << "the bound was reached";
  EXPECT_LE(most, KIVO::GLTextRenderer::MAX_PAGE_TEXELS + page);
  EXPECT_FALSE(last.litBox(BLACK).empty()) << "text is drawn after the pages were let go";
  const Frame again = drawn([&] { renderer->drawText("Ab", 2, 110, 153 / 18.0f, WHITE_TEXT); });
  EXPECT_EQ(again.rgba, last.rgba);
}

TEST_F(GLShapedTextTest, HostileTextIsDrawnOrCutWithOneLineACall) {
  ASSERT_TRUE(renderer->addFallbackFont("dejavu"));
  std::string marks = "a";
  for (int i = 0; i < 1000000; ++i) {
    marks += "\xCC\x81";
  }
  std::string every;
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    every += utf8(code);
  }
  std::string nested;
  for (int i = 0; i < 300; ++i) {
    nested += "\xE2\x80\xAE\xD7\xA9" + std::to_string(i); // RIGHT-TO-LEFT OVERRIDE
  }
  std::string noise;
  unsigned int seed = 12345u;
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 1103515245u + 12345u;
    noise.push_back(static_cast<char>(seed >> 16));
  }
  const struct {
    const char* name;
    const std::string& text;
    bool cut;
  } cases[] = {{"a million marks", marks, true},
               {"every code point", every, true},
               {"deep nesting", nested, false},
               {"random bytes", noise, true}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    const KIVO::TextSize size = renderer->measureText(c.text, 1.0f, "default");
    const std::string measured = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    const Frame frame = drawn([&] { renderer->drawText(c.text, 2, 40, 1.0f, WHITE_TEXT); });
    const std::string drew = testing::internal::GetCapturedStdout();
    EXPECT_GT(size.width, 0.0f) << c.name;
    EXPECT_FALSE(frame.litBox(BLACK).empty()) << c.name;
    for (const std::string& out : {measured, drew}) {
      EXPECT_LE(std::count(out.begin(), out.end(), '\n'), c.cut ? 1 : 0) << c.name << ": " << out;
      if (!out.empty()) {
        EXPECT_NE(out.find("cut after 16000 characters"), std::string::npos) << out;
      }
    }
  }
  EXPECT_LE(text().shapedText().shapingCache().bytes(), KIVO::GlyphPageText::CACHE_BYTES);
}

} // namespace
} // namespace kivotest
