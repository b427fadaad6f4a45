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
  Camera2D camera(320, 200);
  camera.position(10, 20);
  camera.zoom(2);
  camera.rotation(0.5f);
  struct Case {
    std::function<void()> call;
    std::string log;
  };
  const Case cases[] = {
      {[&] { camera.zoom(0); }, "KIVO CAMERA error: zoom: 0 refused: not positive and finite\n"},
      {[&] { camera.zoom(-1); }, "KIVO CAMERA error: zoom: -1 refused: not positive and finite\n"},
      {[&] { camera.zoom(nan); },
       "KIVO CAMERA error: zoom: nan refused: not positive and finite\n"},
      {[&] { camera.zoom(inf); },
       "KIVO CAMERA error: zoom: inf refused: not positive and finite\n"},
      {[&] { camera.rotation(nan); }, "KIVO CAMERA error: rotation: nan refused: not finite\n"},
      {[&] { camera.position(nan, 1); },
       "KIVO CAMERA error: position: (nan, 1) refused: not finite\n"},
      {[&] { EXPECT_FALSE(camera.viewSize(0, 10)); },
       "KIVO CAMERA error: viewSize: 0 x 10 refused: not positive and finite\n"},
      {[&] { EXPECT_FALSE(camera.viewSize(10, -inf)); },
       "KIVO CAMERA error: viewSize: 10 x -inf refused: not positive and finite\n"},
  };
  for (const Case& c : cases) {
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
  const Camera2D fallback(nan, 10);
  EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
  EXPECT_EQ(fallback.viewWidth(), 640.0f);
  EXPECT_EQ(fallback.position().x, 320.0f);
}

TEST(Camera2DTest, ZoomIsKeptWhereTheMappingStaysFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float flt_max = std::numeric_limits<float>::max();
  const std::string not_positive = " refused: not positive and finite\n";
  const std::string outside = " refused: outside 1e-06 .. 1e+06\n";
  struct Case {
    float zoom;
    std::string log; // empty: accepted
  } cases[] = {
      {std::numeric_limits<float>::denorm_min(), "KIVO CAMERA error: zoom: 1.4013e-45" + outside},
      {1e-40f, "KIVO CAMERA error: zoom: 9.99995e-41" + outside}, // a denormal
      {std::numeric_limits<float>::min(), "KIVO CAMERA error: zoom: 1.17549e-38" + outside},
      {9e-7f, "KIVO CAMERA error: zoom: 9e-07" + outside},
      {Camera2D::MIN_ZOOM, ""},
      {0.5f, ""},
      {1.0f, ""},
      {Camera2D::MAX_ZOOM, ""},
      {1.1e6f, "KIVO CAMERA error: zoom: 1.1e+06" + outside},
      {flt_max, "KIVO CAMERA error: zoom: 3.40282e+38" + outside},
      {inf, "KIVO CAMERA error: zoom: inf" + not_positive},
      {-inf, "KIVO CAMERA error: zoom: -inf" + not_positive},
      {nan, "KIVO CAMERA error: zoom: nan" + not_positive},
      {0.0f, "KIVO CAMERA error: zoom: 0" + not_positive},
      {-0.0f, "KIVO CAMERA error: zoom: -0" + not_positive},
      {-2.0f, "KIVO CAMERA error: zoom: -2" + not_positive},
      {-std::numeric_limits<float>::denorm_min(),
       "KIVO CAMERA error: zoom: -1.4013e-45" + not_positive},
  };
  // Screen points from the view's corners to a cursor far outside the window.
  const Point2D screen_points[] = {{0, 0}, {1056, 672}, {-5000, 20000}, {528, 336}};
  for (const Case& c : cases) {
    Camera2D camera = cameraOf(1056, 672, {-1e6f, 3e5f}, 3.0f, 0.7f);
    testing::internal::CaptureStdout();
    camera.zoom(c.zoom);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.zoom;
    EXPECT_EQ(camera.zoom(), c.log.empty() ? c.zoom : 3.0f) << c.zoom;
    for (const Point2D& screen : screen_points) {
      const Point2D world = camera.screenToWorld(screen);
      const Point2D back = camera.worldToScreen(world);
      ASSERT_TRUE(std::isfinite(world.x) && std::isfinite(world.y)) << c.zoom;
      ASSERT_TRUE(std::isfinite(back.x) && std::isfinite(back.y)) << c.zoom;
      // Back where it was, to the float step of the world point's size.
      const float step = 1e-5f * (1.0f + std::abs(world.x) + std::abs(world.y)) * camera.zoom();
      EXPECT_NEAR(back.x, screen.x, 1e-3f + step) << c.zoom;
      EXPECT_NEAR(back.y, screen.y, 1e-3f + step) << c.zoom;
    }
    float m[6];
    camera.viewMatrix(m);
    for (const float value : m) {
      EXPECT_TRUE(std::isfinite(value)) << c.zoom;
    }
  }
}

TEST(Camera2DTest, AFarPointMapsToInfinityNeverToNaN) {
  // At the largest zoom, a world point across the float range from the
  // position lies beyond any screen: infinitely far, with its sign.
  Camera2D camera = cameraOf(640, 480, {-std::numeric_limits<float>::max(), 0}, 1, 0);
  camera.zoom(Camera2D::MAX_ZOOM);
  const Point2D screen = camera.worldToScreen({std::numeric_limits<float>::max(), 0});
  EXPECT_EQ(screen.x, std::numeric_limits<float>::infinity());
  EXPECT_EQ(screen.y, 240.0f);
  camera.zoom(Camera2D::MIN_ZOOM);
  const Point2D world = camera.screenToWorld({std::numeric_limits<float>::max(), 240});
  EXPECT_EQ(world.x, std::numeric_limits<float>::infinity());
  EXPECT_EQ(world.y, 0.0f);
}

} // namespace
