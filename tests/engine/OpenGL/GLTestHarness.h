#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/OpenGL/GLRenderer.h"
#include "Engine/OpenGL/GLShaderList.h"
#include "support/TempDataFolder.h"

namespace kivotest {

// 8-bit RGBA.
using Rgba = std::array<uint8_t, 4>;

// A picture to write as a PNG: width x height pixels of `channels` bytes each.
struct Picture {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<uint8_t> bytes;

  // Every pixel set to `colour` (its first `channels` bytes).
  static Picture filled(int width, int height, Rgba colour, int channels = 4);
  // Vertical bands of equal width, left to right.
  static Picture bands(int band_width, int height, const std::vector<Rgba>& colours);
  // Four quadrants: top-left, top-right, bottom-left, bottom-right.
  static Picture quadrants(int width, int height, Rgba tl, Rgba tr, Rgba bl, Rgba br);

  std::string png() const;
};

// The back buffer read after a frame, addressed with the top-left origin.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba; // bottom row first, as GL returns it

  static Frame grab();
  Rgba at(int x, int y) const;
  // Bounding box of pixels differing from `background` by more than `tolerance`.
  struct Box {
    int left = -1, top = -1, right = -1, bottom = -1; // inclusive; -1 when empty
    bool empty() const { return left < 0; }
  };
  Box litBox(Rgba background, int tolerance = 8) const;
  int countColour(Rgba colour, int tolerance = 8) const;
};

bool near(Rgba a, Rgba b, int tolerance = 3);
std::string str(Rgba c);

// Runs `call` on a new thread (one that does not hold the graphics context)
// and returns what it logged.
std::string logOnWorker(const std::function<void()>& call);

// The OpenGL renderer at WIDTH x HEIGHT logical pixels, in a real window
// (Xvfb under the test scripts) or headless where the program runs so
// (KIVO_HEADLESS=1), and a temporary data folder mounted at /data.
class GLRenderTest : public ::testing::Test {
protected:
  static constexpr int WIDTH = 160;
  static constexpr int HEIGHT = 120;

  void SetUp() override;
  void TearDown() override;

  // Writes the picture under the data folder; returns its virtual path.
  std::string addPicture(const std::string& name, const Picture& picture);
  // A sprite with the picture loaded (the picture is written first).
  std::unique_ptr<KIVO::Sprite> spriteOf(const std::string& name, const Picture& picture);

  // preRender, a warm-up sprite so that the sprite program is current, and a
  // fresh draw count: the usual state in the middle of a frame.
  void beginFrameWithSpriteProgram();

  std::unique_ptr<KIVO::GLRenderer> renderer;
  std::unique_ptr<kivotest::TempDataFolder> data;
};

// Records the instanced sprite draws: instance count and bound texture.
class DrawRecorder {
public:
  struct Draw {
    int instances;
    unsigned int texture;
  };
  DrawRecorder();
  ~DrawRecorder();
  std::vector<Draw> draws;
  std::vector<unsigned int> programs; // the program bound for each draw
};

// While it lives, any shader stage whose source contains `marker` is
// compiled from a source that does not build instead: the way a driver too
// old for the engine's GLSL fails.
class BrokenShaderStage {
public:
  explicit BrokenShaderStage(std::string marker);
  ~BrokenShaderStage();
  BrokenShaderStage(const BrokenShaderStage&) = delete;
  BrokenShaderStage& operator=(const BrokenShaderStage&) = delete;
  int replaced = 0; // stages given the broken source
};

// Sets up a `Part` (the sprite or the text renderer) with each of its shader
// stages broken in turn, the stage picked by a marker found only in its
// source: every set-up must fail, print the driver's complaint about that
// stage, and leave no program behind.
template <class Part>
void expectInitFailsForEachBrokenStage(const char* vertex_marker, const char* fragment_marker) {
  const struct {
    const char* marker;
    const char* block;
  } cases[] = {{vertex_marker, "| ERROR::SHADER: compile-time error: Type: VERTEX"},
               {fragment_marker, "| ERROR::SHADER: compile-time error: Type: FRAGMENT"}};
  for (const auto& c : cases) {
    KIVO::GLBindings bindings;
    // The sprite renderer builds into a shader list of its own here.
    KIVO::GLShaderList programs;
    std::unique_ptr<Part> broken;
    if constexpr (std::is_constructible_v<Part, KIVO::GLBindings&, KIVO::GLShaderList&>) {
      broken = std::make_unique<Part>(bindings, programs);
    } else {
      broken = std::make_unique<Part>(bindings);
    }
    BrokenShaderStage breaker(c.marker);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(broken->init()) << c.marker;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(breaker.replaced, 1) << c.marker;
    EXPECT_NE(out.find(c.block), std::string::npos) << out;
    EXPECT_EQ(programs.size(), 0u) << c.marker << ": a broken program was kept";
  }
}

constexpr Rgba BLACK{0, 0, 0, 255};
constexpr Rgba WHITE{255, 255, 255, 255};
constexpr Rgba RED{255, 0, 0, 255};
constexpr Rgba GREEN{0, 255, 0, 255};
constexpr Rgba BLUE{0, 0, 255, 255};
constexpr Rgba YELLOW{255, 255, 0, 255};

} // namespace kivotest
