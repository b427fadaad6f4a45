// Pictures packed into one atlas: drawn together in one call, each with its
// own colour at its own place, none reading its neighbour when scaled.
#include <string>
#include <vector>

#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/GLTextureCache.h"
#include "Engine/TextureAtlas.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

class GLTextureAtlasPackTest : public GLRenderTest {
protected:
  // Fifty 8 x 8 pictures, each of a colour of its own.
  static Rgba colourOf(int i) {
    return Rgba{static_cast<uint8_t>(40 + (i % 5) * 50),
                static_cast<uint8_t>(40 + (i / 5 % 5) * 50),
                static_cast<uint8_t>(i < 25 ? 60 : 200), 255};
  }
  std::vector<std::string> addFifty() {
    std::vector<std::string> paths;
    for (int i = 0; i < 50; ++i) {
      paths.push_back(
          addPicture("Props/p" + std::to_string(i) + ".png", Picture::filled(8, 8, colourOf(i))));
    }
    return paths;
  }
  static unsigned int textureOf(const KIVO::Sprite& sprite) {
    const auto* texture = static_cast<const KIVO::GLTexture*>(sprite.getTexture());
    return texture != nullptr ? texture->id : 0;
  }
};

TEST_F(GLTextureAtlasPackTest, FiftyPicturesDrawInOneCallEachWithItsColourAtItsPlace) {
  const std::vector<std::string> paths = addFifty();
  KIVO::TextureAtlas atlas;
  ASSERT_TRUE(atlas.pack(*renderer, "atlas/props", paths));
  ASSERT_EQ(atlas.regions().size(), 50u);
  EXPECT_NE(KIVO::GLTextureCache::getInstance().find("atlas/props"), nullptr);
  std::vector<std::unique_ptr<KIVO::Sprite>> sprites;
  for (int i = 0; i < 50; ++i) {
    sprites.push_back(renderer->createUniqueSprite());
    ASSERT_TRUE(atlas.show(*sprites.back(), paths[i]));
    EXPECT_EQ(sprites.back()->width(), 8.0f);
    EXPECT_EQ(sprites.back()->height(), 8.0f);
    // Ten a row, 16 pixels apart.
    sprites.back()->xPos(static_cast<float>(i % 10 * 16));
    sprites.back()->yPos(static_cast<float>(i / 10 * 16));
    EXPECT_EQ(textureOf(*sprites.back()), textureOf(*sprites.front())) << i;
  }
  for (KIVO::SpriteSortMode mode : {KIVO::DEFERRED, KIVO::TEXTURE}) {
    beginFrameWithSpriteProgram();
    renderer->setSpriteMode(mode);
    renderer->getBatch().resetDrawCount();
    for (const auto& sprite : sprites) {
      renderer->renderSprite(*sprite);
    }
    renderer->flush();
    EXPECT_EQ(renderer->drawCount(), 1u) << "mode " << mode;
    renderer->postRender();
    const Frame frame = Frame::grab();
    for (int i = 0; i < 50; ++i) {
      const int x = i % 10 * 16;
      const int y = i / 10 * 16;
      EXPECT_EQ(frame.countColour(colourOf(i), 3), 64) << "picture " << i << ", mode " << mode;
      EXPECT_TRUE(near(frame.at(x, y), colourOf(i))) << i << ": " << str(frame.at(x, y));
      EXPECT_TRUE(near(frame.at(x + 7, y + 7), colourOf(i)))
          << i << ": " << str(frame.at(x + 7, y + 7));
      EXPECT_TRUE(near(frame.at(x + 8, y + 8), BLACK)) << i << ": " << str(frame.at(x + 8, y + 8));
    }
  }
}

TEST_F(GLTextureAtlasPackTest, PaddingKeepsTheNeighboursColourOutOfAScaledPicture) {
  // Side by side on the page: the red one's right edge meets the green one.
  const std::string red = addPicture("Props/red.png", Picture::filled(4, 4, RED));
  const std::string green = addPicture("Props/green.png", Picture::filled(4, 4, GREEN));
  KIVO::TextureAtlas atlas;
  ASSERT_TRUE(atlas.pack(*renderer, "atlas/pair", {red, green}, 2));
  ASSERT_EQ(renderer->textureFilter(), KIVO::TextureFilter::LINEAR);
  for (const std::string& picture : {red, green}) {
    auto sprite = renderer->createUniqueSprite();
    ASSERT_TRUE(atlas.show(*sprite, picture));
    sprite->xPos(20.0f);
    sprite->yPos(10.0f);
    sprite->width(80.0f); // twenty times its size
    sprite->height(80.0f);
    renderer->preRender();
    renderer->renderSprite(*sprite);
    renderer->postRender();
    const Frame frame = Frame::grab();
    const Rgba own = picture == red ? RED : GREEN;
    // Every pixel of it its own colour, edges too: no neighbour, no gap.
    EXPECT_EQ(frame.countColour(own, 3), 80 * 80) << picture;
    const Frame::Box box = frame.litBox(BLACK);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 99);
    EXPECT_EQ(box.bottom, 89);
  }
}

TEST_F(GLTextureAtlasPackTest, APictureTooLargeForThePageKeepsItsOwnTexture) {
  const std::string small = addPicture("Props/small.png", Picture::filled(4, 4, BLUE));
  const std::string wide = addPicture("Props/wide.png", Picture::filled(2048, 2, YELLOW));
  KIVO::TextureAtlas atlas;
  ASSERT_TRUE(atlas.pack(*renderer, "atlas/mixed", {small, wide}));
  ASSERT_NE(atlas.region(wide), nullptr);
  EXPECT_EQ(atlas.region(wide)->texture, KIVO::GLTextureCache::normalisedPath(wide));
  EXPECT_EQ(atlas.region(small)->texture, "atlas/mixed");
  EXPECT_LE(atlas.pageWidth(), KIVO::TextureAtlas::MAX_PAGE_SIDE);

  auto packed = renderer->createUniqueSprite();
  auto own = renderer->createUniqueSprite();
  ASSERT_TRUE(atlas.show(*packed, small));
  ASSERT_TRUE(atlas.show(*own, wide));
  EXPECT_NE(textureOf(*own), textureOf(*packed));
  EXPECT_EQ(own->getTexture()->getWidth(), 2048);
  EXPECT_EQ(own->width(), 2048.0f);
  EXPECT_EQ(own->srcRect()[0], 0.0f);
  EXPECT_EQ(own->srcRect()[2], 2048.0f);

  own->xPos(-1000.0f); // its middle on screen
  own->yPos(50.0f);
  renderer->preRender();
  renderer->renderSprite(*own);
  renderer->postRender();
  EXPECT_EQ(Frame::grab().countColour(YELLOW, 3), WIDTH * 2);
}

TEST_F(GLTextureAtlasPackTest, RefusalsWriteOneLineAndRegisterNothing) {
  const std::string good = addPicture("Props/good.png", Picture::filled(4, 4, RED));
  ASSERT_TRUE(data->writeFile("Props/broken.png", "not a picture"));
  const struct {
    const char* label;
    std::string name;
    std::vector<std::string> pictures;
    int padding;
    const char* reason;
  } cases[] = {
      {"no name", "", {good}, 2, "no name"},
      {"no pictures", "atlas/none", {}, 2, "no pictures"},
      {"padding below", "atlas/low", {good}, -1, "padding -1 outside 0..16"},
      {"padding above", "atlas/high", {good}, 17, "padding 17 outside 0..16"},
      {"missing picture", "atlas/missing", {good, "/data/Props/absent.png"}, 2, "absent.png"},
      {"broken picture", "atlas/broken", {good, "/data/Props/broken.png"}, 2, "broken.png"},
  };
  for (const auto& c : cases) {
    KIVO::TextureAtlas atlas;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(atlas.pack(*renderer, c.name, c.pictures, c.padding)) << c.label;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.label << ": " << out;
    EXPECT_NE(out.find("KIVO TEXTURES error: packTextures: refused for"), std::string::npos) << out;
    EXPECT_NE(out.find(c.reason), std::string::npos) << c.label << ": " << out;
    EXPECT_TRUE(atlas.regions().empty()) << c.label;
    EXPECT_TRUE(atlas.name().empty()) << c.label;
    if (!c.name.empty()) {
      EXPECT_EQ(KIVO::GLTextureCache::getInstance().find(c.name), nullptr) << c.label;
    }
  }

  // A refused pack leaves an atlas already packed as it was.
  KIVO::TextureAtlas atlas;
  ASSERT_TRUE(atlas.pack(*renderer, "atlas/kept", {good}));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(atlas.pack(*renderer, "atlas/kept", {good}, 17));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(atlas.name(), "atlas/kept");
  ASSERT_NE(atlas.region(good), nullptr);

  // A page under the name of the target being drawn into: the renderer's
  // one line says why, and the atlas stays as it was.
  ASSERT_TRUE(renderer->createRenderTarget("atlas/target", 16, 16));
  renderer->preRender();
  ASSERT_TRUE(renderer->beginRenderTarget("atlas/target", KIVO::Colour(0.0f, 0.0f, 0.0f), 1.0f));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(atlas.pack(*renderer, "atlas/target", {good}));
  const std::string drawn_into = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(renderer->endRenderTarget());
  renderer->postRender();
  EXPECT_EQ(std::count(drawn_into.begin(), drawn_into.end(), '\n'), 1) << drawn_into;
  EXPECT_NE(drawn_into.find("it is being drawn into"), std::string::npos) << drawn_into;
  EXPECT_EQ(atlas.name(), "atlas/kept");

  // Off the graphics thread: refused, logged, nothing made.
  const std::string log = logOnWorker([&] {
    KIVO::TextureAtlas elsewhere;
    EXPECT_FALSE(elsewhere.pack(*renderer, "atlas/worker", {good}));
  });
  EXPECT_NE(log.find("packTextures"), std::string::npos) << log;
  EXPECT_EQ(KIVO::GLTextureCache::getInstance().find("atlas/worker"), nullptr);

  // A picture not in the atlas: the sprite keeps what it shows.
  auto sprite = spriteOf("Props/other.png", Picture::filled(3, 3, BLUE));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(atlas.show(*sprite, "/data/Props/other.png"));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("KIVO TEXTURES error: show: no picture"), std::string::npos) << out;
  EXPECT_EQ(sprite->width(), 3.0f);
}

} // namespace
} // namespace kivotest
