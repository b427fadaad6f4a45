#include "Engine/OpenGL/FontTextureAtlas.h"

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>

#include "GLTestHarness.h"

namespace KIVO {
extern const unsigned char Hermit_medium_otf[];
extern const unsigned int Hermit_medium_otf_len;
} // namespace KIVO

namespace kivotest {
namespace {

// The built-in font opened with FreeType, beside the renderer's context.
class FontTextureAtlasTest : public GLRenderTest {
protected:
  void SetUp() override {
    GLRenderTest::SetUp();
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Memory_Face(library, KIVO::Hermit_medium_otf,
                                 static_cast<FT_Long>(KIVO::Hermit_medium_otf_len), 0, &face),
              0);
  }
  void TearDown() override {
    if (face != nullptr) {
      FT_Done_Face(face);
    }
    if (library != nullptr) {
      FT_Done_FreeType(library);
    }
    GLRenderTest::TearDown();
  }

  FT_Library library = nullptr;
  FT_Face face = nullptr;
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
