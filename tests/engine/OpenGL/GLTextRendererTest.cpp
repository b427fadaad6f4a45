#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include <GL/glew.h>

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLTextRenderer.h"
#include "GLTestHarness.h"
#include "support/BuiltInFont.h"
#include "support/TestRenderer.h"

namespace kivotest {
namespace {

using KIVO::GLTextRenderer;

std::string hermitBytes() {
  return std::string(reinterpret_cast<const char*>(KIVO::Hermit_medium_otf),
                     KIVO::Hermit_medium_otf_len);
}

// Lines of captured output holding `text`.
int linesWith(const std::string& out, const std::string& text) {
  std::istringstream in(out);
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    count += line.find(text) != std::string::npos ? 1 : 0;
  }
  return count;
}

int lineCount(const std::string& out) {
  int count = 0;
  for (const char c : out) {
    count += c == '\n' ? 1 : 0;
  }
  return count;
}

class GLTextRendererTest : public GLRenderTest {
protected:
  GLTextRenderer& text() { return *renderer->getTextRenderer(); }
  const KIVO::Character& glyph(char c) {
    return text().getActiveFont().atlas->getCharacter(static_cast<unsigned char>(c));
  }
};

TEST_F(GLTextRendererTest, DefaultFontIsHermitAtEighteenPixels) {
  const KIVO::Font& font = renderer->getActiveFont();
  EXPECT_STREQ(font.font_name, "default");
  EXPECT_EQ(font.font_size, 18);
  EXPECT_GT(font.line_height, 18);
  EXPECT_LT(font.line_height, 30);
  EXPECT_EQ(KIVO::Hermit_medium_otf_len, 30384u);
  // Monospace: every printable glyph advances the same.
  EXPECT_EQ(glyph('i').Advance[0], glyph('W').Advance[0]);
  EXPECT_EQ(glyph(' ').Size[0], 0);
  EXPECT_GT(glyph(' ').Advance[0], 0);
}

TEST_F(GLTextRendererTest, SameNameAndSizeLoadsOnce) {
  const int again = renderer->loadFontFromMem("default", KIVO::Hermit_medium_otf,
                                              KIVO::Hermit_medium_otf_len, 18);
  EXPECT_EQ(again, 0);
  const int bigger = renderer->loadFontFromMem("default", KIVO::Hermit_medium_otf,
                                               KIVO::Hermit_medium_otf_len, 36);
  EXPECT_EQ(bigger, 1);
  renderer->setFont(bigger);
  EXPECT_EQ(renderer->getActiveFont().font_size, 36);
  EXPECT_GT(renderer->getActiveFont().line_height, 36);
  renderer->setFont(7); // no such font
  EXPECT_EQ(renderer->getActiveFont().font_size, 36);
  renderer->setFont(-1);
  EXPECT_EQ(renderer->getActiveFont().font_size, 36);
  renderer->setFont(0);
  EXPECT_EQ(renderer->getActiveFont().font_size, 18);
}

TEST_F(GLTextRendererTest, FontFromAFilePathKeepsItsOwnCopyOfTheName) {
  const std::string path = data->path() + "/hermit.otf";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(KIVO::Hermit_medium_otf), KIVO::Hermit_medium_otf_len);
  }
  std::string caller_copy = path;
  const int id = renderer->loadFont(caller_copy.c_str(), 24);
  ASSERT_EQ(id, 1);
  caller_copy.assign(caller_copy.size(), 'x'); // the caller's string changes
  renderer->setFont(id);
  EXPECT_EQ(std::string(renderer->getActiveFont().font_name), path);
  EXPECT_EQ(renderer->loadFont(path.c_str(), 24), id);
}

TEST_F(GLTextRendererTest, BadFontsGiveMinusOneAndALogLine) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(renderer->loadFont("/no/such/font.otf", 18), -1);
  const std::string missing = testing::internal::GetCapturedStdout();
  EXPECT_NE(missing.find("ERROR::FREETYPE: Failed to load font"), std::string::npos);

  const unsigned char garbage[64] = {1, 2, 3};
  testing::internal::CaptureStdout();
  EXPECT_EQ(renderer->loadFontFromMem("garbage", garbage, sizeof(garbage), 18), -1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR::FREETYPE: Failed to load font"),
            std::string::npos);

  for (unsigned int cut : {12u, 200u, 2000u, KIVO::Hermit_medium_otf_len / 2}) {
    testing::internal::CaptureStdout();
    const int id =
        renderer->loadFontFromMem("truncated", KIVO::Hermit_medium_otf, cut, 18 + cut % 5);
    const std::string out = testing::internal::GetCapturedStdout();
    if (id < 0) {
      EXPECT_TRUE(out.find("ERROR::FREETYPE: Failed to load font") != std::string::npos ||
                  out.find("ERROR::RENDERER: Failed to initialise font atlas") != std::string::npos)
          << "cut at " << cut << ": " << out;
    }
  }
  EXPECT_EQ(renderer->loadFontFromMem("null", nullptr, 0, 18), -1);
  renderer->setFont(0);
  EXPECT_STREQ(renderer->getActiveFont().font_name, "default");
}

TEST_F(GLTextRendererTest, LineFeedMovesThePenToTheNextLine) {
  text().empty();
  const float x = 10.0f;
  const float y = 40.0f;
  const KIVO::RenderBatch batch = text().renderText("A\nB", x, y, 1.0f, glm::vec3(1.0f));
  EXPECT_EQ(batch.count, 8);
  EXPECT_EQ(batch.start_idx, 0);
  EXPECT_EQ(batch.render_type, KIVO::RenderBatch::TEXT);
  const float* v = text().vertexData();
  const KIVO::Character& a = glyph('A');
  const KIVO::Character& b = glyph('B');
  const float line = static_cast<float>(renderer->getActiveFont().line_height);
  // Top-left vertex of each quad.
  EXPECT_FLOAT_EQ(v[0], x + a.Bearing[0]);
  EXPECT_FLOAT_EQ(v[1], y - a.Bearing[1]);
  EXPECT_FLOAT_EQ(v[16], x + b.Bearing[0]);
  EXPECT_FLOAT_EQ(v[17], y + line - b.Bearing[1]);
  // Bottom-left vertex sits on the baseline plus the glyph's descent.
  EXPECT_FLOAT_EQ(v[5], y + (a.Size[1] - a.Bearing[1]));
  text().empty();
}

TEST_F(GLTextRendererTest, LineFeedAtScaleTwoMovesDownTwoLinesHeights) {
  const float line = static_cast<float>(renderer->getActiveFont().line_height);
  const KIVO::Character& a = glyph('A');
  const KIVO::Character& b = glyph('B');
  for (const float scale : {1.0f, 2.0f, 3.0f}) {
    text().empty();
    text().renderText("A\nB\n\nA", 10.0f, 200.0f, scale, glm::vec3(1.0f));
    const float* v = text().vertexData();
    // Top-left vertex of each quad; the pen goes back to x and down by
    // scale line heights per line feed.
    EXPECT_FLOAT_EQ(v[0], 10.0f + scale * a.Bearing[0]) << scale;
    EXPECT_FLOAT_EQ(v[1], 200.0f - scale * a.Bearing[1]) << scale;
    EXPECT_FLOAT_EQ(v[16], 10.0f + scale * b.Bearing[0]) << scale;
    EXPECT_FLOAT_EQ(v[17], 200.0f + scale * line - scale * b.Bearing[1]) << scale;
    EXPECT_FLOAT_EQ(v[32], 10.0f + scale * a.Bearing[0]) << scale;
    EXPECT_FLOAT_EQ(v[33], 200.0f + 3.0f * scale * line - scale * a.Bearing[1]) << scale;
  }
  text().empty();
}

TEST_F(GLTextRendererTest, InitFailsWhenTheTextProgramDoesNotBuild) {
  // Markers found only in the text program's vertex and fragment sources.
  expectInitFailsForEachBrokenStage<KIVO::GLTextRenderer>("TexCoords = vertex.zw",
                                                          "uniform vec3 textColor");
  // Untouched, the same set-up builds.
  KIVO::GLBindings bindings;
  KIVO::GLTextRenderer working(bindings);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(working.init());
  testing::internal::GetCapturedStdout();
}

TEST_F(GLTextRendererTest, ScaleDoublesQuadsAndAdvancesAndKeepsTheBaseline) {
  text().empty();
  text().renderText("Hg", 0.0f, 50.0f, 2.0f, glm::vec3(1.0f));
  const float* v = text().vertexData();
  const KIVO::Character& h = glyph('H');
  const KIVO::Character& g = glyph('g');
  EXPECT_FLOAT_EQ(v[8] - v[4], 2.0f * h.Size[0]); // width
  EXPECT_FLOAT_EQ(v[5] - v[1], 2.0f * h.Size[1]); // height
  EXPECT_FLOAT_EQ(v[5], 50.0f + 2.0f * (h.Size[1] - h.Bearing[1]));
  EXPECT_FLOAT_EQ(v[16], 2.0f * h.Advance[0] + 2.0f * g.Bearing[0]); // second pen
  text().empty();
}

TEST_F(GLTextRendererTest, BytesAbove127NeverReachPastTheGlyphTable) {
  std::string every_byte;
  for (int c = 0; c < 256; ++c) {
    every_byte.push_back(static_cast<char>(c));
  }
  text().empty();
  const KIVO::RenderBatch batch = text().renderText(every_byte, 0.0f, 30.0f, 1.0f, glm::vec3(1.0f));
  EXPECT_EQ(batch.count, 4 * 255); // every byte but the line feed
  // A UTF-8 character shows one '?' in place of its bytes.
  text().empty();
  text().renderText("\xC3\xA9", 0.0f, 30.0f, 1.0f, glm::vec3(1.0f));
  const float* v = text().vertexData();
  EXPECT_FLOAT_EQ(v[2], static_cast<float>(glyph('?').UV[0]));
  EXPECT_FLOAT_EQ(v[16 + 0], v[16 + 8]) << "the continuation byte has no width";
  text().empty();
  EXPECT_EQ(text().getActiveFont().atlas->getCharacter(200).Size[0], 0);
  EXPECT_EQ(text().getActiveFont().atlas->getCharacter(-56).Size[0], 0);
}

TEST_F(GLTextRendererTest, CapacityIsCountedInQuads) {
  text().empty();
  EXPECT_FALSE(text().isBufferFull(GLTextRenderer::QUAD_LIMIT));
  EXPECT_TRUE(text().isBufferFull(GLTextRenderer::QUAD_LIMIT + 1));
  text().renderText(std::string(GLTextRenderer::QUAD_LIMIT - 1, 'x'), 0, 20, 1.0f, glm::vec3(1));
  EXPECT_FALSE(text().isBufferFull(1));
  text().renderText("x", 0, 20, 1.0f, glm::vec3(1));
  EXPECT_TRUE(text().isBufferFull(1));
  EXPECT_FALSE(text().isBufferFull(0));
  try {
    text().renderText("y", 0, 20, 1.0f, glm::vec3(1));
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "vertex buffer full");
  }
  EXPECT_EQ(text().vertexCount(), GLTextRenderer::VERTEX_LIMIT);
  text().empty();
  EXPECT_THROW(text().renderText(std::string(GLTextRenderer::QUAD_LIMIT + 1, 'x'), 0, 20, 1.0f,
                                 glm::vec3(1)),
               std::runtime_error);
  const KIVO::FutureRenderBatch future =
      text().createFutureRenderBatch("abc", 1.0f, 20.0f, 1.0f, glm::vec3(0.5f));
  EXPECT_EQ(future.vertex_data_count, 12);
  EXPECT_EQ(text().vertexCount(), 0) << "requests leave the buffer alone";
  text().renderText(std::string(GLTextRenderer::QUAD_LIMIT - 2, 'x'), 0, 20, 1.0f, glm::vec3(1));
  EXPECT_THROW(text().createRenderBatch(future), std::runtime_error);
  text().empty();
  const KIVO::RenderBatch copied = text().createRenderBatch(future);
  EXPECT_EQ(copied.count, 12);
  EXPECT_EQ(copied.colour, glm::vec3(0.5f));
  text().empty();
}

TEST_F(GLTextRendererTest, GlyphsSitAtThePenWithTheBaselineAtY) {
  const int x = 30;
  const int y = 60;
  renderer->preRender();
  renderer->renderText("H", x, y, KIVO::Colour(1, 1, 1));
  renderer->postRender();
  const Frame::Box box = Frame::grab().litBox(BLACK, 40);
  const KIVO::Character& h = glyph('H');
  ASSERT_FALSE(box.empty());
  EXPECT_NEAR(box.left, x + h.Bearing[0], 1);
  EXPECT_NEAR(box.right + 1, x + h.Bearing[0] + h.Size[0], 1);
  EXPECT_NEAR(box.top, y - h.Bearing[1], 1);
  EXPECT_NEAR(box.bottom + 1, y, 1) << "H stands on the baseline";
}

TEST_F(GLTextRendererTest, TextBatchesDrawInOrderFromOneBuffer) {
  renderer->preRender();
  renderer->renderText("AAAA", 10, 30, KIVO::Colour(1, 0, 0));
  renderer->renderText("BBBB", 10, 70, KIVO::Colour(0, 0, 1));
  renderer->postRender();
  const Frame frame = Frame::grab();
  int red_rows_below_40 = 0;
  int blue_rows_above_40 = 0;
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      const Rgba p = frame.at(x, y);
      red_rows_below_40 += (near(p, RED, 40) && y > 40) ? 1 : 0;
      blue_rows_above_40 += (near(p, BLUE, 40) && y < 40) ? 1 : 0;
    }
  }
  EXPECT_GT(frame.countColour(RED, 40), 10);
  EXPECT_GT(frame.countColour(BLUE, 40), 10);
  EXPECT_EQ(red_rows_below_40, 0);
  EXPECT_EQ(blue_rows_above_40, 0);
}

TEST_F(GLTextRendererTest, MeasuredBoxHoldsTheLitPixelsUpToTheSideBearings) {
  // Capitals only: no descender, so the ink ends on the last line's baseline.
  const struct {
    const char* text;
    float scale;
    int x, y;
    const char* widest_line_end; // last character of the widest line
    int lines;
  } cases[] = {
      {"H", 1.0f, 20, 40, "H", 1},
      {"HELLO", 1.0f, 10, 30, "O", 1},
      {"HI THERE", 1.5f, 4, 40, "E", 1},
      {"HI", 2.0f, 30, 60, "I", 1},
      {"HW\nHWXYZ\nHE", 1.0f, 8, 20, "Z", 3},
      {"HAT\nHI", 2.0f, 6, 40, "T", 2},
  };
  const KIVO::Font& font = renderer->getActiveFont();
  for (const auto& c : cases) {
    const KIVO::TextSize size = renderer->measureText(c.text, c.scale);
    renderer->preRender();
    renderer->renderText(c.text, c.x, c.y, c.scale, KIVO::Colour(1, 1, 1));
    renderer->postRender();
    const Frame::Box lit = Frame::grab().litBox(BLACK, 40);
    ASSERT_FALSE(lit.empty()) << c.text;
    const float s = c.scale;
    const KIVO::Character& first = glyph('H');
    const KIVO::Character& last = glyph(c.widest_line_end[0]);
    const float right_bearing =
        static_cast<float>(last.Advance[0] - last.Bearing[0] - last.Size[0]);
    const float top = c.y - size.baseline;
    const float last_baseline = c.y + (c.lines - 1) * font.line_height * s;
    EXPECT_NEAR(lit.left, c.x + first.Bearing[0] * s, 1.0f) << c.text;
    EXPECT_NEAR(lit.right + 1, c.x + size.width - right_bearing * s, 1.0f) << c.text;
    EXPECT_NEAR(lit.bottom + 1, last_baseline, 1.0f) << c.text;
    EXPECT_FLOAT_EQ(size.height, c.lines * font.line_height * s) << c.text;
    EXPECT_FLOAT_EQ(size.baseline, font.ascent * s) << c.text;
    // Every lit pixel lies inside the measured box.
    EXPECT_GE(lit.left, c.x) << c.text;
    EXPECT_LE(lit.right + 1, c.x + size.width) << c.text;
    EXPECT_GE(lit.top, top - 1.0f) << c.text;
    EXPECT_LE(lit.bottom + 1, top + size.height) << c.text;
  }
}

TEST_F(GLTextRendererTest, MeasureCountsCharactersAsTheyAreDrawn) {
  const float advance = static_cast<float>(glyph('A').Advance[0]);
  const float line = static_cast<float>(renderer->getActiveFont().line_height);
  const struct {
    std::string text;
    float width; // in advances
    float lines;
  } cases[] = {
      {"", 0, 0},
      {"A", 1, 1},
      {"\n", 0, 2},
      {"AB\n", 2, 2},
      {"A\nABC\nAB", 3, 3},
      {"\xC3\xA9t\xC3\xA9", 3, 1},    // two-byte characters each show their glyph
      {"5\xE2\x82\xAC", 2, 1},        // three bytes, one glyph
      {"\xF0\x9F\x98\x80", 1, 1},     // four bytes the font lacks: one box
      {"\x80\xBF", 2, 1},             // each stray continuation byte: one replacement
      {"A\xFF", 2, 1},                // a byte no UTF-8 has: one replacement
      {std::string("A\0B", 3), 2, 1}, // codes without a glyph do not move the pen
  };
  for (const auto& c : cases) {
    for (const float scale : {1.0f, 0.5f, 3.0f}) {
      const KIVO::TextSize size = renderer->measureText(c.text, scale);
      EXPECT_FLOAT_EQ(size.width, c.width * advance * scale) << c.text << " at " << scale;
      EXPECT_FLOAT_EQ(size.height, c.lines * line * scale) << c.text << " at " << scale;
      // The laid-out vertices agree: no quad reaches past the measured width.
      text().empty();
      const KIVO::RenderBatch batch = text().renderText(c.text, 0.0f, 100.0f, scale, glm::vec3(1));
      for (int v = 0; v < batch.count; ++v) {
        EXPECT_LE(text().vertexData()[v * 4], size.width + 0.001f) << c.text;
      }
    }
  }
  text().empty();
  // Zero scale is a size: nothing, and nothing logged.
  testing::internal::CaptureStdout();
  const KIVO::TextSize zero = renderer->measureText("ABC", 0.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(zero.width, 0.0f);
  EXPECT_EQ(zero.height, 0.0f);
}

TEST_F(GLTextRendererTest, MeasureRefusesBadFontIdsAndScalesWithOneLine) {
  const struct {
    int font_id;
    float scale;
    const char* logged;
  } cases[] = {
      {1, 1.0f, "no font 1"},
      {-1, 1.0f, "no font -1"},
      {std::numeric_limits<int>::max(), 1.0f, "no font 2147483647"},
      {0, -1.0f, "scale -1"},
      {0, std::numeric_limits<float>::quiet_NaN(), "scale nan"},
      {0, std::numeric_limits<float>::infinity(), "scale inf"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    const KIVO::TextSize size = renderer->measureText("ABC\nD", c.scale, c.font_id);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(size.width, 0.0f) << c.logged;
    EXPECT_EQ(size.height, 0.0f) << c.logged;
    EXPECT_EQ(size.baseline, 0.0f) << c.logged;
    EXPECT_EQ(lineCount(out), 1) << out;
    EXPECT_EQ(linesWith(out, std::string("KIVO TEXT error: measureText: ")), 1) << out;
    EXPECT_NE(out.find(c.logged), std::string::npos) << out;
  }
}

TEST_F(GLTextRendererTest, MeasureTakesTheActiveFontOrTheOneNamed) {
  const int big = renderer->loadFontFromMem("default", KIVO::Hermit_medium_otf,
                                            KIVO::Hermit_medium_otf_len, 36);
  ASSERT_EQ(big, 1);
  const std::string title = "GAME OVER\nPRESS START";
  const KIVO::TextSize small = renderer->measureText(title, 1.0f);
  const KIVO::TextSize large = renderer->measureText(title, 1.0f, big);
  EXPECT_GT(large.width, 1.5f * small.width);
  EXPECT_FLOAT_EQ(large.height, 2.0f * text().getFont(big).line_height);
  renderer->setFont(big);
  const KIVO::TextSize active = renderer->measureText(title, 1.0f);
  EXPECT_EQ(active.width, large.width);
  EXPECT_EQ(active.height, large.height);
  EXPECT_EQ(active.baseline, large.baseline);
  EXPECT_EQ(renderer->measureText(title, 1.0f, 0).width, small.width);
  renderer->setFont(0);
}

TEST_F(GLTextRendererTest, AHundredThousandCharactersMeasureExactly) {
  const float advance = static_cast<float>(glyph('W').Advance[0]);
  const float line = static_cast<float>(renderer->getActiveFont().line_height);
  const std::string wide(100000, 'W');
  EXPECT_FLOAT_EQ(renderer->measureText(wide, 1.0f).width, 100000.0f * advance);
  EXPECT_FLOAT_EQ(renderer->measureText(wide, 2.5f).width, 250000.0f * advance);
  const std::string tall(100000, '\n');
  EXPECT_FLOAT_EQ(renderer->measureText(tall, 1.0f).height, 100001.0f * line);
  EXPECT_EQ(renderer->measureText(tall, 1.0f).width, 0.0f);
}

TEST_F(GLTextRendererTest, ACentredTitleIsCentred) {
  // The guide's centring recipe, checked by the pixels it lights.
  const std::string title = "HI";
  const float scale = 2.0f;
  const KIVO::TextSize size = renderer->measureText(title, scale);
  const int x = static_cast<int>(std::lround((WIDTH - size.width) / 2.0f));
  const int y = static_cast<int>(std::lround((HEIGHT - size.height) / 2.0f + size.baseline));
  renderer->preRender();
  renderer->renderText(title, x, y, scale, KIVO::Colour(1, 1, 1));
  renderer->postRender();
  const Frame::Box lit = Frame::grab().litBox(BLACK, 40);
  ASSERT_FALSE(lit.empty());
  // Monospace capitals: equal side bearings, so the ink is centred as well.
  const KIVO::Character& h = glyph('H');
  const KIVO::Character& i = glyph('I');
  const float left_gap = h.Bearing[0] * scale;
  const float right_gap = (i.Advance[0] - i.Bearing[0] - i.Size[0]) * scale;
  EXPECT_NEAR(lit.left - left_gap, WIDTH - (lit.right + 1) - right_gap, 2.0f);
  EXPECT_NEAR(static_cast<float>(lit.left) - left_gap, (WIDTH - size.width) / 2.0f, 1.0f);
}

TEST_F(GLTextRendererTest, HalfOpaqueTextBlendsWithTheClearColour) {
  // White over a clear of (0, 0.5, 0): opacity a gives red a, green 0.5 + a/2.
  renderer->setClearColour(KIVO::Colour(0.0f, 0.5f, 0.0f));
  const Rgba clear{0, 128, 0, 255};
  const struct {
    KIVO::SpriteSortMode mode;
    float opacity;
  } cases[] = {{KIVO::DEFERRED, 0.5f},      {KIVO::IMMEDIATE, 0.5f}, {KIVO::BACK_TO_FRONT, 0.5f},
               {KIVO::TEXTURE, 0.25f},      {KIVO::DEFERRED, 1.0f},  {KIVO::DEFERRED, 0.0f},
               {KIVO::FRONT_TO_BACK, 2.0f}, {KIVO::DEFERRED, -1.0f}};
  for (const auto& c : cases) {
    renderer->setSpriteMode(c.mode);
    renderer->preRender();
    renderer->renderText("IIII", 10, 80, 4.0f, KIVO::Colour(1, 1, 1), 0.0f, c.opacity);
    renderer->postRender();
    const Frame frame = Frame::grab();
    // The fullest-covered pixel shows the opacity itself.
    int brightest = 0;
    Rgba at_brightest = clear;
    for (int y = 0; y < HEIGHT; ++y) {
      for (int x = 0; x < WIDTH; ++x) {
        if (frame.at(x, y)[0] > brightest) {
          brightest = frame.at(x, y)[0];
          at_brightest = frame.at(x, y);
        }
      }
    }
    const float a = std::clamp(c.opacity, 0.0f, 1.0f);
    EXPECT_NEAR(brightest, 255.0f * a, 3.0f) << c.mode << " at " << c.opacity;
    if (a > 0.0f) {
      EXPECT_NEAR(at_brightest[1], 128.0f * (1.0f - a) + 255.0f * a, 3.0f) << c.mode;
    }
  }
  renderer->setSpriteMode(KIVO::DEFERRED);
}

TEST_F(GLTextRendererTest, StringsOfOneColourButOtherOpacitiesKeepTheirOwn) {
  renderer->preRender();
  renderer->renderText("II", 10, 40, 3.0f, KIVO::Colour(1, 1, 1), 0.0f, 1.0f);
  renderer->renderText("II", 10, 100, 3.0f, KIVO::Colour(1, 1, 1), 0.0f, 0.25f);
  renderer->postRender();
  const Frame frame = Frame::grab();
  int top = 0;
  int bottom = 0;
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      int& row_max = y < 50 ? top : bottom;
      row_max = std::max<int>(row_max, frame.at(x, y)[0]);
    }
  }
  EXPECT_NEAR(top, 255, 3);
  EXPECT_NEAR(bottom, 64, 3);
}

TEST_F(GLTextRendererTest, FontWorkOffTheGraphicsThreadIsRefusedAndChangesNothing) {
  const std::string path = data->path() + "/hermit.otf";
  {
    std::ofstream out(path, std::ios::binary);
    out << hermitBytes();
  }
  renderer->preRender();
  int from_file = 0;
  int from_memory = 0;
  int known = 0;
  const std::string out = logOnWorker([&] {
    from_file = renderer->loadFont(path.c_str(), 30);
    from_memory = renderer->loadFontFromMem("worker\nfont", KIVO::Hermit_medium_otf,
                                            KIVO::Hermit_medium_otf_len, 30);
    known = renderer->loadFontFromMem("default", KIVO::Hermit_medium_otf,
                                      KIVO::Hermit_medium_otf_len, 18);
    renderer->renderText("ABC", 10, 30, 1.0f, KIVO::Colour(1, 1, 1));
    renderer->renderText("ABC", 10, 30, 1.0f, KIVO::Colour(1, 1, 1), 0.0f, 0.5f);
  });
  EXPECT_EQ(from_file, -1);
  EXPECT_EQ(from_memory, -1);
  EXPECT_EQ(known, -1) << "even a font already loaded is not looked up off the thread";
  EXPECT_EQ(lineCount(out), 5) << out;
  EXPECT_EQ(linesWith(out, "KIVO RENDERER error: loadFont: refused"), 1) << out;
  EXPECT_EQ(linesWith(out, "KIVO RENDERER error: loadFont: refused: this thread does not hold the "
                           "graphics context (" +
                               KIVO::printable(path) + ")"),
            1)
      << out;
  EXPECT_EQ(linesWith(out, "KIVO RENDERER error: loadFontFromMem: refused"), 2) << out;
  EXPECT_EQ(linesWith(out, "(worker\\nfont)"), 1) << "the name is escaped: " << out;
  EXPECT_EQ(linesWith(out, "KIVO RENDERER error: renderText: refused"), 2) << out;
  // Nothing was added or queued.
  EXPECT_EQ(text().getFont(1).atlas, nullptr);
  EXPECT_EQ(text().vertexCount(), 0);
  EXPECT_TRUE(renderer->getBatch().pendingBatches().empty());
  renderer->postRender();
  // The same loads on the graphics thread work.
  EXPECT_EQ(renderer->loadFont(path.c_str(), 30), 1);
  EXPECT_EQ(renderer->loadFontFromMem("worker\nfont", KIVO::Hermit_medium_otf,
                                      KIVO::Hermit_medium_otf_len, 30),
            2);
}

TEST_F(GLTextRendererTest, AFailedFontNamesItselfAndFreeTypesReason) {
  const unsigned char garbage[64] = {1, 2, 3};
  const struct {
    const char* call;
    std::string name;
    const char* reason;
  } cases[] = {
      {"loadFont", "/no/such/dir\nfont.otf", "cannot open resource"},
      // FreeType's word for bytes that are no font varies with their length.
      {"loadFont", data->path() + "/empty.otf", nullptr},
      {"loadFontFromMem", "garbage\x1b[31m", nullptr},
      {"loadFontFromMem", "null", "invalid argument"},
  };
  {
    std::ofstream empty(data->path() + "/empty.otf", std::ios::binary);
    empty << "not a font";
  }
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    int id = 0;
    if (std::string(c.call) == "loadFont") {
      id = renderer->loadFont(c.name.c_str(), 18);
    } else {
      id = renderer->loadFontFromMem(c.name.c_str(), c.name == "null" ? nullptr : garbage,
                                     sizeof(garbage), 18);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(id, -1) << c.name;
    EXPECT_EQ(out.rfind("ERROR::FREETYPE: Failed to load font\nKIVO TEXT error: " +
                            std::string(c.call) + ": cannot read " + KIVO::printable(c.name) + ": ",
                        0),
              0u)
        << out;
    EXPECT_EQ(lineCount(out), 2) << out;
    if (c.reason != nullptr) {
      EXPECT_NE(out.find(c.reason), std::string::npos) << out;
    }
    EXPECT_EQ(out.find("unknown error"), std::string::npos) << out;
    EXPECT_NE(out.find("(error "), std::string::npos) << out;
  }
  EXPECT_EQ(text().getFont(1).atlas, nullptr) << "no failed font was kept";
}

TEST_F(GLTextRendererTest, AFontIsFoundThroughTheFileSystemFirstThenOnDisk) {
  ASSERT_TRUE(data->writeFile("fonts/hermit.otf", hermitBytes()));
  // A virtual path, with and without the leading slash, as a picture's.
  const int virtual_id = renderer->loadFont("/data/fonts/hermit.otf", 26);
  ASSERT_EQ(virtual_id, 1);
  EXPECT_GT(renderer->loadFont("data/fonts/hermit.otf", 27), 1);
  EXPECT_EQ(renderer->loadFont("/data/fonts/hermit.otf", 26), virtual_id) << "loaded once";
  EXPECT_EQ(renderer->loadFont("/data/fonts/missing.otf", 26), -1);

  // Drawn after the file's bytes are gone: the atlas holds all it needs.
  renderer->setFont(virtual_id);
  renderer->preRender();
  renderer->renderText("H", 20, 60, KIVO::Colour(1, 1, 1));
  renderer->postRender();
  const Frame::Box box = Frame::grab().litBox(BLACK, 40);
  ASSERT_FALSE(box.empty());
  EXPECT_NEAR(box.bottom + 1, 60, 1);
  EXPECT_GT(box.bottom - box.top + 1, 14) << "drawn at 26 pixels, larger than the built-in 18";
  renderer->setFont(0);

  // Where a path names a file in both places, the virtual one is taken: here
  // it is not a font, while the file on disk under the same relative path is.
  char previous[4096] = {};
  ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
  kivotest::TempDataFolder disk;
  ASSERT_TRUE(disk.writeFile("data/both.otf", hermitBytes()));
  ASSERT_TRUE(data->writeFile("both.otf", "not a font"));
  ASSERT_EQ(chdir(disk.path().c_str()), 0);
  testing::internal::CaptureStdout();
  const int both = renderer->loadFont("data/both.otf", 18);
  const std::string out = testing::internal::GetCapturedStdout();
  const int disk_only = renderer->loadFont((disk.path() + "/data/both.otf").c_str(), 18);
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(both, -1);
  EXPECT_NE(out.find("cannot read data/both.otf: "), std::string::npos) << out;
  EXPECT_EQ(out.find("cannot open resource"), std::string::npos) << "it was found: " << out;
  EXPECT_GE(disk_only, 0) << "a real path keeps working";
}

TEST_F(GLTextRendererTest, TheRecordingRendererMeasuresAsTheRealOneDraws) {
  kivotest::TestRenderer recording;
  EXPECT_EQ(recording.getActiveFont().line_height, renderer->getActiveFont().line_height);
  EXPECT_EQ(recording.getActiveFont().ascent, renderer->getActiveFont().ascent);
  EXPECT_GT(recording.getActiveFont().ascent, 0);
  std::string every_byte;
  for (int c = 1; c < 256; ++c) {
    every_byte.push_back(static_cast<char>(c));
  }
  for (const std::string& str :
       {std::string("Score: 120"), std::string("A\nBC\n\xC3\xA9"), every_byte, std::string()}) {
    for (const float scale : {1.0f, 1.5f}) {
      const KIVO::TextSize real = renderer->measureText(str, scale);
      const KIVO::TextSize recorded = recording.measureText(str, scale);
      EXPECT_EQ(recorded.width, real.width) << str;
      EXPECT_EQ(recorded.height, real.height) << str;
      EXPECT_EQ(recorded.baseline, real.baseline) << str;
    }
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(recording.measureText("A", 1.0f, 5).width, 0.0f);
  EXPECT_EQ(recording.measureText("A", -2.0f).width, 0.0f);
  EXPECT_EQ(lineCount(testing::internal::GetCapturedStdout()), 2);
  recording.renderText("half", 1, 2, 1.0f, KIVO::Colour(1, 1, 1), 3.0f, 0.5f);
  ASSERT_EQ(recording.texts().size(), 1u);
  EXPECT_EQ(recording.texts()[0].opacity, 0.5f);
  EXPECT_EQ(recording.texts()[0].z_order, 3.0f);
}

} // namespace
} // namespace kivotest
