#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/OpenGL/GLRenderer.h"
#include "Measurement.h"

namespace kivo_bench {

// The engine side of the benchmark: a window, four 32 x 32 pictures in a
// temporary data folder, and the sprite and text storms drawn through the
// engine's renderer.
class BenchmarkScene {
 public:
  static constexpr int WIDTH = 1056; // logical pixels, as the game
  static constexpr int HEIGHT = 672;
  static constexpr int SPRITE_SIZE = 32;
  static constexpr int TEXTURES = 4;

  BenchmarkScene() = default;
  ~BenchmarkScene();

  bool init(const char* argv0);
  // N sprites; with several textures sprite i uses texture i % textures.
  Measurement spriteStorm(int sprites, int textures, KIVO::SpriteSortMode mode, int frames);
  // Characters in 15-character strings (short enough to need no heap copy).
  Measurement textStorm(int characters, int frames);

  KIVO::GLRenderer& renderer() { return *engine; }
  // GL name of picture `index`, for the raw path.
  unsigned int textureName(int index) const;

 private:
  std::string folder; // real folder mounted at /data
  std::unique_ptr<KIVO::GLRenderer> engine;
};

// Frames to run: at least `minimum`, fewer for slow scenarios once the time budget is spent.
bool keepGoing(int frame, int frames, double started, double budget_seconds);

// Wraps the measured part of a frame for callgrind (no effect outside valgrind).
void collect(bool on);

} // namespace kivo_bench
