/*
 * Draws small scenes through a 2D camera and counts the coloured pixels that come back. The
 * expected places are worked out by hand on the 160 x 120 frame, and some are also asked of
 * worldToScreen, so the drawing and the conversion have to agree. The camera applies between
 * beginCamera and endCamera inside a frame, and what is drawn outside that pair lands in plain
 * pixels. The last test counts draw calls instead of pixels.
 */
#include <GL/glew.h>

#include <string>

#include "Engine/Camera2D.h"
#include "GLCameraFixture.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

using KIVO::Camera2D;
using KIVO::Colour;

constexpr float PI = 3.14159265358979f;

TEST_F(GLCameraTest, AZoomedViewMagnifiesTheWorldAndTheHudStaysPut) {
  auto sprite = spriteOf("green.png", Picture::filled(4, 4, GREEN));
  sprite->xPos(990.0f);
  sprite->yPos(480.0f);
  // A world point lands at (point - position) * zoom + (80, 60). The sprite's corner (990, 480)
  // therefore goes to (-10 * 2 + 80, -20 * 2 + 60) = (60, 20).
  const Camera2D camera = cameraAt(1000.0f, 500.0f, 2.0f, 0.0f);
  renderer->preRender();
  ASSERT_TRUE(renderer->beginCamera(camera));
  renderer->renderRectangle(1000.0f, 500.0f, 5.0f, 5.0f, Colour(1.0f, 0.0f, 0.0f));
  renderer->renderSprite(*sprite);
  ASSERT_TRUE(renderer->endCamera());
  renderer->renderRectangle(0.0f, 0.0f, 3.0f, 3.0f, Colour(0.0f, 0.0f, 1.0f));
  renderer->postRender();
  const Frame frame = Frame::grab();
  // (1000, 500) at the centre, everything twice as large.
  EXPECT_EQ(frame.countColour(RED), 100);
  EXPECT_TRUE(near(frame.at(80, 60), RED)) << str(frame.at(80, 60));
  EXPECT_TRUE(near(frame.at(89, 69), RED)) << str(frame.at(89, 69));
  // 4 x 4 doubled is 8 x 8, so green covers (60, 20) to (67, 27), and the last of these is probed
  // below.
  EXPECT_EQ(frame.countColour(GREEN), 64);
  const Point2D corner = camera.worldToScreen({990.0f, 480.0f});
  EXPECT_TRUE(near(frame.at(static_cast<int>(corner.x), static_cast<int>(corner.y)), GREEN))
      << corner.x << ", " << corner.y;
  EXPECT_TRUE(near(frame.at(67, 27), GREEN)) << str(frame.at(67, 27));
  // The HUD, after the camera, in plain game pixels.
  EXPECT_EQ(frame.countColour(BLUE), 9);
  EXPECT_TRUE(near(frame.at(0, 0), BLUE)) << str(frame.at(0, 0));
}

TEST_F(GLCameraTest, ARotatedViewTurnsTheWorldAboutThePosition) {
  // A quarter turn sends an offset (x, y) from the position to (-y, x) on screen.
  const Camera2D camera = cameraAt(50.0f, 50.0f, 1.0f, PI / 2.0f);
  renderer->preRender();
  ASSERT_TRUE(renderer->beginCamera(camera));
  renderer->renderRectangle(50.0f, 50.0f, 10.0f, 4.0f, Colour(1.0f, 0.0f, 0.0f));
  // The frame ends with the camera still on, which the second frame below relies on.
  renderer->postRender();
  const Frame frame = Frame::grab();
  // Ten wide and four high in the world: four wide and ten high on screen,
  // hanging down and to the left of the centre.
  EXPECT_EQ(frame.countColour(RED), 40);
  const Frame::Box box = frame.litBox(BLACK);
  EXPECT_EQ(box.left, 76);
  EXPECT_EQ(box.right, 79);
  EXPECT_EQ(box.top, 60);
  EXPECT_EQ(box.bottom, 69);
  // The centre of the rectangle's last pixel: offset (9.5, 3.5) turns into (-3.5, 9.5), giving
  // (76.5, 69.5). The tolerance absorbs the rounding of the float angle.
  const Point2D far_corner = camera.worldToScreen({59.5f, 53.5f});
  EXPECT_NEAR(far_corner.x, 76.5f, 1e-3f);
  EXPECT_NEAR(far_corner.y, 69.5f, 1e-3f);

  // The camera lasted for that frame only.
  renderer->preRender();
  renderer->renderRectangle(50.0f, 50.0f, 10.0f, 4.0f, Colour(1.0f, 0.0f, 0.0f));
  renderer->postRender();
  const Frame plain = Frame::grab();
  EXPECT_EQ(plain.countColour(RED), 40);
  EXPECT_TRUE(near(plain.at(50, 50), RED)) << str(plain.at(50, 50));
  EXPECT_TRUE(near(plain.at(59, 53), RED)) << str(plain.at(59, 53));
}

TEST_F(GLCameraTest, ATargetDrawsWithoutTheFramesCameraAndGivesItBack) {
  // Sharp sampling keeps the doubled texels free of blended edges, so the red count below is
  // exact.
  renderer->textureFilter(KIVO::TextureFilter::NEAREST);
  ASSERT_TRUE(renderer->createRenderTarget("minimap", 8, 8));
  auto map = renderer->createUniqueSprite();
  ASSERT_TRUE(map->loadTexture("minimap"));
  map->xPos(1000.0f);
  map->yPos(500.0f);
  renderer->preRender();
  ASSERT_TRUE(renderer->beginCamera(cameraAt(1000.0f, 500.0f, 2.0f, 0.0f)));
  ASSERT_TRUE(renderer->beginRenderTarget("minimap"));
  // In the target's own pixels. Through the camera this corner would fall about 2000 pixels off to
  // the left and nothing red would be seen.
  renderer->renderRectangle(0.0f, 0.0f, 2.0f, 2.0f, Colour(1.0f, 0.0f, 0.0f));
  ASSERT_TRUE(renderer->endRenderTarget());
  renderer->renderSprite(*map); // through the camera again: 16 x 16 at the centre
  ASSERT_TRUE(renderer->endCamera());
  renderer->postRender();
  const Frame frame = Frame::grab();
  // The 2 x 2 red corner, doubled by the camera, is 4 x 4 pixels.
  EXPECT_EQ(frame.countColour(RED), 16);
  EXPECT_TRUE(near(frame.at(80, 60), RED)) << str(frame.at(80, 60));
  EXPECT_TRUE(near(frame.at(83, 63), RED)) << str(frame.at(83, 63));
}

TEST_F(GLCameraTest, CostsOneFlushEachWayAndRefusesEndWithoutACamera) {
  auto sprite = spriteOf("red.png", Picture::filled(4, 4, RED));
  beginFrameWithSpriteProgram();
  EXPECT_EQ(logOf([&] { EXPECT_FALSE(renderer->endCamera()); }),
            "KIVO RENDERER error: endCamera: no camera is on\n");
  // Twelve sprites share one texture, so only the camera changes split them: four before the
  // camera, four through it, four after it.
  for (int segment = 0; segment < 3; ++segment) {
    for (int i = 0; i < 4; ++i) {
      renderer->renderSprite(*sprite);
    }
    if (segment == 0) {
      ASSERT_TRUE(renderer->beginCamera(cameraAt(0.0f, 0.0f, 3.0f, 1.0f)));
      // Another view replaces it, at no cost while nothing is queued.
      ASSERT_TRUE(renderer->beginCamera(cameraAt(0.0f, 0.0f, 2.0f, 0.0f)));
    } else if (segment == 1) {
      ASSERT_TRUE(renderer->endCamera());
    }
  }
  // Draws the last four sprites, which are still queued, so that the count includes them.
  renderer->getBatch().flush();
  EXPECT_EQ(renderer->drawCount(), 3u);
  renderer->postRender();
}

} // namespace
} // namespace kivotest
