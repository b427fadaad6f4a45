// The frame loop of a game whose window never opened.
#include "Engine/Game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/TempDir.h"

namespace {

// A game whose initAPI never succeeds: it has no renderer and no input.
class WindowlessGame : public KIVO::Game {
public:
  WindowlessGame() : KIVO::Game(QUIET_STARTUP) {}
  bool init() override { return initAPI(KIVO::Renderer::WINDOWED); }
  void update(const KIVO::GameTime&) override { ++updates; }
  void beginFrame() override {}
  void render(const KIVO::GameTime&) override {}
  void endFrame() override {}
  bool initAPI(KIVO::Renderer::WindowMode) override { return false; }
  bool exitAPI() override { return true; }

  int updates = 0;
};

// The write directory the loop chooses goes to a folder of the test's own.
class ScopedDataHome {
public:
  ScopedDataHome() {
    const char* old = std::getenv("XDG_DATA_HOME");
    had_one = old != nullptr;
    saved = had_one ? old : "";
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  }
  ~ScopedDataHome() {
    if (had_one) {
      setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
  kivotest::TempDir home;
  bool had_one = false;
  std::string saved;
};

// run() still returns 0, the loop's end, which games pass on as their status.
TEST(GameWithoutAWindow, RunSaysSoInOneLineAndRunsNoFrame) {
  ScopedDataHome data;
  WindowlessGame game;
  ASSERT_FALSE(game.init());
  for (int attempt = 0; attempt < 2; ++attempt) {
    int result = -1;
    testing::internal::CaptureStdout();
    result = game.run();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "KIVO GAME error: run: no renderer to run in: initAPI has not succeeded\n")
        << attempt;
    EXPECT_EQ(result, 0) << attempt;
  }
  EXPECT_EQ(game.updates, 0);
}

} // namespace
