#include <GL/glew.h>

#include <string>

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/GLTextureCache.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

using KIVO::Colour;
using KIVO::GLTextureCache;

class GLRenderTargetTest : public GLRenderTest {
protected:
  // A 20 x 10 target, transparent but for a red 4 x 4 square at its top-left
  // corner and a green one at its bottom-right.
  void drawMarkedTarget() {
    ASSERT_TRUE(renderer->beginRenderTarget("targets/marked"));
    renderer->renderRectangle(0.0f, 0.0f, 4.0f, 4.0f, Colour(1.0f, 0.0f, 0.0f));
    renderer->renderRectangle(16.0f, 6.0f, 4.0f, 4.0f, Colour(0.0f, 1.0f, 0.0f));
    ASSERT_TRUE(renderer->endRenderTarget());
  }

  // The log of `call`, run with standard output captured.
  template <class Call> static std::string logOf(Call call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(GLRenderTargetTest, WhatIsDrawnIntoATargetShowsWhereItIsDrawnScaledTintedAndUpright) {
  renderer->textureFilter(KIVO::TextureFilter::NEAREST);
  ASSERT_TRUE(renderer->createRenderTarget("targets/marked", 20, 10));
  auto sprite = renderer->createUniqueSprite();
  ASSERT_TRUE(sprite->loadTexture("targets/marked"));
  EXPECT_EQ(sprite->width(), 20.0f);
  EXPECT_EQ(sprite->height(), 10.0f);
  sprite->xPos(40.0f);
  sprite->yPos(30.0f);
  sprite->width(40.0f);
  sprite->height(20.0f);

  renderer->preRender();
  // Queued before the target opens: drawn on the frame, not into the target.
  renderer->renderRectangle(10.0f, 5.0f, 3.0f, 3.0f, Colour(0.0f, 0.0f, 1.0f));
  drawMarkedTarget();
  renderer->renderSprite(*sprite);
  renderer->renderRectangle(150.0f, 110.0f, 4.0f, 4.0f, Colour(1.0f, 1.0f, 0.0f));
  renderer->postRender();
  Frame frame = Frame::grab();
  ASSERT_EQ(frame.width, WIDTH);
  // Twice the size, the top-left marker at the sprite's top-left corner.
  EXPECT_EQ(frame.countColour(RED), 64);
  EXPECT_EQ(frame.countColour(GREEN), 64);
  EXPECT_TRUE(near(frame.at(40, 30), RED)) << str(frame.at(40, 30));
  EXPECT_TRUE(near(frame.at(47, 37), RED)) << str(frame.at(47, 37));
  EXPECT_TRUE(near(frame.at(72, 42), GREEN)) << str(frame.at(72, 42));
  EXPECT_TRUE(near(frame.at(79, 49), GREEN)) << str(frame.at(79, 49));
  // The target's transparent part shows the frame behind it.
  EXPECT_TRUE(near(frame.at(60, 40), BLACK)) << str(frame.at(60, 40));
  // The frame's own drawing before and after the target.
  EXPECT_EQ(frame.countColour(BLUE), 9);
  EXPECT_TRUE(near(frame.at(11, 6), BLUE)) << str(frame.at(11, 6));
  EXPECT_EQ(frame.countColour(YELLOW), 16);

  // Tinted and at half opacity like any picture; the target keeps its contents.
  sprite->colour(Colour(1.0f, 0.5f, 1.0f));
  renderer->preRender();
  renderer->renderSprite(*sprite);
  renderer->postRender();
  frame = Frame::grab();
  EXPECT_TRUE(near(frame.at(44, 34), RED)) << str(frame.at(44, 34));
  EXPECT_TRUE(near(frame.at(75, 45), Rgba{0, 128, 0, 255})) << str(frame.at(75, 45));
}

TEST_F(GLRenderTargetTest, BeginClearsToTheColourAsked) {
  renderer->textureFilter(KIVO::TextureFilter::NEAREST);
  ASSERT_TRUE(renderer->createRenderTarget("targets/cleared", 8, 8));
  auto sprite = renderer->createUniqueSprite();
  ASSERT_TRUE(sprite->loadTexture("targets/cleared"));
  renderer->preRender();
  ASSERT_TRUE(renderer->beginRenderTarget("targets/cleared", Colour(0.0f, 0.0f, 1.0f), 1.0f));
  renderer->renderRectangle(0.0f, 0.0f, 2.0f, 2.0f, Colour(1.0f, 0.0f, 0.0f), 0.5f);
  ASSERT_TRUE(renderer->endRenderTarget());
  renderer->renderSprite(*sprite);
  renderer->postRender();
  const Frame frame = Frame::grab();
  EXPECT_EQ(frame.countColour(BLUE), 60);
  // Half red over opaque blue stays opaque: blended once, not twice.
  EXPECT_TRUE(near(frame.at(0, 0), Rgba{128, 0, 127, 255}, 4)) << str(frame.at(0, 0));
}

TEST_F(GLRenderTargetTest, SwitchingCostsOneFlushOfTheBatch) {
  ASSERT_TRUE(renderer->createRenderTarget("targets/count", 32, 32));
  auto sprite = spriteOf("red.png", Picture::filled(4, 4, RED));
  const auto drawsOfAFrame = [&](bool with_target) {
    beginFrameWithSpriteProgram();
    for (int i = 0; i < 3; ++i) {
      renderer->renderSprite(*sprite);
    }
    if (with_target) {
      EXPECT_TRUE(renderer->beginRenderTarget("targets/count"));
    }
    for (int i = 0; i < 3; ++i) {
      renderer->renderSprite(*sprite);
    }
    if (with_target) {
      EXPECT_TRUE(renderer->endRenderTarget());
      // Nothing queued: opening and closing again draws nothing.
      EXPECT_TRUE(renderer->beginRenderTarget("targets/count"));
      EXPECT_TRUE(renderer->endRenderTarget());
    }
    for (int i = 0; i < 3; ++i) {
      renderer->renderSprite(*sprite);
    }
    renderer->getBatch().flush();
    const unsigned int draws = renderer->drawCount();
    renderer->postRender();
    return draws;
  };
  EXPECT_EQ(drawsOfAFrame(false), 1u);
  EXPECT_EQ(drawsOfAFrame(true), 3u);
}

TEST_F(GLRenderTargetTest, RefusesBadSizesUnknownNamesNestingAndEndWithoutBegin) {
  GLint viewport_limit[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport_limit);
  const int max = std::min({GLTextureCache::maxSide(), static_cast<int>(viewport_limit[0]),
                            static_cast<int>(viewport_limit[1])});
  const std::string range = " outside 1.." + std::to_string(max) + " a side\n";
  struct Case {
    const char* name;
    int width;
    int height;
    std::string log;
  } cases[] = {
      {"", 4, 4, "no name\n"},
      {"zero", 0, 4, "size 0 x 4" + range},
      {"negative", 4, -1, "size 4 x -1" + range},
      {"huge", max + 1, 1, "size " + std::to_string(max + 1) + " x 1" + range},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(logOf([&] { EXPECT_FALSE(renderer->createRenderTarget(c.name, c.width, c.height)); }),
              "KIVO TEXTURES error: createRenderTarget: refused for " + KIVO::printable(c.name) +
                  ": " + c.log);
  }
  EXPECT_EQ(GLTextureCache::getInstance().size(), 0u);

  const unsigned char pixel[4] = {255, 0, 0, 255};
  ASSERT_TRUE(renderer->createTexture("picture", pixel, 1, 1));
  ASSERT_TRUE(renderer->createRenderTarget("a", 4, 4));
  ASSERT_TRUE(renderer->createRenderTarget("b", 4, 4));
  renderer->preRender();
  for (const char* name : {"unknown", "picture"}) {
    EXPECT_EQ(logOf([&] { EXPECT_FALSE(renderer->beginRenderTarget(name)); }),
              "KIVO RENDERER error: beginRenderTarget: refused for " + std::string(name) +
                  ": no such render target\n");
  }
  EXPECT_EQ(logOf([&] { EXPECT_FALSE(renderer->endRenderTarget()); }),
            "KIVO RENDERER error: endRenderTarget: no render target is open\n");

  ASSERT_TRUE(renderer->beginRenderTarget("a"));
  const KIVO::GLTexture* a = GLTextureCache::getInstance().find("a");
  EXPECT_EQ(
      logOf([&] { EXPECT_FALSE(renderer->beginRenderTarget("b")); }),
      "KIVO RENDERER error: beginRenderTarget: refused for b: render target a is open; end it "
      "first\n");
  EXPECT_EQ(renderer->drawingTarget(), a);
  EXPECT_EQ(logOf([&] { EXPECT_FALSE(renderer->createRenderTarget("a", 8, 8)); }),
            "KIVO TEXTURES error: createRenderTarget: refused for a: it is being drawn into\n");
  EXPECT_EQ(a->getWidth(), 4u);
  // Another one may be made (or re-made) meanwhile; "a" stays open.
  EXPECT_TRUE(renderer->createRenderTarget("b", 6, 6));
  EXPECT_EQ(renderer->drawingTarget(), a);
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<unsigned int>(bound), a->framebuffer);
  EXPECT_EQ(logOf([&] { EXPECT_FALSE(renderer->saveScreenshot()); }),
            "KIVO RENDERER error: saveScreenshot: render target a is open\n");

  // Left open at the end of the frame: ended, and said so.
  EXPECT_EQ(logOf([&] { renderer->postRender(); }),
            "KIVO RENDERER warning: postRender: render target a was left open at the end of the "
            "frame; ended\n");
  EXPECT_EQ(renderer->drawingTarget(), nullptr);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
}

TEST_F(GLRenderTargetTest, EndRestoresTheLetterboxedGameArea) {
  renderer->scaleMode(KIVO::Renderer::LETTERBOX);
  ASSERT_TRUE(renderer->fitGameArea(2 * WIDTH, HEIGHT, 2 * WIDTH, HEIGHT));
  ASSERT_TRUE(renderer->gameArea().hasBars());
  ASSERT_TRUE(renderer->createRenderTarget("targets/small", 16, 8));
  renderer->preRender();
  ASSERT_TRUE(renderer->beginRenderTarget("targets/small"));
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 16);
  EXPECT_EQ(viewport[3], 8);
  EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
  // A window resized meanwhile is taken up when the target ends.
  ASSERT_TRUE(renderer->fitGameArea(WIDTH, 2 * HEIGHT, WIDTH, 2 * HEIGHT));
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 16);
  ASSERT_TRUE(renderer->endRenderTarget());
  const KIVO::GameArea& area = renderer->gameArea();
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], area.x);
  EXPECT_EQ(viewport[1], area.y);
  EXPECT_EQ(viewport[2], area.width);
  EXPECT_EQ(viewport[3], area.height);
  EXPECT_EQ(area.y, HEIGHT / 2);
  EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_TRUE);
  GLint scissor[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  EXPECT_EQ(scissor[1], area.y);
  EXPECT_EQ(scissor[3], area.height);
  const glm::mat4 projection = renderer->getProjectionMatrix();
  EXPECT_FLOAT_EQ(projection[1][1], -2.0f / HEIGHT);
  renderer->postRender();
}

TEST_F(GLRenderTargetTest, TheFramebufferGoesWithTheTexture) {
  ASSERT_TRUE(renderer->createRenderTarget("targets/owned", 4, 4));
  const unsigned int framebuffer = GLTextureCache::getInstance().find("targets/owned")->framebuffer;
  ASSERT_NE(framebuffer, 0u);
  EXPECT_EQ(glIsFramebuffer(framebuffer), GL_TRUE);
  // Made again at another size: the same texture and framebuffer, re-sized.
  ASSERT_TRUE(renderer->createRenderTarget("targets/owned", 8, 2));
  const KIVO::GLTexture* texture = GLTextureCache::getInstance().find("targets/owned");
  EXPECT_EQ(texture->framebuffer, framebuffer);
  EXPECT_EQ(texture->getWidth(), 8u);
  GLTextureCache::getInstance().reset();
  EXPECT_EQ(glIsFramebuffer(framebuffer), GL_FALSE);
}

TEST_F(GLRenderTargetTest, ATargetDrawsThroughACustomPixelShader) {
  renderer->textureFilter(KIVO::TextureFilter::NEAREST);
  const int inverter = renderer->initPixelShader(R"(#version 410 core
in VertexData {
  vec2 uvs;
  vec4 rgba;
} fs_in;
uniform sampler2D image;
out vec4 color;
void main() {
  vec4 texel = texture(image, fs_in.uvs);
  color = vec4(1.0 - texel.rgb, texel.a) * fs_in.rgba;
})");
  ASSERT_GE(inverter, 0);
  ASSERT_TRUE(renderer->createRenderTarget("targets/post", 20, 10));
  auto sprite = renderer->createUniqueSprite();
  ASSERT_TRUE(sprite->loadTexture("targets/post"));
  renderer->preRender();
  ASSERT_TRUE(renderer->beginRenderTarget("targets/post", Colour(0.0f, 0.0f, 0.0f), 1.0f));
  renderer->renderRectangle(0.0f, 0.0f, 4.0f, 4.0f, Colour(1.0f, 0.0f, 0.0f));
  ASSERT_TRUE(renderer->endRenderTarget());
  renderer->setActiveShader(renderer->findShader(inverter));
  renderer->renderSprite(*sprite);
  renderer->postRender();
  const Frame frame = Frame::grab();
  EXPECT_TRUE(near(frame.at(1, 1), Rgba{0, 255, 255, 255})) << str(frame.at(1, 1));
  EXPECT_TRUE(near(frame.at(10, 5), WHITE)) << str(frame.at(10, 5));
  EXPECT_EQ(frame.countColour(WHITE), 200 - 16);
}

} // namespace
} // namespace kivotest
