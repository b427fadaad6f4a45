#include <GL/glew.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/FileIO.h"
#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/GLTextureCache.h"
#include "GLTestHarness.h"
#include "support/HostileFiles.h"

namespace kivo_gl_test {
namespace {

using KIVO::GLTexture;
using KIVO::GLTextureCache;

class GLTextureCacheTest : public GLRenderTest {
 protected:
  GLTextureCache& cache() { return GLTextureCache::getInstance(); }
};

TEST_F(GLTextureCacheTest, SamePathDecodesOnce) {
  const std::string path = addPicture("once.png", Picture::filled(6, 3, RED));
  GLTexture* first = cache().load(path, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getWidth(), 6u);
  EXPECT_EQ(first->getHeight(), 3u);
  EXPECT_NE(first->id, 0u);
  // Replace the file: a second decode would see the new size.
  addPicture("once.png", Picture::filled(9, 9, GREEN));
  GLTexture* second = cache().load(path, true);
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->getWidth(), 6u);
  // Another spelling of the same file is another entry.
  GLTexture* other = cache().load("data//once.png", true);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_EQ(other->getWidth(), 9u);
}

TEST_F(GLTextureCacheTest, FailedPathIsLoggedAndTriedAgain) {
  const std::string path = "/data/later.png";
  testing::internal::CaptureStdout();
  EXPECT_EQ(cache().load(path, true), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR::TEXTURECACHE:Failed to load /data/later.png\n");
  addPicture("later.png", Picture::filled(2, 2, BLUE));
  GLTexture* now = cache().load(path, true);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->getWidth(), 2u);
}

// Sizes come from the picture's header: one wider or taller than the limit
// is refused before a pixel is decoded, so it costs no memory.
TEST_F(GLTextureCacheTest, PicturesOverTheSideLimitAreRefusedBeforeDecoding) {
  struct Case {
    uint32_t width;
    uint32_t height;
    bool loads;
  };
  const Case cases[] = {
      {8192, 1, true}, {1, 8192, true}, {8193, 1, false}, {1, 8193, false}, {16384, 16384, false}};
  const uint64_t peak_before = kivotest::peakResidentBytes();
  for (const Case& c : cases) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string name = "side" + size + ".png";
    ASSERT_TRUE(data->writeFile(name, kivotest::blackPng(c.width, c.height)));
    testing::internal::CaptureStdout();
    GLTexture* texture = cache().load("/data/" + name, true);
    const std::string log = testing::internal::GetCapturedStdout();
    if (c.loads) {
      ASSERT_NE(texture, nullptr) << size;
      EXPECT_EQ(texture->getWidth(), c.width);
      EXPECT_EQ(texture->getHeight(), c.height);
    } else {
      EXPECT_EQ(texture, nullptr) << size;
      EXPECT_EQ(log, "TEXTURECACHE: refusing /data/" + name + ": " + size +
                         " is larger than 8192 pixels on a side\n"
                         "ERROR::TEXTURECACHE:Failed to load /data/" +
                         name + "\n");
    }
  }
  // Decoding the 16384 x 16384 picture alone would have taken over 512 MiB.
  EXPECT_LT(kivotest::peakResidentBytes() - peak_before, uint64_t{200} << 20);
}

TEST_F(GLTextureCacheTest, OversizedFilesOnTheSystemPathAreRefusedUnread) {
  const std::filesystem::path file = std::filesystem::path(data->path()) / "huge.png";
  { std::ofstream create(file); }
  std::filesystem::resize_file(file, KIVO::FILEIO::File::READ_LIMIT + 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(cache().load(file.string(), false), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "TEXTURECACHE: refusing " + file.string() + ": " +
                std::to_string(KIVO::FILEIO::File::READ_LIMIT + 1) + " bytes, more than the " +
                std::to_string(KIVO::FILEIO::File::READ_LIMIT) + " allowed\n" +
                "ERROR::TEXTURECACHE:Failed to load " + file.string() + "\n");
}

TEST_F(GLTextureCacheTest, BadImagesFailWithTheLogLine) {
  ASSERT_TRUE(data->writeFile("empty.png", ""));
  ASSERT_TRUE(data->writeFile("text.png", "this is not a picture"));
  std::string truncated = Picture::filled(32, 32, RED).png();
  truncated.resize(truncated.size() / 2);
  ASSERT_TRUE(data->writeFile("truncated.png", truncated));
  std::string corrupt = Picture::filled(16, 16, RED).png();
  for (size_t i = 40; i < corrupt.size(); i += 3) {
    corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
  }
  ASSERT_TRUE(data->writeFile("corrupt.png", corrupt));

  for (const char* name : {"empty.png", "text.png", "truncated.png", "corrupt.png", "missing.png"}) {
    const std::string path = std::string("/data/") + name;
    auto sprite = renderer->createUniqueSprite();
    sprite->width(5.0f);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(sprite->loadTexture(path)) << name;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "ERROR::TEXTURECACHE:Failed to load " + path + "\n") << name;
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->width(), 5.0f) << "size unchanged";
  }
}

TEST_F(GLTextureCacheTest, ReadsFromTheOperatingSystemPathWhenAsked) {
  addPicture("direct.png", Picture::filled(5, 4, GREEN, 3));
  GLTexture* texture = cache().load(data->path() + "/direct.png", false);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getFormat(), KIVO::Texture2D::RGB);
  EXPECT_EQ(texture->getWidth(), 5u);
}

TEST_F(GLTextureCacheTest, ChannelCountBecomesTheFormat) {
  const struct {
    int channels;
    KIVO::Texture2D::Format format;
  } cases[] = {{1, KIVO::Texture2D::MONOCHROME},
               {2, KIVO::Texture2D::MONOCHROME_ALPHA},
               {3, KIVO::Texture2D::RGB},
               {4, KIVO::Texture2D::RGBA}};
  for (const auto& c : cases) {
    // Odd widths check that rows are read tightly packed.
    const std::string path = addPicture("c" + std::to_string(c.channels) + ".png",
                                        Picture::filled(7, 3, WHITE, c.channels));
    GLTexture* texture = cache().load(path, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getFormat(), c.format);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLTextureCacheTest, LoadingKeepsTheSourceOriginAndTakesThePictureSize) {
  const std::string path = addPicture("size.png", Picture::filled(12, 5, WHITE));
  auto sprite = renderer->createUniqueSprite();
  sprite->srcRect()[0] = 3.0f;
  sprite->srcRect()[1] = 2.0f;
  sprite->width(100.0f);
  ASSERT_TRUE(sprite->loadTexture(path));
  EXPECT_EQ(sprite->width(), 12.0f);
  EXPECT_EQ(sprite->height(), 5.0f);
  const float* src = sprite->srcRect();
  EXPECT_EQ(src[0], 3.0f);
  EXPECT_EQ(src[1], 2.0f);
  EXPECT_EQ(src[2], 12.0f);
  EXPECT_EQ(src[3], 5.0f);
  // Copies share the texture.
  const KIVO::GLSprite copy = static_cast<KIVO::GLSprite&>(*sprite);
  EXPECT_EQ(copy.getTexture(), sprite->getTexture());
}

TEST_F(GLTextureCacheTest, ResetDeletesTheTexturesWhileTheContextLives) {
  GLTexture* texture = cache().load(addPicture("r.png", Picture::filled(2, 2, RED)), true);
  ASSERT_NE(texture, nullptr);
  const GLuint name = texture->id;
  EXPECT_TRUE(glIsTexture(name));
  EXPECT_GE(cache().size(), 1u);
  cache().reset();
  EXPECT_EQ(cache().size(), 0u);
  EXPECT_FALSE(glIsTexture(name));
}

TEST_F(GLTextureCacheTest, TextureMovesHandOverTheName) {
  GLTexture first(4, 4);
  std::vector<uint8_t> pixels(4 * 4 * 4, 200);
  first.setData(pixels.data());
  const GLuint name = first.id;
  ASSERT_NE(name, 0u);
  first.setData(pixels.data());
  EXPECT_EQ(first.id, name) << "a second upload re-uses the GL texture";
  EXPECT_EQ(first.getFormat(), KIVO::Texture2D::RGBA);
  EXPECT_EQ(first.getData(), nullptr);
  GLTexture second(std::move(first));
  EXPECT_EQ(first.id, 0u);
  EXPECT_EQ(second.id, name);
  GLTexture third(1, 1);
  third = std::move(second);
  EXPECT_EQ(second.id, 0u);
  EXPECT_EQ(third.id, name);
  EXPECT_EQ(third.getWidth(), 4u);
  EXPECT_FALSE(third.unload());
  EXPECT_FALSE(glIsTexture(name));
}

} // namespace
} // namespace kivo_gl_test
