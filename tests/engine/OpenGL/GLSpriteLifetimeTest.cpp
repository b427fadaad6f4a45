// A sprite outlives the renderer whose texture cache served it: the game
// object is destroyed, its sprites are not, and a second one starts.
#include <string>

#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLTextureCache.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

class GLSpriteLifetimeTest : public GLRenderTest {
protected:
  // The renderer goes (and with it every cached texture); a new one opens.
  void replaceRenderer() {
    renderer.reset();
    renderer = std::make_unique<KIVO::GLRenderer>();
    ASSERT_TRUE(renderer->init(WIDTH, HEIGHT, KIVO::Renderer::WINDOWED));
    renderer->setClearColour(KIVO::Colour(0.0f, 0.0f, 0.0f));
  }

  // The sprites drawn at the top-left corner; the frame and its log.
  Frame drawAtCorner(std::initializer_list<KIVO::Sprite*> sprites, std::string& log) {
    testing::internal::CaptureStdout();
    renderer->preRender();
    for (KIVO::Sprite* sprite : sprites) {
      sprite->xPos(0.0f);
      sprite->yPos(0.0f);
      renderer->renderSprite(*sprite);
    }
    renderer->postRender();
    log = testing::internal::GetCapturedStdout();
    return Frame::grab();
  }
};

TEST_F(GLSpriteLifetimeTest, ASpriteFromAnEarlierRendererDrawsNothingUntilItLoadsAgain) {
  const std::string path = addPicture("old.png", Picture::filled(8, 8, RED));
  auto sprite = renderer->createUniqueSprite();
  ASSERT_TRUE(sprite->loadTexture(path));
  const KIVO::GLSprite copy = static_cast<const KIVO::GLSprite&>(*sprite);
  const unsigned char green[4] = {0, 255, 0, 255};
  ASSERT_TRUE(renderer->createTexture("made/green", green, 1, 1));
  auto made = renderer->createUniqueSprite();
  ASSERT_TRUE(made->loadTexture("made/green"));
  ASSERT_NE(sprite->getTexture(), nullptr);

  replaceRenderer();
  // The textures they pointed at are gone: not handed out, not drawn.
  EXPECT_EQ(sprite->getTexture(), nullptr);
  EXPECT_EQ(copy.getTexture(), nullptr);
  EXPECT_EQ(made->getTexture(), nullptr);
  // Textures of the new cache come first: the freed memory may hold one.
  auto fresh = spriteOf("fresh.png", Picture::filled(8, 8, BLUE));
  fresh->xPos(40.0f);
  KIVO::GLSprite stale_copy = copy;
  std::string log;
  Frame frame = drawAtCorner({sprite.get(), &stale_copy, made.get()}, log);
  EXPECT_TRUE(frame.litBox(BLACK).empty()) << "drawn from a deleted texture";
  EXPECT_EQ(log, "KIVO RENDERER error: renderSprite: a sprite without a texture was not drawn\n");
  // Every sort mode looks at the sprite before its texture.
  for (const KIVO::SpriteSortMode mode : {KIVO::IMMEDIATE, KIVO::TEXTURE, KIVO::BACK_TO_FRONT}) {
    renderer->setSpriteMode(mode);
    frame = drawAtCorner({sprite.get(), made.get()}, log);
    EXPECT_TRUE(frame.litBox(BLACK).empty()) << mode;
    EXPECT_EQ(log, "") << "reported once";
  }
  renderer->setSpriteMode(KIVO::DEFERRED);

  // Loaded again, through the new cache, it draws as before.
  ASSERT_TRUE(sprite->loadTexture(path));
  ASSERT_NE(sprite->getTexture(), nullptr);
  frame = drawAtCorner({sprite.get()}, log);
  EXPECT_EQ(frame.countColour(RED), 64);
  EXPECT_TRUE(near(frame.at(7, 7), RED)) << str(frame.at(7, 7));
  EXPECT_EQ(log, "");
}

} // namespace
} // namespace kivotest
