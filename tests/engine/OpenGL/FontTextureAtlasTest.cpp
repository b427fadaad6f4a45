#include "Engine/OpenGL/FontTextureAtlas.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Text/FontFace.h"
#include "Engine/Text/FontLibrary.h"
#include "GLTestHarness.h"
#include "engine/Text/BitmapFont.h"
#include "support/BuiltInFont.h"

namespace kivotest {
namespace {

// The built-in font's face, beside the renderer's context.
class FontTextureAtlasTest : public GLRenderTest {
protected:
  void SetUp() override {
    GLRenderTest::SetUp();
    ASSERT_TRUE(
        face.openMemory(library, KIVO::Hermit_medium_otf, KIVO::Hermit_medium_otf_len, "default"));
  }
  void TearDown() override {
    face.close();
    GLRenderTest::TearDown();
  }

  // The atlas texture's texels, a row of getWidth() bytes after another.
  static std::vector<unsigned char> texels(const KIVO::FontTextureAtlas& atlas) {
    std::vector<unsigned char> out(static_cast<size_t>(atlas.getWidth()) * atlas.getHeight());
    GLint bound = 0;
    GLint alignment = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glBindTexture(GL_TEXTURE_2D, atlas.getTextureID());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return out;
  }

  // The texels of glyph `c`'s rectangle, a row of its width after another.
  static std::vector<unsigned char> glyphTexels(const KIVO::FontTextureAtlas& atlas, char c) {
    const std::vector<unsigned char> all = texels(atlas);
    const KIVO::Character& ch = atlas.getCharacter(c);
    const size_t x0 = static_cast<size_t>(ch.UV[0] * atlas.getWidth() + 0.5);
    const size_t y0 = static_cast<size_t>(ch.UV[1] * atlas.getHeight() + 0.5);
    std::vector<unsigned char> out;
    for (int y = 0; y < ch.Size[1]; ++y) {
      const unsigned char* row = &all[(y0 + static_cast<size_t>(y)) * atlas.getWidth() + x0];
      out.insert(out.end(), row, row + ch.Size[0]);
    }
    return out;
  }

  KIVO::FontLibrary library; // before the face, which goes first
  KIVO::FontFace face;
};

// Swaps glActiveTexture for one that asks for a texture unit no driver has,
// so that the atlas's own call leaves a real GL error behind.
PFNGLACTIVETEXTUREPROC real_active_texture = nullptr;
void GLAPIENTRY activeTextureOutOfRange(GLenum) {
  real_active_texture(GL_TEXTURE0 + 100000);
}

class BrokenActiveTexture {
public:
  BrokenActiveTexture() {
    real_active_texture = __glewActiveTexture;
    __glewActiveTexture = activeTextureOutOfRange;
  }
  ~BrokenActiveTexture() { __glewActiveTexture = real_active_texture; }
  BrokenActiveTexture(const BrokenActiveTexture&) = delete;
  BrokenActiveTexture& operator=(const BrokenActiveTexture&) = delete;
};

TEST_F(FontTextureAtlasTest, BuildsAtASensibleSize) {
  KIVO::FontTextureAtlas atlas;
  ASSERT_TRUE(atlas.init(face, 18));
  EXPECT_NE(atlas.getTextureID(), 0u);
  EXPECT_GT(atlas.getCharacter('M').Size[0], 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Every entry is the glyph the face renders at that size, and its texels
// are the face's own raster of it.
TEST_F(FontTextureAtlasTest, HoldsTheGlyphsTheFaceRenders) {
  KIVO::FontTextureAtlas atlas;
  ASSERT_TRUE(atlas.init(face, 18));
  EXPECT_EQ(face.pixelSize(), 18);
  for (char32_t code = 32; code < 128; ++code) {
    KIVO::GlyphMetrics glyph;
    ASSERT_TRUE(face.glyphMetrics(code, glyph)) << static_cast<int>(code);
    const KIVO::Character& ch = atlas.getCharacter(static_cast<int>(code));
    EXPECT_EQ(ch.Size[0], glyph.width) << static_cast<int>(code);
    EXPECT_EQ(ch.Size[1], glyph.rows) << static_cast<int>(code);
    EXPECT_EQ(ch.Bearing[0], glyph.left) << static_cast<int>(code);
    EXPECT_EQ(ch.Bearing[1], glyph.top) << static_cast<int>(code);
    EXPECT_EQ(ch.Advance[0], glyph.advance_x) << static_cast<int>(code);
    EXPECT_EQ(ch.Advance[1], glyph.advance_y) << static_cast<int>(code);
  }
  for (const char c : {'A', 'g', '@'}) {
    KIVO::GlyphMetrics glyph;
    std::vector<unsigned char> raster(4096);
    ASSERT_TRUE(face.rasterise(static_cast<char32_t>(c), glyph, raster.data(), raster.size()));
    raster.resize(static_cast<size_t>(glyph.width) * glyph.rows);
    EXPECT_EQ(glyphTexels(atlas, c), raster) << c;
  }
}

// A bitmap font stores a pixel a bit: its glyphs reach the atlas as full
// coverage where a bit is set and none elsewhere.
TEST_F(FontTextureAtlasTest, ABitmapFontsGlyphsArriveAsFullCoverage) {
  const std::string font = kivotest::bitmapFont();
  KIVO::FontFace bitmap;
  ASSERT_TRUE(bitmap.openMemory(library, reinterpret_cast<const unsigned char*>(font.data()),
                                font.size(), "bitmap"));
  KIVO::FontTextureAtlas atlas;
  ASSERT_TRUE(atlas.init(bitmap, kivotest::BITMAP_FONT_SIZE));
  const KIVO::Character& a = atlas.getCharacter('A');
  ASSERT_EQ(a.Size[0], 10);
  ASSERT_EQ(a.Size[1], 3);
  std::vector<unsigned char> expected;
  for (const char* row : kivotest::BITMAP_FONT_A) {
    for (const char* p = row; *p != '\0'; ++p) {
      expected.push_back(*p == '#' ? 255 : 0);
    }
  }
  EXPECT_EQ(glyphTexels(atlas, 'A'), expected);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// An atlas taller than the driver's largest texture gets no storage: the
// call fails and says which GL error stopped it, in every build.
TEST_F(FontTextureAtlasTest, ATextureTheDriverRefusesFailsTheCall) {
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  ASSERT_GT(max_size, 0);
  KIVO::FontTextureAtlas atlas;
  testing::internal::CaptureStdout();
  // Glyphs this large take a row each; ninety rows outgrow any limit.
  const bool built = atlas.init(face, max_size / 16);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_GT(atlas.getHeight(), static_cast<unsigned int>(max_size))
      << "the atlas must outgrow the driver's limit for this check";
  EXPECT_FALSE(built);
  EXPECT_NE(out.find("KIVO GL error: "), std::string::npos) << out;
  EXPECT_NE(out.find(": GL_INVALID_VALUE (0x501) at "), std::string::npos) << out;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the error was drained";
}

TEST_F(FontTextureAtlasTest, AGLErrorInTheAtlasFailsTheCallButAnOlderOneDoesNot) {
  {
    BrokenActiveTexture broken;
    KIVO::FontTextureAtlas atlas;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(atlas.init(face, 18));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("KIVO GL error: "), std::string::npos) << out;
    EXPECT_NE(out.find(": GL_INVALID_ENUM (0x500) at "), std::string::npos) << out;
    EXPECT_NE(out.find("glActiveTexture"), std::string::npos) << out;
  }
  // An error some earlier call left is reported, but not taken for the atlas's.
  glBindTexture(GL_TEXTURE_2D, 0xFFFFFFu);
  KIVO::FontTextureAtlas atlas;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(atlas.init(face, 18));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("before building a font atlas"), std::string::npos) << out;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace kivotest
