#include "Engine/GameArea.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/TestRenderer.h"

namespace {

using KIVO::GameArea;
using KIVO::Renderer;

struct Fit {
  const char* name;
  int game_w, game_h, window_w, window_h, framebuffer_w, framebuffer_h;
  Renderer::ScaleMode mode;
  int x, y, width, height; // expected viewport, bottom-left origin
  bool bars;
  // A window position and the game position it must map to.
  double window_x, window_y, game_x, game_y;
};

TEST(GameArea, FitsTheGameAndMapsWindowPositionsBack) {
  const Fit fits[] = {
      {"same size", 320, 240, 320, 240, 320, 240, Renderer::LETTERBOX, 0, 0, 320, 240, false, 200,
       100, 200, 100},
      {"twice the size", 320, 240, 640, 480, 640, 480, Renderer::LETTERBOX, 0, 0, 640, 480, false,
       200, 100, 100, 50},
      {"wide window, bars left and right", 320, 240, 640, 360, 640, 360, Renderer::LETTERBOX, 80, 0,
       480, 360, true, 230, 75, 100, 50},
      {"wide window, over the left bar", 320, 240, 640, 360, 640, 360, Renderer::LETTERBOX, 80, 0,
       480, 360, true, 20, 0, -40, 0},
      {"wide window, bottom-right corner", 320, 240, 640, 360, 640, 360, Renderer::LETTERBOX, 80, 0,
       480, 360, true, 560, 360, 320, 240},
      {"wide window stretched", 320, 240, 640, 360, 640, 360, Renderer::STRETCH, 0, 0, 640, 360,
       false, 64, 36, 32, 24},
      {"tall window, bars above and below", 320, 240, 320, 480, 320, 480, Renderer::LETTERBOX, 0,
       120, 320, 240, true, 100, 170, 100, 50},
      {"framebuffer twice the window", 320, 240, 320, 240, 640, 480, Renderer::LETTERBOX, 0, 0, 640,
       480, false, 200, 100, 200, 100},
      {"framebuffer twice a wide window", 320, 240, 640, 360, 1280, 720, Renderer::LETTERBOX, 160,
       0, 960, 720, true, 230, 75, 100, 50},
      {"framebuffer twice the window, stretched", 320, 240, 400, 240, 800, 480, Renderer::STRETCH,
       0, 0, 800, 480, false, 100, 60, 80, 60},
      {"odd sizes round to whole pixels", 3, 2, 10, 10, 10, 10, Renderer::LETTERBOX, 0, 1, 10, 7,
       true, 5, 2, 1.5, 0},
      {"window smaller than the game", 320, 240, 160, 90, 160, 90, Renderer::LETTERBOX, 20, 0, 120,
       90, true, 80, 45, 160, 120},
  };
  for (const Fit& f : fits) {
    GameArea area;
    ASSERT_TRUE(area.fit(f.game_w, f.game_h, f.window_w, f.window_h, f.framebuffer_w,
                         f.framebuffer_h, f.mode))
        << f.name;
    EXPECT_EQ(area.x, f.x) << f.name;
    EXPECT_EQ(area.y, f.y) << f.name;
    EXPECT_EQ(area.width, f.width) << f.name;
    EXPECT_EQ(area.height, f.height) << f.name;
    EXPECT_EQ(area.hasBars(), f.bars) << f.name;
    double x = f.window_x;
    double y = f.window_y;
    area.toGame(x, y);
    EXPECT_NEAR(x, f.game_x, 1e-9) << f.name;
    EXPECT_NEAR(y, f.game_y, 1e-9) << f.name;
  }
}

TEST(GameArea, SizesThatAreNotPositiveChangeNothing) {
  GameArea area;
  ASSERT_TRUE(area.fit(320, 240, 640, 360, 640, 360, Renderer::LETTERBOX));
  const GameArea before = area;
  for (int bad : {0, -1, -640, INT_MIN}) {
    for (int which = 0; which < 6; ++which) {
      int sizes[6] = {320, 240, 800, 600, 800, 600};
      sizes[which] = bad;
      EXPECT_FALSE(
          area.fit(sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], sizes[5], Renderer::STRETCH))
          << "size " << which << " = " << bad;
      EXPECT_EQ(area.x, before.x);
      EXPECT_EQ(area.y, before.y);
      EXPECT_EQ(area.width, before.width);
      EXPECT_EQ(area.height, before.height);
      EXPECT_EQ(area.window_width, before.window_width);
      EXPECT_EQ(area.framebuffer_height, before.framebuffer_height);
    }
  }
  // The mapping still works from the last good fit.
  double x = 230;
  double y = 75;
  area.toGame(x, y);
  EXPECT_NEAR(x, 100.0, 1e-9);
  EXPECT_NEAR(y, 50.0, 1e-9);
}

TEST(GameArea, RendererOptionsDefaultAndRefuseUnknownModes) {
  kivotest::TestRenderer renderer;
  EXPECT_FALSE(renderer.resizable());
  EXPECT_EQ(renderer.scaleMode(), Renderer::STRETCH);
  renderer.resizable(true);
  renderer.scaleMode(Renderer::LETTERBOX);
  EXPECT_TRUE(renderer.resizable());
  EXPECT_EQ(renderer.scaleMode(), Renderer::LETTERBOX);
  for (int bad : {-1, 2, 7}) {
    testing::internal::CaptureStdout();
    renderer.scaleMode(static_cast<Renderer::ScaleMode>(bad));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(renderer.scaleMode(), Renderer::LETTERBOX) << bad;
    EXPECT_EQ(out, "KIVO RENDERER error: scaleMode: unknown scale mode " + std::to_string(bad) +
                       "; keeping the current one\n");
  }
}

} // namespace
