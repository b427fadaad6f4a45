// A texture made from pixels under the name of a render target: refused
// while the target is being drawn into, whose size and viewport must agree;
// taken, with the target re-sized soundly, once it is closed.
#include <string>
#include <vector>

#include <GL/glew.h>

#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/GLTextureCache.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

using KIVO::Colour;
using KIVO::GLTextureCache;

constexpr int TARGET = 64; // pixels a side
constexpr int SMALL = 16;

class GLRenderTargetNameTest : public GLRenderTest {
protected:
  // The target drawn at the frame's top-left corner at its own size.
  Frame showTarget(KIVO::Sprite& sprite) {
    EXPECT_TRUE(sprite.loadTexture("targets/open"));
    sprite.xPos(0.0f);
    sprite.yPos(0.0f);
    renderer->preRender();
    renderer->renderSprite(sprite);
    renderer->postRender();
    return Frame::grab();
  }
};

TEST_F(GLRenderTargetNameTest, ReplacingTheOpenTargetIsRefusedAndTheTargetKeepsItsSize) {
  renderer->textureFilter(KIVO::TextureFilter::NEAREST);
  ASSERT_TRUE(renderer->createRenderTarget("targets/open", TARGET, TARGET));
  std::vector<unsigned char> pixels;
  for (int i = 0; i < SMALL * SMALL; ++i) {
    pixels.insert(pixels.end(), BLUE.begin(), BLUE.end());
  }

  renderer->preRender();
  ASSERT_TRUE(renderer->beginRenderTarget("targets/open"));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(renderer->createTexture("targets/open", pixels.data(), SMALL, SMALL));
  // Under another spelling of the name, too.
  EXPECT_FALSE(renderer->createTexture("/targets//open", pixels.data(), SMALL, SMALL));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "KIVO TEXTURES error: createTexture: refused for targets/open: it is being drawn into\n"
            "KIVO TEXTURES error: createTexture: refused for /targets//open: it is being drawn "
            "into\n");
  // The whole target, as its viewport says.
  renderer->renderRectangle(0.0f, 0.0f, TARGET, TARGET, Colour(0.0f, 1.0f, 0.0f));
  ASSERT_TRUE(renderer->endRenderTarget());
  renderer->postRender();
  const KIVO::GLTexture* target = GLTextureCache::getInstance().find("targets/open");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->getWidth(), static_cast<unsigned int>(TARGET));
  EXPECT_EQ(target->getHeight(), static_cast<unsigned int>(TARGET));

  auto sprite = renderer->createUniqueSprite();
  Frame frame = showTarget(*sprite);
  EXPECT_EQ(frame.countColour(GREEN), TARGET * TARGET);
  EXPECT_TRUE(near(frame.at(TARGET - 1, TARGET - 1), GREEN))
      << str(frame.at(TARGET - 1, TARGET - 1));
  EXPECT_TRUE(near(frame.at(TARGET, 0), BLACK)) << str(frame.at(TARGET, 0));

  // Closed, the name takes the pixels; drawn into again, the target is the
  // new size throughout.
  ASSERT_TRUE(renderer->createTexture("targets/open", pixels.data(), SMALL, SMALL));
  frame = showTarget(*sprite);
  EXPECT_EQ(frame.countColour(BLUE), SMALL * SMALL);
  renderer->preRender();
  ASSERT_TRUE(renderer->beginRenderTarget("targets/open", Colour(0.0f, 0.0f, 0.0f), 1.0f));
  renderer->renderRectangle(0.0f, 0.0f, SMALL / 2, SMALL / 2, Colour(1.0f, 0.0f, 0.0f));
  ASSERT_TRUE(renderer->endRenderTarget());
  renderer->postRender();
  frame = showTarget(*sprite);
  EXPECT_EQ(frame.countColour(RED), SMALL * SMALL / 4);
  EXPECT_TRUE(near(frame.at(0, 0), RED)) << str(frame.at(0, 0));
  EXPECT_TRUE(near(frame.at(SMALL - 1, SMALL - 1), BLACK));
}

} // namespace
} // namespace kivotest
