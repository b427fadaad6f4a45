// Shapes given finite values so large that their sums leave the float range:
// drawn where they reach the frame, nothing elsewhere, and never refused as
// bad input.
#include <cfloat>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Camera2D.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

const KIVO::Colour RED_C(1.0f, 0.0f, 0.0f);

class GLShapeReachTest : public GLRenderTest {};

TEST_F(GLShapeReachTest, FarShapesDrawWhereTheyReachTheFrameAndAreNotRefused) {
  struct Case {
    const char* what;
    std::function<void()> draw;
    std::vector<std::pair<int, int>> red;   // pixels the shape covers
    std::vector<std::pair<int, int>> black; // and some it does not
  };
  const std::vector<Case> cases = {
      {"a rectangle far off",
       [&] { renderer->renderRectangle(3e38f, 3e38f, 1, 1, RED_C); },
       {},
       {}},
      {"a rectangle to the end of the floats",
       [&] { renderer->renderRectangle(10, 20, FLT_MAX, 30, RED_C); },
       {{10, 20}, {159, 49}},
       {{9, 20}, {10, 19}, {10, 50}}},
      {"a rectangle over everything",
       [&] { renderer->renderRectangle(-1e38f, -1e38f, FLT_MAX, FLT_MAX, RED_C); },
       {},
       {}},
      {"an outline whose far sides are past the floats",
       [&] { renderer->renderRectangleOutline(20, 30, FLT_MAX, FLT_MAX, 10, RED_C); },
       {{20, 30}, {150, 35}, {25, 110}},
       {{19, 35}, {35, 45}, {100, 100}}},
      {"a line between far points, across the frame",
       [&] { renderer->renderLine(-3e38f, 60, 3e38f, 60, 4, RED_C); },
       {{0, 59}, {80, 60}, {159, 61}},
       {{80, 56}, {80, 63}}},
      {"a line whose run squared is no float",
       [&] { renderer->renderLine(0, 0, 1e20f, 1e20f, 6, RED_C); },
       {{50, 50}, {100, 100}},
       {{50, 70}, {100, 60}}},
      {"a line far off",
       [&] { renderer->renderLine(3e38f, 3e38f, FLT_MAX, FLT_MAX, 1, RED_C); },
       {},
       {}},
      {"a circle far off", [&] { renderer->renderCircle(3e38f, 3e38f, 1, RED_C); }, {}, {}},
      {"a circle holding everything",
       [&] { renderer->renderCircle(80, 60, FLT_MAX, RED_C); },
       {{0, 0}, {159, 119}},
       {}},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    renderer->preRender();
    c.draw();
    renderer->postRender();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.what;
    const Frame frame = Frame::grab();
    if (c.red.empty() && c.black.empty()) {
      // Off the frame entirely, or over all of it.
      const bool everything = std::string(c.what).find("everything") != std::string::npos;
      EXPECT_EQ(frame.countColour(RED), everything ? WIDTH * HEIGHT : 0) << c.what;
      continue;
    }
    for (const auto& [x, y] : c.red) {
      EXPECT_TRUE(near(frame.at(x, y), RED, 8))
          << c.what << " at " << x << ", " << y << ": " << str(frame.at(x, y));
    }
    for (const auto& [x, y] : c.black) {
      EXPECT_TRUE(near(frame.at(x, y), BLACK, 8))
          << c.what << " at " << x << ", " << y << ": " << str(frame.at(x, y));
    }
  }
  // The one report of bad input is still there for the first bad value.
  testing::internal::CaptureStdout();
  renderer->preRender();
  renderer->renderRectangle(5, 5, std::numeric_limits<float>::infinity(), 4, RED_C);
  renderer->postRender();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "KIVO RENDERER error: renderRectangle: a negative or non-finite value was given; not "
            "drawn (reported once)\n");
  EXPECT_TRUE(Frame::grab().litBox(BLACK).empty());
}

// The reach follows the camera: a zoomed-out, turned view shows world far
// outside the game area, and a far shape is cut only outside that.
TEST_F(GLShapeReachTest, TheReachIsWhatTheCameraShows) {
  KIVO::Camera2D camera(WIDTH, HEIGHT);
  camera.position(0.0f, 0.0f);
  camera.zoom(0.25f); // 640 x 480 world pixels in view
  renderer->preRender();
  ASSERT_TRUE(renderer->beginCamera(camera));
  // World (200..280, 100..180): screen (130..150, 85..105).
  renderer->renderRectangle(200.0f, 100.0f, 80.0f, 80.0f, RED_C);
  // World y = -200 from far left to far right: screen y = 10, 4 pixels wide.
  renderer->renderLine(-3e38f, -200.0f, 3e38f, -200.0f, 16.0f, RED_C);
  // Reaching past the floats, from world (-300, 180): screen (5, 105) on.
  renderer->renderRectangle(-300.0f, 180.0f, FLT_MAX, FLT_MAX, RED_C);
  ASSERT_TRUE(renderer->endCamera());
  renderer->postRender();
  Frame frame = Frame::grab();
  for (const auto& [x, y] :
       {std::pair{131, 86}, {149, 99}, {0, 10}, {80, 9}, {159, 11}, {6, 106}, {159, 119}}) {
    EXPECT_TRUE(near(frame.at(x, y), RED, 8)) << x << ", " << y << ": " << str(frame.at(x, y));
  }
  for (const auto& [x, y] :
       {std::pair{128, 90}, {152, 90}, {80, 6}, {80, 14}, {3, 110}, {80, 102}}) {
    EXPECT_TRUE(near(frame.at(x, y), BLACK, 8)) << x << ", " << y << ": " << str(frame.at(x, y));
  }

  // Turned a quarter: world +x points down the screen, and the line with it.
  camera.rotation(1.5707963f);
  renderer->preRender();
  ASSERT_TRUE(renderer->beginCamera(camera));
  renderer->renderLine(-3e38f, -200.0f, 3e38f, -200.0f, 16.0f, RED_C);
  ASSERT_TRUE(renderer->endCamera());
  renderer->postRender();
  frame = Frame::grab();
  // World y = -200 turns to screen x = 80 + 50.
  for (const int y : {0, 60, 119}) {
    EXPECT_TRUE(near(frame.at(130, y), RED, 8)) << y << ": " << str(frame.at(130, y));
    EXPECT_TRUE(near(frame.at(126, y), BLACK, 8)) << y << ": " << str(frame.at(126, y));
  }
}

} // namespace
} // namespace kivotest
