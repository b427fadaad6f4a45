// Counts every operator new of the test program (support/AllocationCounter),
// to show that drawing sprites allocates nothing per sprite.
#include "GLTestHarness.h"
#include "support/AllocationCounter.h"

namespace kivotest {
namespace {

class GLSpriteBatchAllocationTest : public GLRenderTest,
                                    public testing::WithParamInterface<KIVO::SpriteSortMode> {};

TEST_P(GLSpriteBatchAllocationTest, AFrameOfTenThousandSpritesAllocatesNothing) {
  constexpr int SPRITES = 10000;
  auto a = spriteOf("a.png", Picture::filled(8, 8, RED));
  auto b = spriteOf("b.png", Picture::filled(8, 8, GREEN));
  renderer->setSpriteMode(GetParam());

  auto frame = [&] {
    renderer->preRender();
    for (int i = 0; i < SPRITES; ++i) {
      KIVO::Sprite& s = (i / 100) % 2 ? *a : *b; // texture changes too
      s.xPos(static_cast<float>(i % WIDTH));
      s.yPos(static_cast<float>(i % HEIGHT));
      s.rotationInRadians(0.001f * static_cast<float>(i));
      renderer->renderSprite(s, static_cast<float>(i % 7)); // depth for the sorting modes
    }
    renderer->postRender();
  };
  frame(); // warm-up: the driver compiles and sizes what it needs once
  const long before = allocationCount();
  frame();
  const long during = allocationCount() - before;
  EXPECT_EQ(during, 0) << "allocations in one frame of " << SPRITES << " sprites";
  EXPECT_FALSE(Frame::grab().litBox(BLACK).empty());
}

TEST_P(GLSpriteBatchAllocationTest, AFrameOfTenThousandShapesAmongSpritesAllocatesNothing) {
  constexpr int ITEMS = 10000;
  auto a = spriteOf("a.png", Picture::filled(8, 8, RED));
  renderer->setSpriteMode(GetParam());
  const KIVO::Colour colour(0.2f, 0.6f, 1.0f);

  auto frame = [&] {
    renderer->preRender();
    for (int i = 0; i < ITEMS; ++i) {
      const float x = static_cast<float>(i % WIDTH);
      const float y = static_cast<float>(i % HEIGHT);
      const float depth = static_cast<float>(i % 7);
      switch (i % 5) {
      case 0:
        a->xPos(x);
        a->yPos(y);
        renderer->renderSprite(*a, depth);
        break;
      case 1:
        renderer->renderRectangle(x, y, 5.0f, 3.0f, colour, 0.8f, depth);
        break;
      case 2:
        renderer->renderRectangleOutline(x, y, 9.0f, 7.0f, 1.0f, colour, 1.0f, depth);
        break;
      case 3:
        renderer->renderLine(x, y, x + 7.0f, y + 3.0f, 2.0f, colour, 1.0f, depth);
        break;
      default:
        renderer->renderCircle(x, y, 4.0f, colour, 0.5f, depth);
        break;
      }
    }
    renderer->postRender();
  };
  // Warm-up. Draws of sprites alone and draws with shapes use two programs,
  // and the driver builds a program's code for each texture state it meets
  // it with; the first frame starts from a state no later frame has, so the
  // second still meets new pairs. From the third on, every frame is alike.
  frame();
  frame();
  const long before = allocationCount();
  frame();
  const long during = allocationCount() - before;
  EXPECT_EQ(during, 0) << "allocations in one frame of " << ITEMS << " sprites and shapes";
  EXPECT_FALSE(Frame::grab().litBox(BLACK).empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, GLSpriteBatchAllocationTest,
                         testing::Values(KIVO::DEFERRED, KIVO::IMMEDIATE, KIVO::TEXTURE,
                                         KIVO::BACK_TO_FRONT, KIVO::FRONT_TO_BACK));

TEST_F(GLRenderTest, MeasuringTextAllocatesNothing) {
  // Strings made before counting: measuring is what is counted.
  std::string long_text;
  for (int i = 0; i < 200; ++i) {
    long_text += "Score \xC3\xA9 \x80\xFF 120\n";
  }
  const std::string texts[] = {"", "GAME OVER", long_text, std::string(100000, 'W')};
  // A string past printable ASCII is shaped on its first measure, once.
  for (const std::string& text : texts) {
    renderer->measureText(text, 1.5f);
  }
  const long before = allocationCount();
  float sum = 0.0f;
  for (int round = 0; round < 100; ++round) {
    for (const std::string& text : texts) {
      sum += renderer->measureText(text, 1.5f).width;
      sum += renderer->measureText(text, 2.0f, 0).height;
    }
  }
  const long during = allocationCount() - before;
  EXPECT_EQ(during, 0) << "allocations in 800 measurements";
  EXPECT_GT(sum, 0.0f);
}

} // namespace
} // namespace kivotest
