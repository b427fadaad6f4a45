// The camera with a real pointer: xdotool moves it over the window.
#include <GL/glew.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>

#include "Engine/Camera2D.h"
#include "Engine/Input.h"
#include "GLCameraFixture.h"
#include "GLTestHarness.h"
#include "XEvents.h"

namespace kivotest {
namespace {

using kivotest::findWindow;
using kivotest::haveXdotool;
using kivotest::xdotool;

using KIVO::Camera2D;
using KIVO::Colour;

TEST_F(GLCameraTest, APointerOverAWorldObjectConvertsToItsWorldPosition) {
  if (!haveXdotool()) {
    GTEST_SKIP() << "xdotool is not installed";
  }
  std::unique_ptr<KIVO::Input> input = renderer->inputPtr();
  ASSERT_NE(input, nullptr);
  const std::string title = "glcamera-test-" + std::to_string(getpid());
  renderer->setWindowTitle(title.c_str());
  const auto pollUntil = [](auto pred) { return kivotest::pollEventsUntil(pred); };
  ASSERT_TRUE(pollUntil([] { return true; }));
  const std::string id = findWindow(title);
  ASSERT_FALSE(id.empty());

  // A 6 x 6 world object at (300, 200), seen zoomed and turned.
  const Camera2D camera = cameraAt(310.0f, 190.0f, 1.5f, 0.4f);
  renderer->preRender();
  ASSERT_TRUE(renderer->beginCamera(camera));
  renderer->renderRectangle(300.0f, 200.0f, 6.0f, 6.0f, Colour(1.0f, 0.0f, 0.0f));
  ASSERT_TRUE(renderer->endCamera());
  renderer->postRender();
  const Frame frame = Frame::grab();
  const Point2D centre = camera.worldToScreen({303.0f, 203.0f});
  const int sx = static_cast<int>(centre.x);
  const int sy = static_cast<int>(centre.y);
  ASSERT_TRUE(near(frame.at(sx, sy), RED)) << "the object is not drawn at " << sx << ", " << sy;

  // The window shows the game at its own size, so a window pixel is a game pixel.
  bool moved = false;
  for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
    xdotool("windowraise " + id);
    xdotool("windowfocus --sync " + id);
    xdotool("mousemove --window " + id + " 1 1");
    ASSERT_TRUE(
        xdotool("mousemove --window " + id + " " + std::to_string(sx) + " " + std::to_string(sy)));
    moved = pollUntil([&] {
      const Point2D cursor = input->cursorPosition();
      return std::abs(cursor.x - sx) < 0.5f && std::abs(cursor.y - sy) < 0.5f;
    });
  }
  ASSERT_TRUE(moved);
  const Point2D world = camera.screenToWorld(input->cursorPosition());
  // Inside the object, within the half pixel the pointer was rounded by.
  EXPECT_GE(world.x, 300.0f);
  EXPECT_LE(world.x, 306.0f);
  EXPECT_GE(world.y, 200.0f);
  EXPECT_LE(world.y, 206.0f);
  EXPECT_NEAR(world.x, 303.0f, 1.0f);
  EXPECT_NEAR(world.y, 203.0f, 1.0f);
}

} // namespace
} // namespace kivotest
