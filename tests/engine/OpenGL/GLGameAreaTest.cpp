// The game area in a real window whose size changes: what is drawn and where
// the cursor lands, driven through the X server like a user would.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Input.h"
#include "GLTestHarness.h"
#include "XEvents.h"

namespace {

using kivotest::findWindow;
using kivotest::haveXdotool;
using kivotest::xdotool;

using kivotest::BLACK;
using kivotest::BLUE;
using kivotest::GREEN;
using kivotest::Picture;
using kivotest::RED;
using kivotest::Rgba;
using kivotest::WHITE;
using kivotest::YELLOW;

// The whole framebuffer, not just the viewport, addressed top-left.
struct Screen {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;

  static Screen grab(const KIVO::GameArea& area) {
    Screen s;
    s.width = area.framebuffer_width;
    s.height = area.framebuffer_height;
    s.rgba.resize(static_cast<size_t>(s.width * s.height * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, s.rgba.data());
    return s;
  }
  Rgba at(int x, int y) const {
    const size_t i = static_cast<size_t>(((height - 1 - y) * width + x) * 4);
    return Rgba{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

class GLGameAreaTest : public kivotest::GLRenderTest {
protected:
  void SetUp() override {
    GLRenderTest::SetUp();
    if (HasFatalFailure()) {
      return;
    }
    input = renderer->inputPtr();
    ASSERT_NE(input, nullptr);
    input->use_threads = false;
    input->registerCallback(KIVO::E_MOUSE_CLICK, [this](KIVO::SharedEventData data) {
      clicks.push_back(*static_cast<const KIVO::ClickEvent*>(data.get()));
    });
    // The whole game area in four colours, and a white sprite just left of
    // it that must not spill into a bar. Sampled sharp, so that quadrant
    // edges land on exact pixels.
    renderer->textureFilter(KIVO::TextureFilter::NEAREST);
    picture =
        spriteOf("quadrants.png", Picture::quadrants(WIDTH, HEIGHT, RED, GREEN, BLUE, YELLOW));
    outside = spriteOf("outside.png", Picture::filled(40, HEIGHT, WHITE));
    outside->xPos(-40.0f);
  }

  void TearDown() override {
    input.reset();
    GLRenderTest::TearDown();
  }

  template <typename Pred> bool pollUntil(Pred pred) { return kivotest::pollEventsUntil(pred); }

  // Draws the scene twice (the first swap lets the driver take up a new
  // window size) and reads the second frame back.
  Screen drawFrame() {
    Screen screen;
    for (int pass = 0; pass < 2; ++pass) {
      renderer->preRender();
      renderer->renderSprite(*picture);
      renderer->renderSprite(*outside);
      renderer->postRender();
      if (pass == 1) {
        screen = Screen::grab(renderer->gameArea());
      }
      renderer->swapBuffers();
    }
    return screen;
  }

  // The X window, raised; resized to width x height and waited for.
  std::string resizeTo(int width, int height) {
    const std::string title = "game-area-test-" + std::to_string(getpid());
    renderer->setWindowTitle(title.c_str());
    glfwPollEvents();
    const std::string id = findWindow(title);
    if (id.empty()) {
      ADD_FAILURE() << "no window titled " << title;
      return id;
    }
    EXPECT_TRUE(
        xdotool("windowsize " + id + " " + std::to_string(width) + " " + std::to_string(height)));
    EXPECT_TRUE(pollUntil([&] {
      const KIVO::GameArea& area = renderer->gameArea();
      return area.framebuffer_width == width && area.framebuffer_height == height &&
             area.window_width == width && area.window_height == height;
    })) << "the window did not reach "
        << width << " x " << height;
    return id;
  }

  // Moves the pointer to window position (x, y) and clicks; the click's game
  // position, or (-1000, -1000) when no click arrived.
  std::pair<double, double> clickAt(const std::string& id, int x, int y) {
    clicks.clear();
    // Other programs may open windows on the same display: raise ours and
    // retry until the pointer is where it was sent.
    bool moved = false;
    for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
      xdotool("windowraise " + id);
      xdotool("mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y));
      moved = pollUntil([&] {
        double wx = 0, wy = 0;
        glfwGetCursorPos(renderer->getWindow(), &wx, &wy);
        return static_cast<int>(wx) == x && static_cast<int>(wy) == y;
      });
    }
    if (!moved || !xdotool("click --window " + id + " 1") ||
        !pollUntil([this] { return !clicks.empty(); })) {
      return {-1000.0, -1000.0};
    }
    return {clicks[0].xpos, clicks[0].ypos};
  }

  std::unique_ptr<KIVO::Input> input;
  std::unique_ptr<KIVO::Sprite> picture;
  std::unique_ptr<KIVO::Sprite> outside;
  std::vector<KIVO::ClickEvent> clicks;
};

TEST_F(GLGameAreaTest, AWiderWindowLetterboxesThePictureAndTheCursor) {
  if (!haveXdotool()) {
    GTEST_SKIP() << "xdotool is not installed";
  }
  renderer->scaleMode(KIVO::Renderer::LETTERBOX);
  // 160 x 120 in 640 x 360: three times larger, 80 pixels of bar each side.
  const std::string id = resizeTo(640, 360);
  ASSERT_FALSE(id.empty());
  const KIVO::GameArea& area = renderer->gameArea();
  EXPECT_EQ(area.x, 80);
  EXPECT_EQ(area.y, 0);
  EXPECT_EQ(area.width, 480);
  EXPECT_EQ(area.height, 360);

  const Screen screen = drawFrame();
  ASSERT_EQ(screen.width, 640);
  struct Probe {
    int x, y;
    Rgba colour;
  };
  const Probe probes[] = {
      {0, 0, BLACK},     {79, 180, BLACK},   {40, 300, BLACK}, // left bar, no white spill
      {560, 180, BLACK}, {639, 359, BLACK},                    // right bar
      {80, 0, RED},      {319, 179, RED},                      // quadrants, three times larger
      {320, 0, GREEN},   {559, 179, GREEN},  {80, 180, BLUE},
      {319, 359, BLUE},  {320, 180, YELLOW}, {559, 359, YELLOW}};
  for (const Probe& p : probes) {
    EXPECT_TRUE(kivotest::near(screen.at(p.x, p.y), p.colour))
        << "(" << p.x << ", " << p.y << ") is " << kivotest::str(screen.at(p.x, p.y))
        << ", expected " << kivotest::str(p.colour);
  }

  // A "button" at game (50, 30) is drawn at window (230, 90): clicking there reaches it.
  const auto game = clickAt(id, 80 + 3 * 50, 3 * 30);
  EXPECT_NEAR(game.first, 50.0, 1e-9);
  EXPECT_NEAR(game.second, 30.0, 1e-9);
  const Point2D cursor = input->cursorPosition();
  EXPECT_FLOAT_EQ(cursor.x, 50.0f);
  EXPECT_FLOAT_EQ(cursor.y, 30.0f);
}

TEST_F(GLGameAreaTest, StretchFillsTheWindow) {
  if (!haveXdotool()) {
    GTEST_SKIP() << "xdotool is not installed";
  }
  renderer->scaleMode(KIVO::Renderer::STRETCH);
  const std::string id = resizeTo(640, 360);
  ASSERT_FALSE(id.empty());
  const Screen screen = drawFrame();
  ASSERT_EQ(screen.width, 640);
  EXPECT_TRUE(kivotest::near(screen.at(0, 0), RED)) << kivotest::str(screen.at(0, 0));
  EXPECT_TRUE(kivotest::near(screen.at(639, 0), GREEN));
  EXPECT_TRUE(kivotest::near(screen.at(0, 359), BLUE));
  EXPECT_TRUE(kivotest::near(screen.at(639, 359), YELLOW));
  EXPECT_TRUE(kivotest::near(screen.at(319, 179), RED));
  EXPECT_TRUE(kivotest::near(screen.at(320, 180), YELLOW));

  // Four times wider, three times taller.
  const auto game = clickAt(id, 4 * 50, 3 * 30);
  EXPECT_NEAR(game.first, 50.0, 1e-9);
  EXPECT_NEAR(game.second, 30.0, 1e-9);

  // Back to letterboxing in the same window: bars return at the next frame.
  renderer->scaleMode(KIVO::Renderer::LETTERBOX);
  const Screen boxed = drawFrame();
  EXPECT_TRUE(kivotest::near(boxed.at(40, 180), BLACK)) << kivotest::str(boxed.at(40, 180));
  EXPECT_TRUE(kivotest::near(boxed.at(80, 0), RED));
}

TEST_F(GLGameAreaTest, FullScreenKeepsTheAspectRatio) {
  renderer->scaleMode(KIVO::Renderer::LETTERBOX);
  renderer->setWindowedMode(KIVO::Renderer::BORDERLESS);
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  ASSERT_NE(monitor, nullptr);
  const GLFWvidmode* mode = glfwGetVideoMode(monitor);
  ASSERT_NE(mode, nullptr);
  ASSERT_TRUE(pollUntil([&] {
    return renderer->gameArea().framebuffer_width == mode->width &&
           renderer->gameArea().framebuffer_height == mode->height;
  })) << "the window did not cover the screen";
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // As large as fits, 4:3 like the game, centred.
  EXPECT_TRUE(viewport[2] == mode->width || viewport[3] == mode->height);
  EXPECT_NEAR(static_cast<double>(viewport[2]) / viewport[3], 4.0 / 3.0, 0.01);
  EXPECT_NEAR(viewport[0] * 2 + viewport[2], mode->width, 1);
  EXPECT_NEAR(viewport[1] * 2 + viewport[3], mode->height, 1);

  renderer->setWindowedMode(KIVO::Renderer::WINDOWED);
  ASSERT_TRUE(pollUntil([&] { return renderer->gameArea().framebuffer_width == WIDTH; }));
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], WIDTH);
  EXPECT_EQ(viewport[3], HEIGHT);
}

} // namespace
