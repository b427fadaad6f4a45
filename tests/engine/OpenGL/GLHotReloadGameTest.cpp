#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "Engine/HotReload.h"
#include "Engine/HotReloadWatch.h"
#include "Engine/OGLGame.h"
#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/GLTextureCache.h"
#include "GLTestHarness.h"
#include "support/TempDataFolder.h"

namespace kivotest {
namespace {

namespace HOTRELOAD = KIVO::HOTRELOAD;

constexpr auto GIVE_UP = std::chrono::seconds(10);
constexpr int CHANGE_FRAME = 3;
constexpr int FRAMES_AFTER_CHANGE_WHEN_OFF = 30;

// A game showing one picture, which it rewrites in its own update at
// CHANGE_FRAME; it reads back every frame before the swap.
class PictureGame : public KIVO::OGLGame {
public:
  PictureGame() : OGLGame(QUIET_STARTUP) {}

  bool init() override {
    game_width = 160;
    game_height = 120;
    game_name = "KIVO hot reload";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    renderer->setClearColour(KIVO::Colour(0.0f, 0.0f, 0.0f));
    sprite = renderer->createUniqueSprite();
    return sprite->loadTexture("/data/hot.png");
  }
  void update(const KIVO::GameTime&) override {
    ++frames;
    if (frames == CHANGE_FRAME) {
      changed_at = std::chrono::steady_clock::now();
      EXPECT_TRUE(data->writePng("hot.png", 8, 8, KIVO::Colour(0.0f, 1.0f, 0.0f)));
    }
    if (stop(*this)) {
      signalExit();
    }
  }
  void render(const KIVO::GameTime&) override { renderer->renderSprite(*sprite); }
  void endFrame() override {
    renderer->postRender();
    shown = Frame::grab().at(2, 2);
    renderer->swapBuffers();
  }

  TempDataFolder* data = nullptr;
  std::function<bool(const PictureGame&)> stop;
  std::unique_ptr<KIVO::Sprite> sprite;
  int frames = 0;
  std::chrono::steady_clock::time_point changed_at;
  Rgba shown{};
};

bool runOutOfTime(const PictureGame& game) {
  return game.frames > CHANGE_FRAME && std::chrono::steady_clock::now() - game.changed_at > GIVE_UP;
}

// The loop reloads by itself: the game never asks.
TEST(GLHotReloadGame, TheLoopShowsAChangedPicture) {
  PictureGame game;
  TempDataFolder data;
  ASSERT_TRUE(data.writePng("hot.png", 8, 8, KIVO::Colour(1.0f, 0.0f, 0.0f)));
  ASSERT_TRUE(data.mount());
  ASSERT_TRUE(HOTRELOAD::enable(true));
  game.data = &data;
  game.stop = [](const PictureGame& g) {
    return (g.frames > CHANGE_FRAME && near(g.shown, GREEN)) || runOutOfTime(g);
  };
  ASSERT_TRUE(game.init());
  KIVO::GLTexture* texture = KIVO::GLTextureCache::getInstance().find("/data/hot.png");
  ASSERT_NE(texture, nullptr);
  const unsigned int name = texture->id;
  game.run();
  HOTRELOAD::enable(false);
  EXPECT_TRUE(near(game.shown, GREEN)) << str(game.shown) << " after " << game.frames << " frames";
  EXPECT_EQ(KIVO::GLTextureCache::getInstance().find("/data/hot.png"), texture);
  EXPECT_EQ(texture->id, name);
}

// Off, the loop makes no system call for it and the picture stays.
TEST(GLHotReloadGame, OffTheLoopLeavesFilesAlone) {
  HOTRELOAD::enable(false);
  PictureGame game;
  TempDataFolder data;
  ASSERT_TRUE(data.writePng("hot.png", 8, 8, KIVO::Colour(1.0f, 0.0f, 0.0f)));
  ASSERT_TRUE(data.mount());
  game.data = &data;
  game.stop = [](const PictureGame& g) {
    return g.frames > CHANGE_FRAME + FRAMES_AFTER_CHANGE_WHEN_OFF || runOutOfTime(g);
  };
  const size_t calls = HOTRELOAD::systemCalls();
  ASSERT_TRUE(game.init());
  game.run();
  EXPECT_EQ(HOTRELOAD::systemCalls(), calls);
  EXPECT_EQ(HOTRELOAD::watchedFolders(), 0u);
  EXPECT_TRUE(near(game.shown, RED)) << str(game.shown);
}

// The environment switches it on for a run; checked in a fresh process, as
// the variable is read once.
void runWithTheVariable(const char* value, bool expected_on) {
  setenv(HOTRELOAD::ENVIRONMENT, value, 1);
  const bool on = HOTRELOAD::enabled();
  std::exit(on == expected_on ? 0 : 1);
}

TEST(GLHotReloadGameDeathTest, TheEnvironmentVariableSwitchesItOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runWithTheVariable("1", true), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(runWithTheVariable("0", false), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace kivotest
