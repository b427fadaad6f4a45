// The window's scaling settings, changed from a thread without the graphics
// context: refused like every other graphics call, the game area, the
// viewport and the window left as they were.
#include <functional>
#include <string>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "GLTestHarness.h"

namespace kivotest {
namespace {

using KIVO::Renderer;

struct Viewport {
  GLint x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Viewport& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

Viewport currentViewport() {
  Viewport v;
  glGetIntegerv(GL_VIEWPORT, &v.x);
  return v;
}

bool sameArea(const KIVO::GameArea& a, const KIVO::GameArea& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
         a.window_width == b.window_width && a.framebuffer_width == b.framebuffer_width;
}

class GLWindowSettingsThreadTest : public GLRenderTest {
protected:
  // A game area wider than the game: letterboxing would leave bars.
  void widen() { ASSERT_TRUE(renderer->fitGameArea(2 * WIDTH, HEIGHT, 2 * WIDTH, HEIGHT)); }
};

TEST_F(GLWindowSettingsThreadTest, ScaleModeAndResizableRefuseOffTheContextThread) {
  widen();
  const KIVO::GameArea before = renderer->gameArea();
  const Viewport viewport = currentViewport();
  ASSERT_EQ(viewport.width, 2 * WIDTH) << "stretched over the whole area";
  struct Case {
    const char* call;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"scaleMode", [&] { renderer->scaleMode(Renderer::LETTERBOX); }},
      {"resizable", [&] { renderer->resizable(true); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(logOnWorker(c.run),
              "KIVO RENDERER error: " + std::string(c.call) +
                  ": refused: this thread does not hold the graphics context\n");
  }
  EXPECT_EQ(renderer->scaleMode(), Renderer::STRETCH);
  EXPECT_TRUE(sameArea(renderer->gameArea(), before)) << "the clip changed";
  EXPECT_TRUE(currentViewport() == viewport);
  EXPECT_FALSE(renderer->resizable());
  EXPECT_EQ(glfwGetWindowAttrib(renderer->getWindow(), GLFW_RESIZABLE), GLFW_FALSE);

  // On this thread both take effect at once.
  renderer->scaleMode(Renderer::LETTERBOX);
  renderer->resizable(true);
  EXPECT_EQ(renderer->scaleMode(), Renderer::LETTERBOX);
  EXPECT_EQ(renderer->gameArea().width, WIDTH);
  EXPECT_EQ(renderer->gameArea().x, WIDTH / 2);
  EXPECT_EQ(currentViewport().width, WIDTH);
  EXPECT_EQ(currentViewport().x, WIDTH / 2);
  EXPECT_TRUE(renderer->resizable());
  EXPECT_EQ(glfwGetWindowAttrib(renderer->getWindow(), GLFW_RESIZABLE), GLFW_TRUE);
}

TEST(GLWindowSettingsBeforeInitTest, AreKeptForTheWindowOnAnyThread) {
  // No window yet, no context anywhere: the settings wait for init.
  KIVO::GLRenderer renderer;
  EXPECT_EQ(logOnWorker([&] {
              renderer.resizable(true);
              renderer.scaleMode(Renderer::LETTERBOX);
            }),
            "");
  EXPECT_TRUE(renderer.resizable());
  EXPECT_EQ(renderer.scaleMode(), Renderer::LETTERBOX);
}

} // namespace
} // namespace kivotest
