/*
 * Checks the 2D camera's mapping between world and view, and its refusal of unusable values. The
 * mapping tests compare worldToScreen(), screenToWorld() and the matrix from viewMatrix() with
 * points worked out by hand, then run round trips over a grid of zooms and rotations. The refusal
 * test makes bad calls on one camera, compares the log line of each, and finally checks that the
 * earlier state has survived them all.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Camera2D.h"

namespace {

using KIVO::Camera2D;

constexpr float PI = 3.14159265358979f;

// Sets position, zoom and rotation through the public setters, so these cases also rely on the
// setters accepting ordinary values.
Camera2D cameraOf(float width, float height, Point2D position, float zoom, float rotation) {
  Camera2D camera(width, height);
  camera.position(position);
  camera.zoom(zoom);
  camera.rotation(rotation);
  return camera;
}

// The expected points follow from taking the offset from the camera position, turning it, scaling
// it by the zoom and adding half the view size. For "turned and zoomed", (10, 5) turned by half a
// circle is (-10, -5), times 3 is (-30, -15), and adding (80, 60) gives (50, 45).
TEST(Camera2DTest, MapsWorldPointsOntoTheView) {
  struct Case {
    const char* what;
    Camera2D camera;
    Point2D world;
    Point2D screen;
  } cases[] = {
      {"the default view is the game area itself", Camera2D(), {17.0f, 300.0f}, {17.0f, 300.0f}},
      {"the position is at the view's centre",
       cameraOf(160, 120, {1000, 500}, 1, 0),
       {1000, 500},
       {80, 60}},
      {"moved", cameraOf(160, 120, {1000, 500}, 1, 0), {990, 520}, {70, 80}},
      {"zoomed about the centre", cameraOf(160, 120, {1000, 500}, 2, 0), {1010, 495}, {100, 50}},
      {"zoomed out", cameraOf(160, 120, {0, 0}, 0.5f, 0), {40, -40}, {100, 40}},
      {"a quarter turn puts +x downwards",
       cameraOf(160, 120, {1000, 500}, 1, PI / 2),
       {1010, 500},
       {80, 70}},
      {"and +y to the left", cameraOf(160, 120, {1000, 500}, 1, PI / 2), {1000, 510}, {70, 60}},
      {"turned and zoomed", cameraOf(160, 120, {0, 0}, 3, PI), {10, 5}, {50, 45}},
  };
  for (const Case& c : cases) {
    const Point2D screen = c.camera.worldToScreen(c.world);
    EXPECT_NEAR(screen.x, c.screen.x, 1e-3f) << c.what;
    EXPECT_NEAR(screen.y, c.screen.y, 1e-3f) << c.what;
    // The inverse starts from the expected screen point and not the computed one, so an error in
    // one direction cannot cancel the same error in the other.
    const Point2D back = c.camera.screenToWorld(c.screen);
    EXPECT_NEAR(back.x, c.world.x, 1e-3f) << c.what;
    EXPECT_NEAR(back.y, c.world.y, 1e-3f) << c.what;
    // The matrix handed to the renderer is the same mapping.
    float m[6];
    c.camera.viewMatrix(m);
    // The six floats are three columns of two: m[0], m[1] is the image of the x axis, m[2], m[3]
    // that of the y axis, and m[4], m[5] the translation.
    EXPECT_NEAR(m[0] * c.world.x + m[2] * c.world.y + m[4], c.screen.x, 1e-3f) << c.what;
    EXPECT_NEAR(m[1] * c.world.x + m[3] * c.world.y + m[5], c.screen.y, 1e-3f) << c.what;
  }
}

TEST(Camera2DTest, ScreenToWorldUndoesWorldToScreen) {
  const Point2D points[] = {{0, 0}, {-250.5f, 13}, {4096, 3000}, {1, -1}};
  for (float zoom : {0.25f, 1.0f, 1.5f, 8.0f}) {
    // The angles include a negative one and 7.0, which is more than a full turn, so rotation need
    // not be kept within one circle.
    for (float rotation : {0.0f, 0.3f, -2.0f, 7.0f}) {
      const Camera2D camera = cameraOf(640, 360, {812.25f, -40}, zoom, rotation);
      for (const Point2D& p : points) {
        const Point2D back = camera.screenToWorld(camera.worldToScreen(p));
        // The tolerance grows with the coordinate because float precision is relative: about 0.002
        // at 1, but about 4.1 at 4096.
        EXPECT_NEAR(back.x, p.x, 1e-3f * (1 + std::abs(p.x))) << zoom << " " << rotation;
        EXPECT_NEAR(back.y, p.y, 1e-3f * (1 + std::abs(p.y))) << zoom << " " << rotation;
      }
    }
  }
}

TEST(Camera2DTest, RefusesValuesThatMakeNoView) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Each value set here differs from the one that is refused later, so a setter that stored its
  // argument before checking it would show in the final comparisons.
  Camera2D camera(320, 200);
  camera.position(10, 20);
  camera.zoom(2);
  camera.rotation(0.5f);
  struct Case {
    std::function<void()> call;
    std::string log;
  };
  const Case cases[] = {
      {[&] { camera.zoom(0); }, "ERROR::CAMERA: zoom 0 refused: not positive and finite\n"},
      {[&] { camera.zoom(-1); }, "ERROR::CAMERA: zoom -1 refused: not positive and finite\n"},
      {[&] { camera.zoom(nan); }, "ERROR::CAMERA: zoom nan refused: not positive and finite\n"},
      {[&] { camera.zoom(inf); }, "ERROR::CAMERA: zoom inf refused: not positive and finite\n"},
      {[&] { camera.rotation(nan); }, "ERROR::CAMERA: rotation nan refused: not finite\n"},
      {[&] { camera.position(nan, 1); }, "ERROR::CAMERA: position (nan, 1) refused: not finite\n"},
      {[&] { EXPECT_FALSE(camera.viewSize(0, 10)); },
       "ERROR::CAMERA: view size 0 x 10 refused: not positive and finite\n"},
      {[&] { EXPECT_FALSE(camera.viewSize(10, -inf)); },
       "ERROR::CAMERA: view size 10 x -inf refused: not positive and finite\n"},
  };
  for (const Case& c : cases) {
    // Capturing around a single call ties each message to its cause and proves that the call logs
    // this one line and nothing more.
    testing::internal::CaptureStdout();
    c.call();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
  }
  EXPECT_EQ(camera.zoom(), 2.0f);
  EXPECT_EQ(camera.rotation(), 0.5f);
  EXPECT_EQ(camera.position().x, 10.0f);
  EXPECT_EQ(camera.position().y, 20.0f);
  EXPECT_EQ(camera.viewWidth(), 320.0f);
  EXPECT_EQ(camera.viewHeight(), 200.0f);
  // A refused size in the constructor keeps the default view.
  testing::internal::CaptureStdout();
  // One bad dimension rejects the pair: the height of 10 is valid, yet the width stays 640 and the
  // centre x is half of that, 320.
  const Camera2D fallback(nan, 10);
  EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
  EXPECT_EQ(fallback.viewWidth(), 640.0f);
  EXPECT_EQ(fallback.position().x, 320.0f);
}

} // namespace
