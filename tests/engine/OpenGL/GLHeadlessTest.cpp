/*
 * Checks that a renderer without a window draws what a windowed one draws. A scene function is run
 * by shoot() in a fresh renderer, once windowed and once headless, and the two frames and
 * screenshot files are compared exactly. The remaining tests cover running with no display, window
 * or input device, and the errors reported when no context can be opened. Tests that need a real
 * headless context skip themselves where none is available. Renderers are opened one after the
 * other, and the environment and PhysFS write directory they depend on are put back afterwards.
 */
#include "Engine/OpenGL/GLHeadless.h"

#include <physfs.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Camera2D.h"
#include "Engine/Input.h"
#include "GLTestHarness.h"
#include "support/TempDir.h"

namespace kivotest {
namespace {

namespace fs = std::filesystem;

constexpr int WIDTH = 160;
constexpr int HEIGHT = 120;
const KIVO::Colour CLEAR(0.1f, 0.2f, 0.3f);
// 0.1 * 255 = 25.5 becomes 26 and 0.3 * 255 = 76.5 becomes 77. This has to change together with
// CLEAR, because the check that a scene drew something takes it as the background.
constexpr Rgba CLEAR_RGBA{26, 51, 77, 255}; // CLEAR in 8 bits

// Skips the calling test, with the reason, where no headless context opens.
#define KIVO_NEED_HEADLESS()                                                                       \
  do {                                                                                             \
    std::string reason;                                                                            \
    if (!KIVO::GLHeadless::available(reason)) {                                                    \
      GTEST_SKIP() << reason;                                                                      \
    }                                                                                              \
  } while (false)

// What a scene leaves: the frame read back before the swap, and the bytes of
// the screenshot taken of it.
struct Shot {
  // Stays false when init fails, and then the frame and the bytes hold nothing worth comparing, so
  // callers assert it first.
  bool opened = false;
  Frame frame;
  std::string png;
};

// Draws into the open frame; what it creates is kept in `keep` until the
// frame has been drawn and read.
using Scene = void (*)(KIVO::GLRenderer& renderer, TempDataFolder& data,
                       std::vector<std::unique_ptr<KIVO::Sprite>>& keep);

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One frame of `scene` in a fresh renderer, a window or headless, as the
// game loop draws it: preRender, the scene, postRender, the screenshot, the swap.
Shot shoot(bool headless, Scene scene) {
  // The checks in here are EXPECT, not ASSERT: a failed ASSERT returns without a value, which a
  // function returning a Shot cannot do.
  Shot shot;
  TempDataFolder data;
  TempDir folder;
  EXPECT_TRUE(data.mount());
  const char* before = PHYSFS_getWriteDir();
  // Copied because PhysFS owns the string and the next PHYSFS_setWriteDir replaces it. A null
  // pointer, meaning no write directory, is kept as an empty string and turned back into null at
  // the end.
  const std::string saved_write_dir = before != nullptr ? before : "";
  // The screenshot goes to the write directory, so a new empty folder lets it be found without
  // knowing its name.
  EXPECT_NE(PHYSFS_setWriteDir(folder.path().c_str()), 0);
  {
    // The block closes this renderer before the write directory is restored and the temporary
    // folders go, and before a caller opens the next one.
    KIVO::GLRenderer renderer;
    renderer.headless(headless);
    renderer.verboseStartup(false);
    shot.opened = renderer.init(WIDTH, HEIGHT, KIVO::Renderer::WINDOWED);
    if (shot.opened) {
      // Declared inside the renderer's scope, so the sprites are destroyed before the renderer
      // that made them.
      std::vector<std::unique_ptr<KIVO::Sprite>> keep;
      renderer.setClearColour(CLEAR);
      renderer.preRender();
      scene(renderer, data, keep);
      renderer.postRender();
      // Read before the swap, since OpenGL leaves the back buffer undefined after it.
      shot.frame = Frame::grab();
      // Keeps whatever saving prints out of the test's output.
      testing::internal::CaptureStdout();
      EXPECT_TRUE(renderer.saveScreenshot());
      testing::internal::GetCapturedStdout();
      renderer.swapBuffers();
    }
  }
  // One screenshot was saved, so there is one entry. If there is none, png stays empty and the
  // scene test reports it.
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    shot.png = readFile(entry.path());
  }
  PHYSFS_setWriteDir(saved_write_dir.empty() ? nullptr : saved_write_dir.c_str());
  return shot;
}

// Writes the picture as a PNG into the mounted data folder and loads it back by its /data/ path,
// so the scene goes through file reading and decoding too. The caller has to keep the sprite until
// the frame is read.
std::unique_ptr<KIVO::Sprite> sprite(KIVO::GLRenderer& renderer, TempDataFolder& data,
                                     const std::string& name, const Picture& picture) {
  EXPECT_TRUE(data.writeFile(name, picture.png()));
  auto made = renderer.createUniqueSprite();
  EXPECT_TRUE(made->loadTexture("/data/" + name));
  return made;
}

void sprites(KIVO::GLRenderer& renderer, TempDataFolder& data,
             std::vector<std::unique_ptr<KIVO::Sprite>>& keep) {
  keep.push_back(
      sprite(renderer, data, "q.png", Picture::quadrants(24, 16, RED, GREEN, BLUE, YELLOW)));
  keep.back()->xPos(12.0f);
  keep.back()->yPos(10.0f);
  // Scaling, the turn and the 0.6 opacity below produce edges between pixels and blended colours,
  // where two contexts could differ although plain rectangles agree.
  keep.back()->scale(2.0f);
  keep.back()->rotationInRadians(0.3f);
  renderer.renderSprite(*keep.back(), 1.0f);
  keep.push_back(sprite(renderer, data, "b.png", Picture::bands(5, 20, {WHITE, RED, BLUE})));
  keep.back()->xPos(90.0f);
  keep.back()->yPos(60.0f);
  keep.back()->opacity(0.6f);
  renderer.renderSprite(*keep.back(), 0.0f);
}

// The unnamed parameters are there only to fit the Scene signature; text needs no file and no kept
// sprite.
void text(KIVO::GLRenderer& renderer, TempDataFolder&,
          std::vector<std::unique_ptr<KIVO::Sprite>>&) {
  renderer.drawText("Headless: 0123 AVWa", 4.0f, 30.0f, 1.0f, KIVO::Colour(1.0f, 1.0f, 0.5f));
  renderer.renderText("gjq", 20, 90, 2.0f, KIVO::Colour(0.9f, 0.4f, 0.1f), 0.0f, 0.7f);
}

void shapes(KIVO::GLRenderer& renderer, TempDataFolder&,
            std::vector<std::unique_ptr<KIVO::Sprite>>&) {
  // Fractional positions and sizes put edges inside pixels, so the comparison covers how partly
  // covered pixels come out.
  renderer.renderRectangle(10.5f, 8.25f, 50.0f, 30.0f, KIVO::Colour(0.8f, 0.1f, 0.2f), 0.8f, 2.0f);
  renderer.renderCircle(100.0f, 60.0f, 27.5f, KIVO::Colour(0.2f, 0.9f, 0.3f), 0.5f, 1.0f);
  renderer.renderLine(5.0f, 110.0f, 150.0f, 20.0f, 3.5f, KIVO::Colour(1.0f, 1.0f, 1.0f), 1.0f,
                      0.0f);
  renderer.renderRectangleOutline(70.0f, 80.0f, 40.0f, 25.0f, 2.0f, KIVO::Colour(0.0f, 0.5f, 1.0f),
                                  1.0f, 0.0f);
}

void renderTarget(KIVO::GLRenderer& renderer, TempDataFolder&,
                  std::vector<std::unique_ptr<KIVO::Sprite>>& keep) {
  EXPECT_TRUE(renderer.createRenderTarget("targets/headless", 48, 32));
  EXPECT_TRUE(renderer.beginRenderTarget("targets/headless", KIVO::Colour(0.6f, 0.0f, 0.4f), 1.0f));
  renderer.renderCircle(24.0f, 16.0f, 12.0f, KIVO::Colour(1.0f, 0.8f, 0.0f), 1.0f, 0.0f);
  renderer.drawText("RT", 2.0f, 14.0f, 1.0f, KIVO::Colour(1.0f, 1.0f, 1.0f));
  // The target has to be ended before its texture is drawn: the sprite then goes to the frame, and
  // OpenGL leaves sampling a texture undefined while it is being drawn into.
  EXPECT_TRUE(renderer.endRenderTarget());
  keep.push_back(renderer.createUniqueSprite());
  // The target is loaded by the name it was created with, with no file behind it.
  EXPECT_TRUE(keep.back()->loadTexture("targets/headless"));
  keep.back()->xPos(40.0f);
  keep.back()->yPos(30.0f);
  keep.back()->scale(1.5f);
  keep.back()->rotationInRadians(-0.2f);
  renderer.renderSprite(*keep.back(), 0.0f);
}

void camera(KIVO::GLRenderer& renderer, TempDataFolder& data,
            std::vector<std::unique_ptr<KIVO::Sprite>>& keep) {
  KIVO::Camera2D view(80.0f, 60.0f);
  view.position(300.0f, 200.0f);
  view.zoom(1.7f);
  view.rotation(0.25f);
  EXPECT_TRUE(renderer.beginCamera(view));
  keep.push_back(
      sprite(renderer, data, "w.png", Picture::quadrants(20, 20, RED, WHITE, GREEN, BLUE)));
  // 20 x 20 from (290, 190) is centred on (300, 200), the position given to the view.
  keep.back()->xPos(290.0f);
  keep.back()->yPos(190.0f);
  renderer.renderSprite(*keep.back(), 1.0f);
  renderer.renderCircle(310.0f, 210.0f, 6.0f, KIVO::Colour(1.0f, 0.5f, 0.0f), 1.0f, 0.0f);
  // Ended before the text, so that it is placed in screen pixels and is neither zoomed nor turned.
  EXPECT_TRUE(renderer.endCamera());
  renderer.drawText("HUD", 2.0f, 12.0f, 1.0f, KIVO::Colour(1.0f, 1.0f, 1.0f));
}

// Where two frames first differ ("" when they are the same).
std::string firstDifference(const Frame& window, const Frame& headless) {
  // Sizes come first, because the loop reads the same coordinates from both frames. Two frames of
  // no pixels also count as equal, so callers check that both renderers opened.
  if (window.width != headless.width || window.height != headless.height) {
    std::ostringstream sizes;
    sizes << "sizes differ: window " << window.width << " x " << window.height << ", headless "
          << headless.width << " x " << headless.height;
    return sizes.str();
  }
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      // Compared without tolerance, row by row from the top, so one step in one channel is
      // reported.
      if (window.at(x, y) != headless.at(x, y)) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): window " +
               str(window.at(x, y)) + ", headless " + str(headless.at(x, y));
      }
    }
  }
  return "";
}

struct SceneCase {
  const char* name;
  Scene scene;
};

// GoogleTest finds this by argument lookup, so it has to stay in SceneCase's namespace. Without it
// a failing case would be printed as raw bytes.
void PrintTo(const SceneCase& scene, std::ostream* out) {
  *out << scene.name;
}

class GLHeadlessSceneTest : public ::testing::TestWithParam<SceneCase> {};

// The frame a window shows and the one drawn headless are the same, pixel
// for pixel, and so are their screenshot files.
TEST_P(GLHeadlessSceneTest, DrawsTheWindowsPixels) {
  // This has to be a macro: GTEST_SKIP returns from the function it stands in, and from a helper
  // it would not leave the test.
  KIVO_NEED_HEADLESS();
  const Shot window = shoot(false, GetParam().scene);
  ASSERT_TRUE(window.opened) << "no OpenGL 4.1 window (is DISPLAY set? source scripts/test-env.sh)";
  const Shot headless = shoot(true, GetParam().scene);
  ASSERT_TRUE(headless.opened);
  ASSERT_EQ(headless.frame.width, WIDTH);
  ASSERT_EQ(headless.frame.height, HEIGHT);
  // Two blank frames would match as well, so the scene must have left something other than the
  // clear colour.
  EXPECT_FALSE(window.frame.litBox(CLEAR_RGBA, 0).empty()) << "the scene drew nothing";
  EXPECT_EQ(firstDifference(window.frame, headless.frame), "");
  EXPECT_FALSE(headless.png.empty()) << "no screenshot headless";
  // Not EXPECT_EQ, which would print both PNG files as text on a mismatch.
  EXPECT_TRUE(window.png == headless.png) << "the screenshot files differ";
}

INSTANTIATE_TEST_SUITE_P(Scenes, GLHeadlessSceneTest,
                         ::testing::Values(SceneCase{"sprites", sprites}, SceneCase{"text", text},
                                           SceneCase{"shapes", shapes},
                                           SceneCase{"renderTarget", renderTarget},
                                           SceneCase{"camera", camera}),
                         [](const ::testing::TestParamInfo<SceneCase>& info) {
                           // Becomes part of the test's name, so scene names have to be unique and
                           // use only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

// Restores an environment variable as it was.
class SavedVariable {
public:
  // Only the pointer to the name is kept, so the name has to outlive the object; a string literal
  // does. The value is copied, since a later setenv may invalidate what getenv returned.
  explicit SavedVariable(const char* name) : variable(name) {
    const char* value = std::getenv(name);
    // Tells an unset variable from one set to an empty string, which the destructor restores
    // differently.
    was_set = value != nullptr;
    before = was_set ? value : "";
  }
  ~SavedVariable() {
    if (was_set) {
      setenv(variable, before.c_str(), 1);
    } else {
      unsetenv(variable);
    }
  }
  // A copy would restore the variable a second time, possibly over a newer value.
  SavedVariable(const SavedVariable&) = delete;
  SavedVariable& operator=(const SavedVariable&) = delete;

private:
  const char* variable;
  bool was_set = false;
  std::string before;
};

// With no display to reach, headless still opens and draws the window's frame;
// KIVO_HEADLESS=1 asks for it without the call.
TEST(GLHeadlessTest, NeedsNoDisplayAndFollowsTheEnvironment) {
  KIVO_NEED_HEADLESS();
  // Taken first, while the display can still be reached.
  const Shot window = shoot(false, shapes);
  ASSERT_TRUE(window.opened);
  // All three are saved before anything is changed, and their destructors restore them even when
  // an ASSERT leaves the test early.
  const SavedVariable display("DISPLAY");
  const SavedVariable wayland("WAYLAND_DISPLAY");
  const SavedVariable asked("KIVO_HEADLESS");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("KIVO_HEADLESS", "1", 1);
  // Passes false, so only the environment variable can make this renderer headless.
  const Shot headless = shoot(false, shapes);
  ASSERT_TRUE(headless.opened) << "headless did not open without a display";
  EXPECT_EQ(firstDifference(window.frame, headless.frame), "");
}

// Headless, the renderer has no window but runs the loop: nothing asks it
// to close, its input starts with no device, and only its own thread draws,
// with its own context even after another was probed.
TEST(GLHeadlessTest, RunsWithoutWindowOrDevices) {
  KIVO_NEED_HEADLESS();
  TempDataFolder data;
  ASSERT_TRUE(data.mount());
  KIVO::GLRenderer renderer;
  renderer.headless(true);
  renderer.verboseStartup(false);
  // Full screen is asked for, yet the area checked below stays 160 x 120: there is no screen to
  // fill.
  ASSERT_TRUE(renderer.init(WIDTH, HEIGHT, KIVO::Renderer::FULLSCREEN));
  EXPECT_TRUE(renderer.headless());
  // Asking again leaves the renderer's context current.
  std::string reason;
  EXPECT_TRUE(KIVO::GLHeadless::available(reason)) << reason;
  EXPECT_EQ(renderer.getWindow(), nullptr);
  EXPECT_FALSE(renderer.exit());
  EXPECT_EQ(renderer.swapInterval(), 0);
  const KIVO::GameArea& area = renderer.gameArea();
  EXPECT_EQ(area.framebuffer_width, WIDTH);
  EXPECT_EQ(area.framebuffer_height, HEIGHT);
  std::unique_ptr<KIVO::Input> input = renderer.inputPtr();
  ASSERT_NE(input, nullptr);
  EXPECT_FALSE(input->getGamePad(0).is_connected);
  // Starts at -1 so that the zeros below prove getCursorPos wrote both values.
  double x = -1.0;
  double y = -1.0;
  input->getCursorPos(x, y);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  const std::string refused =
      logOnWorker([&] { renderer.setClearColour(KIVO::Colour(1.0f, 0.0f, 0.0f)); });
  EXPECT_NE(refused.find("setClearColour: refused: this thread does not hold the graphics context"),
            std::string::npos)
      << refused;
  // Nothing is drawn between the two calls, so any pixel shows the colour the frame was cleared
  // with.
  renderer.preRender();
  renderer.postRender();
  const Rgba steel_blue{70, 130, 180, 255}; // the renderer's own clear colour
  EXPECT_EQ(Frame::grab().at(5, 5), steel_blue) << "the worker's clear colour was used";
  renderer.swapBuffers();
  input.reset();
}

// Where EGL cannot be loaded, opening fails with one line saying so, and
// the check the tests skip by gives the same line.
TEST(GLHeadlessTest, FailsWithOneLineWithoutEgl) {
  const char* absent = "libkivo-no-such-egl.so.1";
  KIVO::GLHeadless headless;
  // The error line is printed, so it is captured and later compared with the reason that
  // available() hands back.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(headless.open(WIDTH, HEIGHT, absent));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(headless.isOpen());
  // rfind from position 0 can match only at the start, so this asks whether the output begins with
  // the text.
  EXPECT_EQ(out.rfind("KIVO RENDERER error: headless: cannot load EGL (", 0), 0u) << out;
  EXPECT_NE(out.find(absent), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  std::string reason;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(KIVO::GLHeadless::available(reason, absent));
  // available() prints nothing and returns the line without its newline, which is why one is added
  // for the comparison.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(reason + "\n", out);
}

// A framebuffer of no pixels is refused before EGL is asked anything.
TEST(GLHeadlessTest, RefusesAnEmptyFramebuffer) {
  // Zero width, zero height and a negative width. The message repeats the numbers as given, such
  // as "0 x 10".
  for (const auto& size : {std::pair<int, int>{0, 10}, {10, 0}, {-4, 4}}) {
    KIVO::GLHeadless headless;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(headless.open(size.first, size.second));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "KIVO RENDERER error: headless: no framebuffer of " +
                       std::to_string(size.first) + " x " + std::to_string(size.second) +
                       " pixels\n");
  }
}

} // namespace
} // namespace kivotest
