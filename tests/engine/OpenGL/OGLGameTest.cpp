#include "Engine/OGLGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ScopedDataHome.h"

namespace {

using kivotest::ScopedDataHome;

// A game that saves a picture of its first frame from init, before any
// other file call and before its loop, as a tool drawing one picture would.
class ShotGame : public KIVO::OGLGame {
public:
  bool init() override {
    game_width = 64;
    game_height = 48;
    game_name = "KIVO shot";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    renderer->preRender();
    return renderer->saveScreenshot();
  }
  void update(const KIVO::GameTime&) override {}
  void render(const KIVO::GameTime&) override {}
};

TEST(GameFileSystem, AScreenshotBeforeTheLoopGoesToTheGamesFolder) {
  ScopedDataHome data;
  {
    ShotGame game;
    ASSERT_TRUE(game.init());
  }
  ASSERT_EQ(data.folders(), std::vector<std::string>{"KIVO shot"});
  std::vector<std::string> shots;
  for (const auto& entry : std::filesystem::directory_iterator(data.folderOf("KIVO shot"))) {
    shots.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].rfind("screenshot-", 0), 0u) << shots[0];
}

} // namespace
