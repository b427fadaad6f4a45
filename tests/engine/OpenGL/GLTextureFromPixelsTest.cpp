#include <GL/glew.h>

#include <string>
#include <vector>

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/GLTextureCache.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

using KIVO::GLTextureCache;

std::vector<unsigned char> pixelsOf(int width, int height, Rgba colour) {
  std::vector<unsigned char> pixels;
  for (int i = 0; i < width * height; ++i) {
    pixels.insert(pixels.end(), colour.begin(), colour.end());
  }
  return pixels;
}

class GLTextureFromPixelsTest : public GLRenderTest {
protected:
  Frame drawAt(KIVO::Sprite& sprite, float x, float y) {
    renderer->preRender();
    sprite.xPos(x);
    sprite.yPos(y);
    renderer->renderSprite(sprite);
    renderer->postRender();
    return Frame::grab();
  }
};

TEST_F(GLTextureFromPixelsTest, ASpriteLoadsTheNameAndSeesARegionUpdated) {
  const std::vector<unsigned char> red = pixelsOf(6, 4, RED);
  ASSERT_TRUE(renderer->createTexture("generated/bricks", red.data(), 6, 4));
  auto sprite = renderer->createUniqueSprite();
  ASSERT_TRUE(sprite->loadTexture("generated/bricks"));
  EXPECT_EQ(sprite->width(), 6.0f);
  EXPECT_EQ(sprite->height(), 4.0f);
  // Other spellings of the name are the same texture.
  auto other = renderer->createUniqueSprite();
  ASSERT_TRUE(other->loadTexture("/generated//bricks"));
  EXPECT_EQ(other->getTexture(), sprite->getTexture());

  Frame frame = drawAt(*sprite, 10.0f, 20.0f);
  EXPECT_EQ(frame.countColour(RED), 24);
  const Frame::Box box = frame.litBox(BLACK);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 20);
  EXPECT_EQ(box.right, 15);
  EXPECT_EQ(box.bottom, 23);

  // A 2 x 3 region at (3, 1) becomes green; the rest stays red.
  const std::vector<unsigned char> green = pixelsOf(2, 3, GREEN);
  ASSERT_TRUE(renderer->updateTexture("generated/bricks", 3, 1, 2, 3, green.data()));
  frame = drawAt(*sprite, 10.0f, 20.0f);
  EXPECT_EQ(frame.countColour(GREEN), 6);
  EXPECT_EQ(frame.countColour(RED), 18);
  EXPECT_TRUE(near(frame.at(13, 21), GREEN)) << str(frame.at(13, 21));
  EXPECT_TRUE(near(frame.at(14, 23), GREEN)) << str(frame.at(14, 23));
  EXPECT_TRUE(near(frame.at(13, 20), RED)) << str(frame.at(13, 20));
  EXPECT_TRUE(near(frame.at(15, 21), RED)) << str(frame.at(15, 21));

  // Created again: re-filled in place, so the sprite's pointer stays good.
  const KIVO::Texture2D* before = sprite->getTexture();
  const std::vector<unsigned char> blue = pixelsOf(3, 3, BLUE);
  ASSERT_TRUE(renderer->createTexture("generated/bricks", blue.data(),
                                      static_cast<long long>(blue.size()), 3, 3));
  ASSERT_TRUE(sprite->loadTexture("generated/bricks"));
  EXPECT_EQ(sprite->getTexture(), before);
  EXPECT_EQ(sprite->width(), 3.0f);
  EXPECT_EQ(drawAt(*sprite, 0.0f, 0.0f).countColour(BLUE), 9);
}

TEST_F(GLTextureFromPixelsTest, CreateRefusesWhatItCannotHoldAndAllocatesNothing) {
  const std::vector<unsigned char> pixels = pixelsOf(4, 4, RED);
  const unsigned char* data = pixels.data();
  const int max = GLTextureCache::maxSide();
  const long long enough = 1LL << 40; // claimed, never read: the size is refused first
  struct Case {
    const char* name;
    const unsigned char* rgba;
    long long bytes;
    int width;
    int height;
    std::string reason;
  } cases[] = {
      {"empty", nullptr, 64, 4, 4, "no pixels"},
      {"", data, 64, 4, 4, "no name"},
      {"/", data, 64, 4, 4, "no name"},
      {"zero", data, 64, 0, 4, "size 0 x 4 outside 1.." + std::to_string(max) + " a side"},
      {"negative", data, 64, 4, -4, "size 4 x -4 outside 1.." + std::to_string(max) + " a side"},
      {"huge", data, enough, max + 1, 1,
       "size " + std::to_string(max + 1) + " x 1 outside 1.." + std::to_string(max) + " a side"},
      {"short\n", data, 63, 4, 4, "63 bytes, 4 x 4 RGBA needs 64"},
      {"nothing", data, 0, 4, 4, "0 bytes, 4 x 4 RGBA needs 64"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(renderer->createTexture(c.name, c.rgba, c.bytes, c.width, c.height)) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "KIVO TEXTURES error: createTexture: refused for " + KIVO::printable(c.name) + ": " +
                  c.reason + "\n");
    EXPECT_EQ(GLTextureCache::getInstance().size(), 0u) << c.name;
  }
  // The four-argument form takes width x height x 4 as the buffer's length.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(renderer->createTexture("zero", data, 0, 0));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("size 0 x 0"), std::string::npos);
  EXPECT_TRUE(renderer->createTexture("fits", data, 4, 4));
  EXPECT_EQ(GLTextureCache::getInstance().size(), 1u);
}

TEST_F(GLTextureFromPixelsTest, UpdateRefusesUnknownNamesAndRegionsOutside) {
  const std::vector<unsigned char> pixels = pixelsOf(4, 4, RED);
  ASSERT_TRUE(renderer->createTexture("map", pixels.data(), 4, 4));
  const std::string rgb_file = addPicture("rgb.png", Picture::filled(4, 4, BLUE, 3));
  auto rgb = renderer->createUniqueSprite();
  ASSERT_TRUE(rgb->loadTexture(rgb_file));
  const unsigned char* data = pixels.data();
  struct Case {
    std::string name;
    int x, y, width, height;
    const unsigned char* rgba;
    std::string reason;
  } cases[] = {
      {"unknown", 0, 0, 1, 1, data, "no such texture"},
      {rgb_file, 0, 0, 1, 1, data, "not an RGBA texture"},
      {"map", 0, 0, 1, 1, nullptr, "no pixels"},
      {"map", 3, 0, 2, 1, data, "region (3, 0, 2 x 1) outside the 4 x 4 texture"},
      {"map", 0, 4, 1, 1, data, "region (0, 4, 1 x 1) outside the 4 x 4 texture"},
      {"map", -1, 0, 1, 1, data, "region (-1, 0, 1 x 1) outside the 4 x 4 texture"},
      {"map", 0, 0, 0, 1, data, "region (0, 0, 0 x 1) outside the 4 x 4 texture"},
      {"map", 0, 0, 2147483647, 1, data, "region (0, 0, 2147483647 x 1) outside the 4 x 4 texture"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(renderer->updateTexture(c.name, c.x, c.y, c.width, c.height, c.rgba)) << c.reason;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "KIVO TEXTURES error: updateTexture: refused for " + KIVO::printable(c.name) + ": " +
                  c.reason + "\n");
  }
  EXPECT_TRUE(renderer->updateTexture("map", 0, 0, 4, 4, data)) << "the whole texture is a region";
}

TEST_F(GLTextureFromPixelsTest, CachedTexturesCarryNoUnusedMipmaps) {
  auto sprite = spriteOf("plain.png", Picture::filled(8, 8, RED));
  const auto* texture = static_cast<const KIVO::GLTexture*>(sprite->getTexture());
  const std::vector<unsigned char> pixels = pixelsOf(8, 8, RED);
  ASSERT_TRUE(renderer->createTexture("made", pixels.data(), 8, 8));
  auto made = renderer->createUniqueSprite();
  ASSERT_TRUE(made->loadTexture("made"));
  for (const auto* t : {texture, static_cast<const KIVO::GLTexture*>(made->getTexture())}) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, t->id);
    GLint min = 0;
    GLint level_one = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level_one);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    EXPECT_EQ(min, GL_LINEAR);
    EXPECT_EQ(level_one, 0) << "a mipmap level was built";
  }
}

} // namespace
} // namespace kivotest
