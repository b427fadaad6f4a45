#include <cstring>
#include <fstream>
#include <stdexcept>

#include <GL/glew.h>

#include "Engine/OpenGL/GLTextRenderer.h"
#include "GLTestHarness.h"

namespace KIVO {
extern const unsigned char Hermit_medium_otf[];
extern const unsigned int Hermit_medium_otf_len;
} // namespace KIVO

namespace kivo_gl_test {
namespace {

using KIVO::GLTextRenderer;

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
    const int id = renderer->loadFontFromMem("truncated", KIVO::Hermit_medium_otf, cut, 18 + cut % 5);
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
  unsigned int texture = 0;
  unsigned int program = 0;
  KIVO::GLTextRenderer working(texture, program);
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
  EXPECT_FLOAT_EQ(v[8] - v[4], 2.0f * h.Size[0]);          // width
  EXPECT_FLOAT_EQ(v[5] - v[1], 2.0f * h.Size[1]);          // height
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

} // namespace
} // namespace kivo_gl_test
