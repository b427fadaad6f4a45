// Renderer benchmark: sprite storms and a text storm through the engine, and
// the same sprites through a minimal raw OpenGL program for comparison.
//
//   kivo_benchmark [--sizes 1000,10000,50000,100000] [--frames 60]
//                  [--only engine|storm|textures|sorted|text] [--viewport PIXELS]
//
// Instructions per sprite in the engine, without the GL driver:
//   valgrind --tool=callgrind --collect-atstart=no kivo_benchmark --sizes 100000
//            --frames 2 --only engine --viewport 64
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
                 "[--only engine|storm|textures|sorted|text] [--viewport PIXELS]\n",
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
  const int warm_up = BenchmarkScene::WARM_UP_FRAMES;

  // Runs prepare, then frames of `frame` until done; returns the measured ones.
  auto run = [&](auto prepare, auto frame) {
    prepare();
    Series series;
    const double started = wallSeconds();
    for (int f = -warm_up; keepGoing(f, options.frames, started); ++f) {
      const FrameSample sample = frame(f >= 0);
      if (f >= 0) {
        series.add(sample);
      }
    }
    return series;
  };

  for (const int n : options.sizes) {
    if (options.only == "engine") { // the engine alone, for profiling
      const Series engine = run([&] { scene.prepareSprites(n, 1, KIVO::DEFERRED); },
                                [&](bool measured) { return scene.spriteFrame(measured); });
      engine.summarise("engine, 1 texture, DEFERRED", n).print();
    }
    if (wanted(options, "storm")) {
      // Engine and raw frames alternate, so that both see the same machine load.
      scene.prepareSprites(n, 1, KIVO::DEFERRED);
      raw.prepare(scene.textureName(0), n, BenchmarkScene::WIDTH, BenchmarkScene::HEIGHT,
                  static_cast<float>(size));
      Series engine;
      Series floor;
      const double started = wallSeconds();
      for (int f = -warm_up; keepGoing(f, options.frames, started); ++f) {
        const FrameSample e = scene.spriteFrame(false);
        const FrameSample r = raw.frame(window, false);
        if (f >= 0) {
          engine.add(e);
          floor.add(r);
        }
      }
      const Measurement me = engine.summarise("engine, 1 texture, DEFERRED", n);
      const Measurement mr = floor.summarise("raw OpenGL, same method", n);
      me.print();
      mr.print();
      char line[200];
      std::snprintf(line, sizeof(line),
                    "N = %6d: engine / raw: median frame time %.3f, submission cpu %.3f "
                    "(+%.0f ns per sprite)",
                    n, me.median_frame_ms / mr.median_frame_ms,
                    me.submit_cpu_ns_per_item / mr.submit_cpu_ns_per_item,
                    me.submit_cpu_ns_per_item - mr.submit_cpu_ns_per_item);
      ratios.push_back(line);
    }
    if (wanted(options, "textures")) {
      run([&] { scene.prepareSprites(n, BenchmarkScene::TEXTURES, KIVO::DEFERRED); },
          [&](bool measured) { return scene.spriteFrame(measured); })
          .summarise("engine, 4 textures, DEFERRED", n)
          .print();
    }
    if (wanted(options, "sorted")) {
      run([&] { scene.prepareSprites(n, BenchmarkScene::TEXTURES, KIVO::TEXTURE); },
          [&](bool measured) { return scene.spriteFrame(measured); })
          .summarise("engine, 4 textures, TEXTURE sort", n)
          .print();
    }
    if (wanted(options, "text")) {
      run([&] { scene.prepareText(n); },
          [&](bool measured) { return scene.textFrame(measured); })
          .summarise("engine, text storm (characters)", scene.textCharacters())
          .print();
    }
    scene.prepareSprites(0, 1, KIVO::DEFERRED);
  }
  std::printf("\n");
  for (const std::string& line : ratios) {
    std::printf("%s\n", line.c_str());
  }
  return 0;
}
