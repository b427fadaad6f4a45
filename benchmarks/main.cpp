// Renderer benchmark: sprite storms and a text storm through the engine, and
// the same sprites through a minimal raw OpenGL program for comparison.
//
//   kivo_benchmark [--sizes 1000,10000,50000,100000] [--frames 60]
//                  [--only storm|raw|textures|sorted|text] [--viewport PIXELS]
//
// Instructions per sprite in the engine, without the GL driver:
//   valgrind --tool=callgrind --collect-atstart=no kivo_benchmark --sizes 100000
//            --frames 2 --only storm --viewport 64
//   benchmarks/callgrind_per_item.py callgrind.out.<pid> 200000
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "BenchmarkScene.h"
#include "RawInstancing.h"

#include <GLFW/glfw3.h>

using namespace kivo_bench;

namespace {

struct Options {
  std::vector<int> sizes{1000, 10000, 50000, 100000};
  int frames = 60;
  std::string only; // empty: every scenario
  int viewport = 0;  // > 0: draw into a square of this many pixels (for profiling)
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--sizes" && has_value) {
      options.sizes.clear();
      std::stringstream list(argv[++i]);
      for (std::string item; std::getline(list, item, ',');) {
        const int n = std::atoi(item.c_str());
        if (n <= 0) {
          return false;
        }
        options.sizes.push_back(n);
      }
    } else if (arg == "--frames" && has_value) {
      options.frames = std::atoi(argv[++i]);
      if (options.frames <= 0) {
        return false;
      }
    } else if (arg == "--viewport" && has_value) {
      options.viewport = std::atoi(argv[++i]);
    } else if (arg == "--only" && has_value) {
      options.only = argv[++i];
    } else {
      return false;
    }
  }
  return !options.sizes.empty();
}

bool wanted(const Options& options, const char* scenario) {
  return options.only.empty() || options.only == scenario;
}

} // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s [--sizes N1,N2,...] [--frames F] "
                 "[--only storm|raw|textures|sorted|text] [--viewport PIXELS]\n",
                 argv[0]);
    return 2;
  }
  BenchmarkScene scene;
  if (!scene.init(argv[0])) {
    std::fprintf(stderr, "cannot open the window or write the pictures\n");
    return 1;
  }
  RawInstancing raw;
  if (!raw.init()) {
    std::fprintf(stderr, "cannot build the raw OpenGL path\n");
    return 1;
  }
  GLFWwindow* window = scene.renderer().getWindow();
  if (options.viewport > 0) {
    // Shrinks what the rasteriser has to fill; the submission path is unchanged.
    glViewport(0, 0, options.viewport, options.viewport);
  }
  const int size = BenchmarkScene::SPRITE_SIZE;

  std::printf("\nsubmission path: renderSprite/renderText of every item up to the last draw "
              "of the batch's end (no buffer swap)\n\n");
  Measurement::printHeader();
  std::vector<std::string> ratios;
  for (const int n : options.sizes) {
    Measurement engine_one;
    if (wanted(options, "storm")) {
      engine_one = scene.spriteStorm(n, 1, KIVO::DEFERRED, options.frames);
      engine_one.name = "engine, 1 texture, DEFERRED";
      engine_one.print();
    }
    Measurement floor;
    if (wanted(options, "raw")) {
      floor = raw.spriteStorm(window, scene.textureName(0), n, options.frames,
                              BenchmarkScene::WIDTH, BenchmarkScene::HEIGHT,
                              static_cast<float>(size));
      floor.name = "raw OpenGL, same method";
      floor.print();
    }
    if (engine_one.frames > 0 && floor.frames > 0) {
      char line[160];
      std::snprintf(line, sizeof(line),
                    "N = %6d: engine / raw median frame time = %.3f, submission cpu = %.3f", n,
                    engine_one.median_frame_ms / floor.median_frame_ms,
                    engine_one.submit_cpu_ns_per_item / floor.submit_cpu_ns_per_item);
      ratios.push_back(line);
    }
    if (wanted(options, "textures")) {
      Measurement m = scene.spriteStorm(n, BenchmarkScene::TEXTURES, KIVO::DEFERRED,
                                        options.frames);
      m.name = "engine, 4 textures, DEFERRED";
      m.print();
    }
    if (wanted(options, "sorted")) {
      Measurement m = scene.spriteStorm(n, BenchmarkScene::TEXTURES, KIVO::TEXTURE,
                                        options.frames);
      m.name = "engine, 4 textures, TEXTURE sort";
      m.print();
    }
    if (wanted(options, "text")) {
      Measurement m = scene.textStorm(n, options.frames);
      m.name = "engine, text storm (characters)";
      m.print();
    }
  }
  std::printf("\n");
  for (const std::string& line : ratios) {
    std::printf("%s\n", line.c_str());
  }
  return 0;
}
