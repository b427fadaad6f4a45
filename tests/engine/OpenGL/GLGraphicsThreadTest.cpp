// Engine calls that need the OpenGL context, made from a thread without it:
// each must refuse with one log line and leave the caches as they were,
// instead of "succeeding" with a black texture.
#include <functional>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "Engine/Camera2D.h"
#include "Engine/Input.h"
#include "Engine/OpenGL/GLContextCheck.h"
#include "Engine/OpenGL/GLTextureCache.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

using KIVO::GLTextureCache;

class GLGraphicsThreadTest : public GLRenderTest {
protected:
  // Draws the sprite alone at the top-left corner and returns the frame.
  Frame drawAlone(KIVO::Sprite& sprite) {
    renderer->preRender();
    sprite.xPos(0.0f);
    sprite.yPos(0.0f);
    renderer->renderSprite(sprite);
    renderer->postRender();
    return Frame::grab();
  }
};

TEST_F(GLGraphicsThreadTest, EveryGraphicsCallRefusesOffTheContextThread) {
  const std::string path = addPicture("worker\n.png", Picture::filled(4, 4, RED));
  auto drawn = spriteOf("drawn.png", Picture::filled(4, 4, GREEN));
  auto sprite = renderer->createUniqueSprite();
  const unsigned char white[4] = {255, 255, 255, 255};
  ASSERT_TRUE(renderer->createTexture("made", white, 1, 1));
  const size_t cached = GLTextureCache::getInstance().size();
  const KIVO::Colour colour(1.0f, 1.0f, 1.0f);

  struct Case {
    const char* call;
    std::function<bool()> refused; // runs on the worker; true when it returned failure
    const char* path = nullptr;    // named in the log line
  };
  const std::vector<Case> cases = {
      {"loadTexture", [&] { return !sprite->loadTexture(path); }, "/data/worker\\n.png"},
      {"createTexture", [&] { return !renderer->createTexture("new", white, 1, 1); }, "new"},
      {"updateTexture", [&] { return !renderer->updateTexture("made", 0, 0, 1, 1, white); },
       "made"},
      {"renderRectangle",
       [&] {
         renderer->renderRectangle(0, 0, 4, 4, colour);
         return true;
       }},
      {"renderRectangleOutline",
       [&] {
         renderer->renderRectangleOutline(0, 0, 4, 4, 1, colour);
         return true;
       }},
      {"renderLine",
       [&] {
         renderer->renderLine(0, 0, 4, 4, 1, colour);
         return true;
       }},
      {"renderCircle",
       [&] {
         renderer->renderCircle(4, 4, 4, colour);
         return true;
       }},
      {"initPixelShader", [&] { return renderer->initPixelShader("void main() {}") == -1; }},
      {"createRenderTarget", [&] { return !renderer->createRenderTarget("target", 4, 4); },
       "target"},
      {"beginRenderTarget", [&] { return !renderer->beginRenderTarget("made"); }, "made"},
      {"endRenderTarget", [&] { return !renderer->endRenderTarget(); }},
      {"beginCamera", [&] { return !renderer->beginCamera(KIVO::Camera2D()); }},
      {"endCamera", [&] { return !renderer->endCamera(); }},
      {"preRender",
       [&] {
         renderer->preRender();
         return true;
       }},
      {"renderSprite",
       [&] {
         renderer->renderSprite(*drawn);
         return true;
       }},
      {"postRender",
       [&] {
         renderer->postRender();
         return true;
       }},
      {"swapBuffers",
       [&] {
         renderer->swapBuffers();
         return true;
       }},
      {"textureFilter",
       [&] {
         renderer->textureFilter(KIVO::TextureFilter::NEAREST);
         return true;
       }},
      {"setWindowTitle",
       [&] {
         renderer->setWindowTitle("worker");
         return true;
       }},
      {"setWindowedMode",
       [&] {
         renderer->setWindowedMode(KIVO::Renderer::BORDERLESS);
         return true;
       }},
      {"setSpriteMode",
       [&] {
         renderer->setSpriteMode(KIVO::TEXTURE);
         return true;
       }},
      {"setClearColour",
       [&] {
         renderer->setClearColour(KIVO::Colour(1.0f, 1.0f, 1.0f));
         return true;
       }},
  };
  for (const Case& c : cases) {
    bool refused = false;
    const std::string out = logOnWorker([&] { refused = c.refused(); });
    EXPECT_TRUE(refused) << c.call;
    std::string expected = "KIVO RENDERER error: " + std::string(c.call) +
                           ": refused: this thread does not hold the graphics context";
    if (c.path != nullptr) {
      expected += std::string(" (") + c.path + ")";
    }
    EXPECT_EQ(out, expected + "\n") << c.call;
  }
  EXPECT_EQ(GLTextureCache::getInstance().size(), cached) << "a refused load was cached";
  EXPECT_EQ(sprite->getTexture(), nullptr);
  EXPECT_EQ(renderer->textureFilter(), KIVO::TextureFilter::LINEAR);
  EXPECT_EQ(renderer->getBatch().getSpriteMode(), KIVO::DEFERRED);
  EXPECT_EQ(renderer->getBatch().pendingBatches().size(), 0u) << "a refused sprite was queued";
  EXPECT_EQ(renderer->getWindowMode(), KIVO::Renderer::WINDOWED);

  // The same calls on this thread work, and the picture arrives intact.
  ASSERT_TRUE(sprite->loadTexture(path));
  const Frame frame = drawAlone(*sprite);
  EXPECT_TRUE(near(frame.at(1, 1), RED)) << str(frame.at(1, 1));
  EXPECT_EQ(frame.countColour(RED), 16);
}

// The draw calls' check reads a flag the engine keeps where it makes its
// context current; when the flag is not set it still asks the window
// library, so a context made current some other way is not refused, and a
// thread that let the context go is.
TEST_F(GLGraphicsThreadTest, TheDrawCallsCheckFollowsTheContext) {
  GLFWwindow* window = renderer->getWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(KIVO::made_context_current);
  EXPECT_TRUE(KIVO::drawingThread("renderSprite"));
  bool worker_flag = true;
  bool worker_check = true;
  const std::string worker_log = logOnWorker([&] {
    worker_flag = KIVO::made_context_current;
    worker_check = KIVO::drawingThread("renderSprite");
  });
  EXPECT_FALSE(worker_flag);
  EXPECT_FALSE(worker_check);
  EXPECT_NE(worker_log.find("KIVO RENDERER error: renderSprite: refused"), std::string::npos)
      << worker_log;

  KIVO::forgetCurrentContext(); // still current, but not through the engine
  EXPECT_TRUE(KIVO::drawingThread("renderSprite"));

  testing::internal::CaptureStdout();
  KIVO::makeContextCurrent(nullptr);
  const bool without = KIVO::drawingThread("renderSprite");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(KIVO::made_context_current);
  EXPECT_FALSE(without);
  EXPECT_NE(log.find("KIVO RENDERER error: renderSprite: refused"), std::string::npos) << log;

  KIVO::makeContextCurrent(window);
  EXPECT_TRUE(KIVO::made_context_current);
  auto sprite = spriteOf("back.png", Picture::filled(4, 4, GREEN));
  EXPECT_TRUE(near(drawAlone(*sprite).at(1, 1), GREEN));
}

TEST_F(GLGraphicsThreadTest, AKeyCallbackUnderThreadedDispatchCannotPoisonTheCache) {
  const std::string path = addPicture("from-key.png", Picture::filled(5, 5, BLUE));
  std::unique_ptr<KIVO::Input> input = renderer->inputPtr();
  ASSERT_NE(input, nullptr);
  input->use_threads = true; // the default: callbacks run on a worker task
  auto sprite = renderer->createUniqueSprite();
  bool ran = false;
  bool loaded = true;
  input->registerCallback(KIVO::E_KEY, [&](KIVO::SharedEventData) {
    loaded = sprite->loadTexture(path);
    ran = true;
  });
  GLFWkeyfun key = glfwSetKeyCallback(renderer->getWindow(), nullptr);
  glfwSetKeyCallback(renderer->getWindow(), key);
  const size_t cached = GLTextureCache::getInstance().size();

  testing::internal::CaptureStdout();
  key(renderer->getWindow(), KIVO::KEYS::KEY_A, 38, KIVO::KEYS::KEY_PRESSED, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ran);
  EXPECT_FALSE(loaded) << "a texture loaded off the GL thread reported success";
  EXPECT_EQ(out, "KIVO RENDERER error: loadTexture: refused: this thread does not hold the "
                 "graphics context "
                 "(/data/from-key.png)\n");
  EXPECT_EQ(GLTextureCache::getInstance().size(), cached);

  // A later load of the same path on the main thread decodes it for real.
  ASSERT_TRUE(sprite->loadTexture(path));
  const Frame frame = drawAlone(*sprite);
  EXPECT_EQ(frame.countColour(BLUE), 25);
  EXPECT_TRUE(near(frame.at(4, 4), BLUE)) << str(frame.at(4, 4));
  input.reset();
}

} // namespace
} // namespace kivotest
