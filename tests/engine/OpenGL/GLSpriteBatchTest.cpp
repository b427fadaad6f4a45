#include <GL/glew.h>

#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLSpriteBatch.h"
#include "Engine/OpenGL/GLSpriteRenderer.h"
#include "Engine/OpenGL/GLTextRenderer.h"
#include "Engine/OpenGL/GLTexture.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

using KIVO::Sprite;

class GLSpriteBatchTest : public GLRenderTest {
protected:
  void SetUp() override {
    GLRenderTest::SetUp();
    a = spriteOf("a.png", Picture::filled(4, 4, RED));
    b = spriteOf("b.png", Picture::filled(4, 4, GREEN));
  }

  KIVO::GLSpriteBatch& batch() { return renderer->getBatch(); }
  static unsigned int textureOf(const Sprite& s) {
    return static_cast<const KIVO::GLTexture*>(s.getTexture())->id;
  }
  // The sprite with the lower / higher GL texture name.
  Sprite& low() { return textureOf(*a) < textureOf(*b) ? *a : *b; }
  Sprite& high() { return textureOf(*a) < textureOf(*b) ? *b : *a; }

  std::unique_ptr<Sprite> a;
  std::unique_ptr<Sprite> b;
};

TEST_F(GLSpriteBatchTest, DeferredMergesOneTextureIntoOneDraw) {
  beginFrameWithSpriteProgram();
  DrawRecorder recorder;
  for (int i = 0; i < 3; ++i) {
    renderer->renderSprite(*a);
  }
  ASSERT_EQ(batch().pendingBatches().size(), 1u);
  EXPECT_EQ(batch().pendingBatches()[0].count, 3);
  batch().flush();
  EXPECT_EQ(batch().drawCount(), 1u);
  ASSERT_EQ(recorder.draws.size(), 1u);
  EXPECT_EQ(recorder.draws[0].instances, 3);
  renderer->postRender();
}

TEST_F(GLSpriteBatchTest, DeferredFlushesAtEveryTextureChange) {
  beginFrameWithSpriteProgram();
  DrawRecorder recorder;
  renderer->renderSprite(*a);
  renderer->renderSprite(*b);
  renderer->renderSprite(*a);
  batch().flush();
  EXPECT_EQ(batch().drawCount(), 3u);
  ASSERT_EQ(recorder.draws.size(), 3u);
  EXPECT_EQ(recorder.draws[0].texture, textureOf(*a));
  EXPECT_EQ(recorder.draws[1].texture, textureOf(*b));
  EXPECT_EQ(recorder.draws[2].texture, textureOf(*a));
  renderer->postRender();
}

TEST_F(GLSpriteBatchTest, DeferredSplitsAtTheSlotLimit) {
  beginFrameWithSpriteProgram();
  DrawRecorder recorder;
  for (int i = 0; i < 1001; ++i) {
    renderer->renderSprite(*a);
  }
  batch().flush();
  ASSERT_EQ(recorder.draws.size(), 2u);
  EXPECT_EQ(recorder.draws[0].instances, 1000);
  EXPECT_EQ(recorder.draws[1].instances, 1);
  EXPECT_EQ(batch().drawCount(), 2u);
  renderer->postRender();
}

TEST_F(GLSpriteBatchTest, ImmediateDrawsEveryRequestOnItsOwn) {
  beginFrameWithSpriteProgram();
  renderer->setSpriteMode(KIVO::IMMEDIATE);
  DrawRecorder recorder;
  renderer->renderSprite(*a);
  renderer->renderSprite(*a);
  renderer->renderSprite(*b);
  EXPECT_EQ(recorder.draws.size(), 3u);
  renderer->renderText("one", 0, 20);
  renderer->renderText("two", 0, 40);
  EXPECT_EQ(batch().drawCount(), 5u);
  EXPECT_TRUE(batch().pendingBatches().empty());
  renderer->postRender();
}

TEST_F(GLSpriteBatchTest, TextureSortDrawsTheLowerTextureFirst) {
  beginFrameWithSpriteProgram();
  renderer->setSpriteMode(KIVO::TEXTURE);
  DrawRecorder recorder;
  for (int i = 0; i < 2; ++i) {
    renderer->renderSprite(high());
    renderer->renderSprite(low());
  }
  EXPECT_TRUE(recorder.draws.empty()) << "held until the flush";
  EXPECT_EQ(batch().pendingRequests(), 4u);
  batch().flush();
  ASSERT_EQ(recorder.draws.size(), 2u);
  EXPECT_EQ(recorder.draws[0].texture, textureOf(low()));
  EXPECT_EQ(recorder.draws[0].instances, 2);
  EXPECT_EQ(recorder.draws[1].texture, textureOf(high()));
  EXPECT_EQ(recorder.draws[1].instances, 2);
  renderer->postRender();
}

TEST_F(GLSpriteBatchTest, DepthModesOrderByZThenTexture) {
  const struct {
    KIVO::SpriteSortMode mode;
    float z_high_texture;
    float z_low_texture;
    bool low_texture_first;
  } cases[] = {
      {KIVO::BACK_TO_FRONT, 5.0f, 1.0f, false},   {KIVO::BACK_TO_FRONT, 1.0f, 5.0f, true},
      {KIVO::FRONT_TO_BACK, 5.0f, 1.0f, true},    {KIVO::FRONT_TO_BACK, 1.0f, 5.0f, false},
      {KIVO::BACK_TO_FRONT, 2.0f, 2.0f, true},    {KIVO::FRONT_TO_BACK, 2.0f, 2.0f, true},
      {KIVO::BACK_TO_FRONT, -1.0f, -5.0f, false}, {KIVO::FRONT_TO_BACK, -1.0f, -5.0f, true},
      {KIVO::FRONT_TO_BACK, -0.5f, 0.25f, false}, {KIVO::BACK_TO_FRONT, -1e30f, 1e30f, true},
      {KIVO::BACK_TO_FRONT, -0.0f, 0.0f, true}, // the same depth
      {KIVO::FRONT_TO_BACK, 0.0f, -0.0f, true}};
  for (const auto& c : cases) {
    beginFrameWithSpriteProgram();
    renderer->setSpriteMode(c.mode);
    DrawRecorder recorder;
    renderer->renderSprite(high(), c.z_high_texture);
    renderer->renderSprite(low(), c.z_low_texture);
    batch().flush();
    ASSERT_EQ(recorder.draws.size(), 2u);
    const unsigned int first = c.low_texture_first ? textureOf(low()) : textureOf(high());
    EXPECT_EQ(recorder.draws[0].texture, first)
        << "mode " << c.mode << " z " << c.z_high_texture << "/" << c.z_low_texture;
    renderer->setSpriteMode(KIVO::DEFERRED);
    renderer->postRender();
  }
}

TEST_F(GLSpriteBatchTest, SortingKeepsTheSubmissionOrderOfEqualKeys) {
  auto white = spriteOf("white.png", Picture::filled(4, 4, WHITE));
  constexpr int STEPS = 150;  // a staircase: each sprite covers most of the one before
  constexpr int STACK = 2500; // one spot, over more draws than the slots hold
  const KIVO::Colour red(1.0f, 0.0f, 0.0f);
  const KIVO::Colour blue(0.0f, 0.0f, 1.0f);
  for (KIVO::SpriteSortMode mode : {KIVO::TEXTURE, KIVO::BACK_TO_FRONT, KIVO::FRONT_TO_BACK}) {
    beginFrameWithSpriteProgram();
    renderer->setSpriteMode(mode);
    for (int i = 0; i < STEPS; ++i) {
      white->xPos(static_cast<float>(i));
      white->yPos(0.0f);
      white->colour(i % 2 ? blue : red);
      renderer->renderSprite(*white, 2.0f);
      // Requests of other keys in between, drawn elsewhere.
      Sprite& other = i % 2 ? *a : *b;
      other.xPos(static_cast<float>(i));
      other.yPos(40.0f);
      renderer->renderSprite(other, static_cast<float>(i % 5));
    }
    for (int i = 0; i < STACK; ++i) {
      white->xPos(0.0f);
      white->yPos(80.0f);
      white->colour(i == STACK - 1 ? blue : red);
      renderer->renderSprite(*white, 2.0f);
    }
    EXPECT_EQ(batch().pendingRequests(), static_cast<size_t>(2 * STEPS + STACK));
    renderer->setSpriteMode(KIVO::DEFERRED);
    renderer->postRender();

    const Frame frame = Frame::grab();
    // Column x shows sprite x, drawn after the three it overlaps.
    for (int x = 3; x < STEPS; ++x) {
      const Rgba expected = x % 2 ? BLUE : RED;
      ASSERT_TRUE(near(frame.at(x, 1), expected))
          << "mode " << mode << " column " << x << ": " << str(frame.at(x, 1));
    }
    EXPECT_TRUE(near(frame.at(1, 81), BLUE)) << "mode " << mode << ": " << str(frame.at(1, 81));
  }
}

TEST_F(GLSpriteBatchTest, SortedSpritesOverflowTheSlotsSafely) {
  beginFrameWithSpriteProgram();
  renderer->setSpriteMode(KIVO::BACK_TO_FRONT);
  DrawRecorder recorder;
  for (int i = 0; i < 2500; ++i) {
    renderer->renderSprite(i % 2 ? *a : *b, static_cast<float>(i % 7));
  }
  batch().flush();
  int instances = 0;
  for (const auto& d : recorder.draws) {
    instances += d.instances;
  }
  EXPECT_EQ(instances, 2500);
  renderer->postRender();
}

TEST_F(GLSpriteBatchTest, StringsOfOneColourShareABatch) {
  beginFrameWithSpriteProgram();
  const KIVO::Colour grey(KIVO::COLOURS::GREY);
  renderer->renderText("first", 0, 20, grey);
  renderer->renderText("second", 0, 40, grey);
  ASSERT_EQ(batch().pendingBatches().size(), 1u);
  renderer->renderText("third", 0, 60, KIVO::Colour(1.0f, 0.0f, 0.0f));
  ASSERT_EQ(batch().pendingBatches().size(), 2u);
  EXPECT_EQ(batch().pendingBatches()[0].texture_id, batch().pendingBatches()[1].texture_id);
  batch().flush();
  EXPECT_EQ(batch().drawCount(), 2u);
  renderer->postRender();
  const Frame frame = Frame::grab();
  EXPECT_GT(frame.countColour(Rgba{128, 128, 128, 255}, 6), 0);
  EXPECT_GT(frame.countColour(RED, 6), 0);
}

TEST_F(GLSpriteBatchTest, SpriteAfterFlushedTextIsDrawnAtOnceEvenWhenSorting) {
  for (KIVO::SpriteSortMode mode : {KIVO::DEFERRED, KIVO::TEXTURE, KIVO::FRONT_TO_BACK}) {
    beginFrameWithSpriteProgram();
    renderer->setSpriteMode(mode);
    renderer->renderText("text", 0, 20);
    batch().flush(); // the text program is now current
    DrawRecorder recorder;
    renderer->renderSprite(*a);
    EXPECT_EQ(recorder.draws.size(), 1u) << "mode " << mode;
    renderer->setSpriteMode(KIVO::DEFERRED);
    renderer->postRender();
  }
}

TEST_F(GLSpriteBatchTest, FirstSpriteOfAFrameIsDrawnAlone) {
  renderer->preRender();
  renderer->renderSprite(*a);
  renderer->postRender(); // the frame before
  renderer->preRender();
  DrawRecorder recorder;
  for (int i = 0; i < 3; ++i) {
    renderer->renderSprite(*a);
  }
  batch().flush();
  EXPECT_EQ(batch().drawCount(), 2u);
  ASSERT_EQ(recorder.draws.size(), 2u);
  EXPECT_EQ(recorder.draws[0].instances, 1);
  EXPECT_EQ(recorder.draws[1].instances, 2);
  renderer->postRender();
  EXPECT_EQ(batch().drawCount(), 0u);
}

TEST_F(GLSpriteBatchTest, ModeChangeDrawsWhatTheOldModeHeld) {
  beginFrameWithSpriteProgram();
  renderer->setSpriteMode(KIVO::TEXTURE);
  renderer->renderSprite(*a);
  renderer->renderText("held", 0, 20);
  EXPECT_EQ(batch().pendingRequests(), 2u);
  renderer->setSpriteMode(KIVO::DEFERRED);
  EXPECT_EQ(batch().pendingRequests(), 0u);
  EXPECT_EQ(batch().drawCount(), 2u);
  EXPECT_EQ(batch().getSpriteMode(), KIVO::DEFERRED);
  renderer->postRender();
  EXPECT_TRUE(near(Frame::grab().at(1, 1), RED));
}

TEST_F(GLSpriteBatchTest, AValueThatIsNoModeKeepsTheModeWithOneLogLine) {
  testing::internal::CaptureStdout();
  for (int frame = 0; frame < 2; ++frame) {
    beginFrameWithSpriteProgram();
    renderer->setSpriteMode(static_cast<KIVO::SpriteSortMode>(7));
    EXPECT_EQ(batch().getSpriteMode(), KIVO::DEFERRED);
    EXPECT_EQ(renderer->spriteMode(), KIVO::DEFERRED) << "the public getter agrees";
    renderer->renderSprite(*a);
    renderer->postRender();
    EXPECT_EQ(batch().pendingRequests(), 0u) << "nothing held back";
    EXPECT_TRUE(near(Frame::grab().at(1, 1), RED)) << "frame " << frame;
  }
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string line = "setSpriteMode: 7 is not a sort mode";
  ASSERT_NE(out.find(line), std::string::npos) << out;
  EXPECT_EQ(out.find(line), out.rfind(line)) << "reported once";
}

TEST_F(GLSpriteBatchTest, SpriteWithoutATextureIsSkippedWithOneLogLine) {
  auto bare = renderer->createUniqueSprite();
  bare->width(10.0f);
  bare->height(10.0f);
  auto failed = renderer->createUniqueSprite();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(failed->loadTexture("/data/missing.png"));
  for (KIVO::SpriteSortMode mode : {KIVO::DEFERRED, KIVO::IMMEDIATE, KIVO::BACK_TO_FRONT}) {
    renderer->preRender();
    renderer->setSpriteMode(mode);
    renderer->renderSprite(*bare);
    renderer->renderSprite(*failed);
    renderer->setSpriteMode(KIVO::DEFERRED);
    renderer->postRender();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string line = "a sprite without a texture was not drawn";
  ASSERT_NE(out.find(line), std::string::npos) << out;
  EXPECT_EQ(out.find(line), out.rfind(line)) << "reported once";
  EXPECT_TRUE(Frame::grab().litBox(BLACK).empty());
}

TEST_F(GLSpriteBatchTest, OverlongStringIsCutToTheBufferAndDrawn) {
  const std::string huge(20000, 'W');
  for (KIVO::SpriteSortMode mode : {KIVO::DEFERRED, KIVO::IMMEDIATE, KIVO::TEXTURE}) {
    renderer->preRender();
    renderer->setSpriteMode(mode);
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(renderer->renderText(huge, 0, 20));
    EXPECT_NO_THROW(renderer->setSpriteMode(KIVO::DEFERRED));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("text of 20000 characters cut to 16000"), std::string::npos) << out;
    renderer->postRender();
    EXPECT_FALSE(Frame::grab().litBox(BLACK).empty()) << "mode " << mode;
  }
}

TEST_F(GLSpriteBatchTest, ManyStringsFlushWhenTheTextBufferFills) {
  renderer->preRender();
  const std::string line(1000, 'x');
  for (int i = 0; i < 40; ++i) { // 40 000 quads, more than one buffer holds
    renderer->renderText(line, 0, 20);
  }
  EXPECT_GE(batch().drawCount(), 2u);
  renderer->postRender();
  renderer->preRender();
  renderer->setSpriteMode(KIVO::FRONT_TO_BACK);
  for (int i = 0; i < 40; ++i) {
    renderer->renderText(line, 0, 20, 1.0f, KIVO::Colour(1, 1, 1), static_cast<float>(i));
  }
  EXPECT_NO_THROW(batch().flush());
  renderer->setSpriteMode(KIVO::DEFERRED);
  renderer->postRender();
}

TEST_F(GLSpriteBatchTest, DrawCountCountsDrawCallsSinceTheLastEnd) {
  beginFrameWithSpriteProgram();
  DrawRecorder recorder;
  renderer->renderSprite(*a);
  renderer->renderSprite(*b);
  renderer->renderText("x", 0, 20);
  renderer->renderSprite(*a);
  batch().flush();
  // Three sprite draws, one text draw.
  EXPECT_EQ(recorder.draws.size(), 3u);
  EXPECT_EQ(batch().drawCount(), 4u);
  renderer->postRender();
  EXPECT_EQ(batch().drawCount(), 0u);
}

} // namespace
} // namespace kivotest
