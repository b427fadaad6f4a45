// The renderer's window: its size, its modes, the screen's refresh, and the
// input attached to it. Headless there is none of these (GLRendererTest.cpp
// holds what the renderer draws either way).
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <memory>

#include "Engine/Input.h"
#include "Engine/OGLGame.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

using KIVO::Renderer;

class GLRendererTest : public GLRenderTest {};

TEST_F(GLRendererTest, OpensAWindowedCoreContextAtTheLogicalSize) {
  EXPECT_EQ(renderer->getWindowMode(), Renderer::WINDOWED);
  EXPECT_EQ(renderer->getRenderLibrary(), Renderer::GLEW);
  int width = 0;
  int height = 0;
  glfwGetWindowSize(renderer->getWindow(), &width, &height);
  EXPECT_EQ(width, WIDTH);
  EXPECT_EQ(height, HEIGHT);
  GLint major = 0;
  GLint minor = 0;
  GLint profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_GE(major * 10 + minor, 41);
  EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
  EXPECT_FALSE(renderer->exit());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The engine never uses depth or stencil; the window must not carry them.
TEST_F(GLRendererTest, TheWindowHasAColourBufferOnly) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  struct Attachment {
    GLenum attachment;
    GLint expected_type;
  };
  const Attachment attachments[] = {
      {GL_BACK_LEFT, GL_FRAMEBUFFER_DEFAULT}, {GL_DEPTH, GL_NONE}, {GL_STENCIL, GL_NONE}};
  for (const Attachment& a : attachments) {
    GLint type = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, a.attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    EXPECT_EQ(type, a.expected_type) << "attachment 0x" << std::hex << a.attachment;
  }
  GLint red_bits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT,
                                        GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red_bits);
  EXPECT_EQ(red_bits, 8);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLRendererTest, SettingTheCurrentModeChangesNothing) {
  GLint before[4];
  glGetIntegerv(GL_VIEWPORT, before);
  glViewport(1, 2, 3, 4); // a marker the call must leave alone
  renderer->setWindowedMode(Renderer::WINDOWED);
  GLint after[4];
  glGetIntegerv(GL_VIEWPORT, after);
  EXPECT_EQ(after[0], 1);
  EXPECT_EQ(after[1], 2);
  EXPECT_EQ(after[2], 3);
  EXPECT_EQ(after[3], 4);
  EXPECT_EQ(glfwGetWindowMonitor(renderer->getWindow()), nullptr);
  EXPECT_EQ(renderer->getWindowMode(), Renderer::WINDOWED);
  glViewport(before[0], before[1], before[2], before[3]);
}

TEST_F(GLRendererTest, SwitchesBetweenAllThreeModes) {
  const GLFWvidmode* desktop = glfwGetVideoMode(glfwGetPrimaryMonitor());
  ASSERT_NE(desktop, nullptr);
  const int desktop_w = desktop->width;
  const int desktop_h = desktop->height;
  // Stretched, the game area is the whole window in every mode.
  renderer->scaleMode(Renderer::STRETCH);
  struct Case {
    Renderer::WindowMode mode;
    bool on_monitor;
    int viewport_w; // 0: the monitor's video mode after the switch
    int viewport_h;
  };
  const Case cases[] = {{Renderer::BORDERLESS, true, desktop_w, desktop_h},
                        {Renderer::WINDOWED, false, WIDTH, HEIGHT},
                        {Renderer::FULLSCREEN, true, 0, 0},
                        {Renderer::WINDOWED, false, WIDTH, HEIGHT}};
  for (const Case& c : cases) {
    renderer->setWindowedMode(c.mode);
    EXPECT_EQ(renderer->getWindowMode(), c.mode);
    EXPECT_EQ(glfwGetWindowMonitor(renderer->getWindow()) != nullptr, c.on_monitor);
    // Full screen covers the monitor at the mode it could switch to (a
    // virtual display keeps its only mode).
    const GLFWvidmode* now = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(now, nullptr);
    const int expected_w = c.viewport_w != 0 ? c.viewport_w : now->width;
    const int expected_h = c.viewport_h != 0 ? c.viewport_h : now->height;
    // The window system may settle the size after the call returns.
    GLint viewport[4];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    do {
      glfwPollEvents();
      glGetIntegerv(GL_VIEWPORT, viewport);
    } while ((viewport[2] != expected_w || viewport[3] != expected_h) &&
             std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(viewport[2], expected_w) << "mode " << c.mode;
    EXPECT_EQ(viewport[3], expected_h) << "mode " << c.mode;
  }
}

// The window system resizes the window asynchronously.
bool waitForFramebuffer(GLFWwindow* window, int width, int height) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    glfwPollEvents();
    int w = 0;
    int h = 0;
    glfwGetFramebufferSize(window, &w, &h);
    if (w == width && h == height) {
      return true;
    }
    glfwWaitEventsTimeout(0.01);
  }
  return false;
}

TEST_F(GLRendererTest, BorderlessStretchesTheLogicalAreaOverTheDesktop) {
  renderer->scaleMode(Renderer::STRETCH);
  renderer->setWindowedMode(Renderer::BORDERLESS);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  ASSERT_TRUE(waitForFramebuffer(renderer->getWindow(), viewport[2], viewport[3]));
  // The driver picks up the new back-buffer size at a swap, as in a frame loop.
  renderer->swapBuffers();
  auto block = spriteOf("block.png", Picture::filled(1, 1, WHITE));
  block->width(WIDTH / 2.0f);
  block->height(HEIGHT / 2.0f);
  renderer->preRender();
  renderer->renderSprite(*block);
  renderer->postRender();
  const Frame frame = Frame::grab();
  const Frame::Box box = frame.litBox(BLACK);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_NEAR(box.right + 1, viewport[2] / 2, 1);
  EXPECT_NEAR(box.bottom + 1, viewport[3] / 2, 1);
}

TEST(GLRendererInitTest, RecordsTheModeItOpenedWith) {
  KIVO::GLRenderer renderer;
  ASSERT_TRUE(renderer.init(200, 100, Renderer::BORDERLESS));
  EXPECT_EQ(renderer.getWindowMode(), Renderer::BORDERLESS);
  renderer.setWindowedMode(Renderer::WINDOWED);
  EXPECT_EQ(glfwGetWindowMonitor(renderer.getWindow()), nullptr);
  int width = 0;
  int height = 0;
  glfwGetWindowSize(renderer.getWindow(), &width, &height);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 100);
}

TEST_F(GLRendererTest, SwapsUncappedUnlessAskedToWaitForTheScreen) {
  EXPECT_EQ(renderer->swapInterval(), 0);
  renderer->setSwapInterval(1);
  EXPECT_EQ(renderer->swapInterval(), 1);
  renderer->setSwapInterval(0);
  EXPECT_EQ(renderer->swapInterval(), 0);
}

// The smallest OpenGL game: opens its window and does nothing else.
class EmptyGame : public KIVO::OGLGame {
public:
  bool init() override { return initAPI(Renderer::WINDOWED); }
  void update(const KIVO::GameTime&) override {}
  void render(const KIVO::GameTime&) override {}
  KIVO::GLRenderer* glRenderer() { return dynamic_cast<KIVO::GLRenderer*>(renderer.get()); }
};

TEST(OGLGameTest, VSyncIsOptIn) {
  for (const bool vsync : {false, true}) {
    testing::internal::CaptureStdout();
    {
      EmptyGame game;
      if (vsync) {
        game.useVSync(true);
      }
      ASSERT_TRUE(game.init());
      ASSERT_NE(game.glRenderer(), nullptr);
      EXPECT_EQ(game.glRenderer()->swapInterval(), vsync ? 1 : 0);
    }
    testing::internal::GetCapturedStdout();
  }
}

TEST_F(GLRendererTest, InputIsAttachedToTheWindow) {
  std::unique_ptr<KIVO::Input> input = renderer->inputPtr();
  ASSERT_NE(input, nullptr);
}

} // namespace
} // namespace kivotest
