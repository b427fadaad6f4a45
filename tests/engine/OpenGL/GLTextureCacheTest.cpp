#include <string>
#include <utility>
#include <vector>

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

namespace kivotest {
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
  // Other spellings of the same virtual path are the same entry, not a second decode.
  for (const char* spelling :
       {"data/once.png", "data//once.png", "/data/./once.png", "//data///once.png"}) {
    EXPECT_EQ(cache().load(spelling, true), first) << spelling;
  }
  EXPECT_EQ(cache().size(), 1u);
}

TEST_F(GLTextureCacheTest, KeysAreNormalisedPaths) {
  const struct {
    const char* path;
    bool virtual_path;
    const char* key;
  } cases[] = {{"data/x.png", true, "data/x.png"},
               {"/data/x.png", true, "data/x.png"},
               {"data//x.png", true, "data/x.png"},
               {"./data/./x.png", true, "data/x.png"},
               {"data/x.png/", true, "data/x.png"},
               {"/tmp//x.png", false, "/tmp/x.png"},
               {"tmp/x.png", false, "tmp/x.png"},
               {"", true, ""},
               {"/", true, ""},
               {"data/../x.png", true, "data/../x.png"}};
  for (const auto& c : cases) {
    EXPECT_EQ(GLTextureCache::normalisedPath(c.path, c.virtual_path), c.key) << c.path;
  }
}

TEST_F(GLTextureCacheTest, FailedPathIsLoggedAndTriedAgain) {
  const std::string path = "/data/later.png";
  testing::internal::CaptureStdout();
  EXPECT_EQ(cache().load(path, true), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR::TEXTURECACHE:Failed to load /data/later.png\n");
  addPicture("later.png", Picture::filled(2, 2, BLUE));
  // The earlier failure must not be kept as an entry, or a file that appears later could never be
  // loaded.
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
      EXPECT_EQ(log, "KIVO TEXTURES error: load: refusing /data/" + name + ": " + size +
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
            "KIVO TEXTURES error: load: refusing " + file.string() + ": " +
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

  for (const char* name :
       {"empty.png", "text.png", "truncated.png", "corrupt.png", "missing.png"}) {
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
  // The path comes from the folder's real location on disk, so the virtual file system is not
  // involved.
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
  // Seven pixels take 7, 14, 21 or 28 bytes a row. Only the last is a multiple of 4, GL's default
  // row alignment, so with that default the others would be read askew.
  for (const auto& c : cases) {
    // Odd widths check that rows are read tightly packed.
    const std::string path = addPicture("c" + std::to_string(c.channels) + ".png",
                                        Picture::filled(7, 3, WHITE, c.channels));
    GLTexture* texture = cache().load(path, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getFormat(), c.format);
  }
  // GL records errors silently, so a format or upload it rejected would show only here.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLTextureCacheTest, LoadingKeepsTheSourceOriginAndTakesThePictureSize) {
  const std::string path = addPicture("size.png", Picture::filled(12, 5, WHITE));
  auto sprite = renderer->createUniqueSprite();
  // The source rectangle is x, y, width, height. Loading must replace the last two and leave the
  // origin chosen by the caller.
  sprite->srcRect()[0] = 3.0f;
  sprite->srcRect()[1] = 2.0f;
  // A width unlike the picture's shows that loading overwrites it.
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
  // The GL name is copied out now because the texture object is not to be used once reset() has
  // dropped it.
  const GLuint name = texture->id;
  // glIsTexture() needs a current context, and is true only for a name that has been bound and not
  // yet deleted.
  EXPECT_TRUE(glIsTexture(name));
  EXPECT_GE(cache().size(), 1u);
  cache().reset();
  EXPECT_EQ(cache().size(), 0u);
  EXPECT_FALSE(glIsTexture(name));
}

TEST_F(GLTextureCacheTest, TextureMovesHandOverTheName) {
  GLTexture first(4, 4);
  // 4 x 4 pixels at 4 bytes each, 64 bytes, which fits the RGBA format expected below.
  std::vector<uint8_t> pixels(4 * 4 * 4, 200);
  first.setData(pixels.data());
  const GLuint name = first.id;
  ASSERT_NE(name, 0u);
  first.setData(pixels.data());
  EXPECT_EQ(first.id, name) << "a second upload re-uses the GL texture";
  EXPECT_EQ(first.getFormat(), KIVO::Texture2D::RGBA);
  // No pixel pointer is held after the upload; the picture then lives in GL alone.
  EXPECT_EQ(first.getData(), nullptr);
  GLTexture second(std::move(first));
  // The source must give up the name. If both objects kept it, destroying one would delete the
  // texture the other still uses.
  EXPECT_EQ(first.id, 0u);
  EXPECT_EQ(second.id, name);
  GLTexture third(1, 1);
  // third has never uploaded anything, so its own id is not at issue; it takes over both the name
  // and the size.
  third = std::move(second);
  EXPECT_EQ(second.id, 0u);
  EXPECT_EQ(third.id, name);
  EXPECT_EQ(third.getWidth(), 4u);
  // False is the expected result here although the texture really is deleted, as the next check
  // shows.
  EXPECT_FALSE(third.unload());
  EXPECT_FALSE(glIsTexture(name));
}

// Scaled 2x, a 2 x 2 checkerboard covers 4 x 4 pixels. Sharp: every pixel
// is its texel's black or white. Blurred: the pixels between the texel
// centres are grey, the inner four about 62 % white.
enum class Look { SHARP, BLURRED };

::testing::AssertionResult checkerboardAt(const Frame& frame, int left, int top, Look look) {
  int greys = 0;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const Rgba pixel = frame.at(left + x, top + y);
      // Each texel covers a 2 x 2 block of pixels. Top-left and bottom-right are white, which is
      // where x and y fall in the same half.
      const Rgba texel = (x < 2) == (y < 2) ? WHITE : BLACK;
      // Grey means clearly away from both ends, so small rounding differences near black or white
      // do not count.
      const bool grey = !near(pixel, WHITE, 20) && !near(pixel, BLACK, 20);
      greys += grey ? 1 : 0;
      if (look == Look::SHARP && !near(pixel, texel)) {
        return ::testing::AssertionFailure()
               << "pixel " << x << "," << y << " is " << str(pixel) << ", not " << str(texel);
      }
    }
  }
  // With linear filtering this pixel's centre lies a quarter texel from its own texel's centre on
  // both axes. The weights are 0.75 and 0.25, so white comes to 0.75 x 0.75 + 0.25 x 0.25 = 0.625,
  // or about 159 of 255, well inside the accepted 120 to 200.
  const Rgba inner = frame.at(left + 1, top + 1);
  if (look == Look::BLURRED && (greys < 8 || inner[0] < 120 || inner[0] > 200)) {
    return ::testing::AssertionFailure()
           << greys << " grey pixels, inner pixel " << str(inner) << ": not blurred";
  }
  return ::testing::AssertionSuccess();
}

TEST_F(GLTextureCacheTest, FilterBlursOrSharpensAScaledCheckerboard) {
  using KIVO::TextureFilter;
  const Picture checkerboard = Picture::quadrants(2, 2, WHITE, BLACK, BLACK, WHITE);
  struct Case {
    const char* name;
    // Plain function pointers are enough because the lambdas capture nothing. This hook runs while
    // the cache is empty, so it sets what later loads take over; the other one changes a texture
    // that already exists.
    void (*before_load)(GLTextureCache&);
    void (*after_load)(GLTextureCache&, GLTexture&);
    Look look;
  };
  const Case cases[] = {
      {"default", [](GLTextureCache&) {}, [](GLTextureCache&, GLTexture&) {}, Look::BLURRED},
      {"texture nearest", [](GLTextureCache&) {},
       [](GLTextureCache&, GLTexture& t) { t.filter(TextureFilter::NEAREST); }, Look::SHARP},
      {"texture nearest, then linear", [](GLTextureCache&) {},
       [](GLTextureCache&, GLTexture& t) {
         t.filter(TextureFilter::NEAREST);
         t.filter(TextureFilter::LINEAR);
       },
       Look::BLURRED},
      {"cache nearest switches what it holds", [](GLTextureCache&) {},
       [](GLTextureCache& c, GLTexture&) { c.filter(TextureFilter::NEAREST); }, Look::SHARP},
      {"cache nearest, then loaded", [](GLTextureCache& c) { c.filter(TextureFilter::NEAREST); },
       [](GLTextureCache&, GLTexture&) {}, Look::SHARP},
      {"cache nearest, texture linear", [](GLTextureCache& c) { c.filter(TextureFilter::NEAREST); },
       [](GLTextureCache&, GLTexture& t) { t.filter(TextureFilter::LINEAR); }, Look::BLURRED},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Clears the filter that an earlier case may have left on the cache, along with its textures.
    cache().reset();
    c.before_load(cache());
    // A new file each time, so that each case loads its own texture.
    auto sprite = spriteOf("checker" + std::to_string(n++) + ".png", checkerboard);
    // The renderer hands out sprites by their general type, so the cast is needed to reach the GL
    // texture.
    GLTexture* texture = static_cast<KIVO::GLSprite&>(*sprite).texture;
    ASSERT_NE(texture, nullptr) << c.name;
    c.after_load(cache(), *texture);
    // Checks the stored setting first, so a failure tells a wrong setting from one that was not
    // carried through to drawing.
    EXPECT_EQ(texture->filter(),
              c.look == Look::SHARP ? TextureFilter::NEAREST : TextureFilter::LINEAR)
        << c.name;
    // Whole-pixel coordinates line the texels up with the pixel grid, which the 2 x 2 blocks in
    // checkerboardAt() depend on.
    sprite->xPos(10.0f);
    sprite->yPos(10.0f);
    sprite->scale(2.0f);
    renderer->preRender();
    renderer->renderSprite(*sprite);
    renderer->postRender();
    EXPECT_TRUE(checkerboardAt(Frame::grab(), 10, 10, c.look)) << c.name;
  }
  cache().reset();
  EXPECT_EQ(cache().filter(), TextureFilter::LINEAR) << "reset returns to the default";
}

TEST_F(GLTextureCacheTest, FilterReachesTheGLParameters) {
  using KIVO::TextureFilter;
  // GL reads these parameters from the bound texture. The earlier binding is put back, so that
  // looking does not disturb the bind state the tests compare.
  auto parameters = [](GLuint name) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, name);
    GLint min = 0;
    GLint mag = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return std::make_pair(min, mag);
  };
  std::vector<uint8_t> pixels(4 * 4 * 4, 200);
  GLTexture uploaded(4, 4);
  uploaded.setData(pixels.data());
  // Pixels uploaded through setData() here get a minifying filter that picks a mipmap level;
  // magnifying has no such levels.
  EXPECT_EQ(parameters(uploaded.id), std::make_pair(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR));
  uploaded.filter(TextureFilter::NEAREST);
  EXPECT_EQ(parameters(uploaded.id), std::make_pair(GL_NEAREST, GL_NEAREST));
  // Going back to linear must restore the mipmap filter and not settle for plain GL_LINEAR.
  uploaded.filter(TextureFilter::LINEAR);
  EXPECT_EQ(parameters(uploaded.id), std::make_pair(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR));

  // Chosen before the upload, kept through a move.
  GLTexture early(4, 4);
  // No GL texture exists yet, so the choice can only be stored in the object and has to be applied
  // by setData().
  early.filter(TextureFilter::NEAREST);
  EXPECT_EQ(early.id, 0u);
  early.setData(pixels.data());
  const GLTexture moved(std::move(early));
  EXPECT_EQ(moved.filter(), TextureFilter::NEAREST);
  EXPECT_EQ(parameters(moved.id), std::make_pair(GL_NEAREST, GL_NEAREST));

  GLTexture* loaded = cache().load(addPicture("p.png", Picture::filled(2, 2, RED)), true);
  ASSERT_NE(loaded, nullptr);
  // This small picture loaded through the cache minifies with plain GL_LINEAR, unlike the 4 x 4
  // upload above.
  EXPECT_EQ(parameters(loaded->id), std::make_pair(GL_LINEAR, GL_LINEAR));
  // The bind state the renderer keeps is left as it was.
  GLint bound_before = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_before);
  // Switching the cache's filter also changes textures it already holds. Changing the parameters
  // can mean binding each one, so the binding is compared before and after.
  cache().filter(TextureFilter::NEAREST);
  GLint bound_after = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_after);
  EXPECT_EQ(bound_after, bound_before);
  EXPECT_EQ(parameters(loaded->id), std::make_pair(GL_NEAREST, GL_NEAREST));
  cache().reset();
}

} // namespace
} // namespace kivotest
