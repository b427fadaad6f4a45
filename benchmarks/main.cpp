// Renderer benchmark: sprite storms and a text storm (in Latin and in Arabic
// letters, in characters per millisecond) through the engine, and
// the same sprites through a minimal raw OpenGL program for comparison.
//
//   kivo_benchmark [--sizes 1000,10000,50000,100000] [--frames 60]
//                  [--only engine|shapes|raw|storm|textures|sorted|nearest|text|bunnymark
//                         |quads|particle-floor|particles|sprite-particles|mesh]
//                  [--levers quads=8,indexed=0,unsync=1,cpu=1,premul=1,bytes=1,flat=0] [--hash]
//                  [--viewport PIXELS] [--sprite-size PIXELS] [--depth-stencil]
//                  [--whole-frame] [--camera]
//                  [--mode IMMEDIATE|DEFERRED|TEXTURE|BACK_TO_FRONT|FRONT_TO_BACK]
//
// Instructions per sprite in the engine, without the GL driver (--mode picks
// the sort mode of the engine-only scenario; DEFERRED when not given):
//   valgrind --tool=callgrind --collect-atstart=no kivo_benchmark --sizes 100000
//            --frames 2 --only engine --viewport 64 [--mode BACK_TO_FRONT]
//   benchmarks/callgrind_per_item.py callgrind.out.<pid> 200000
// (--only shapes draws the same storm as rectangles, for the same count per shape;
// --camera draws the storm through a zoomed, turned camera, for the same count
// through a view: 395.3 either way.)
// Instructions per sprite of the whole process, driver included (whole frames,
// the rasteriser on the calling thread); --only raw gives the raw floor:
//   LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true valgrind --tool=callgrind
//            --collect-atstart=no kivo_benchmark --sizes 10000 --frames 3
//            --only engine --sprite-size 2 --whole-frame
//   benchmarks/callgrind_per_item.py callgrind.out.<pid> 30000
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "BenchmarkScene.h"
#include "RawInstancing.h"
#include "RawQuads.h"
#include "WindowHints.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

using namespace kivo_bench;

namespace {

struct Options {
  std::vector<int> sizes{1000, 10000, 50000, 100000};
  int frames = 60;
  std::string only; // empty: every scenario
  int viewport = 0; // > 0: draw into a square of this many pixels (for profiling)
  KIVO::SpriteSortMode mode = KIVO::DEFERRED; // of the engine-only scenario
  int sprite_size = BenchmarkScene::SPRITE_SIZE;
  bool depth_stencil = false; // the window as before: with depth and stencil buffers
  bool whole_frame = false;   // callgrind collects whole frames, swap included
  bool camera = false;        // the sprite storms are drawn through a 2-D camera
  QuadLevers levers;          // of the raw vertex floor (--only quads)
  bool hash = false;          // print a hash of the first measured frame
};

// The bunny test's two standard loads: many large sprites, and very many tiny ones.
struct BunnyLoad {
  int sprites;
  int size;
};
constexpr BunnyLoad BUNNY_LOADS[] = {{10000, 32}, {200000, 2}};

struct NamedMode {
  const char* name;
  KIVO::SpriteSortMode mode;
};
constexpr NamedMode MODES[] = {{"IMMEDIATE", KIVO::IMMEDIATE},
                               {"DEFERRED", KIVO::DEFERRED},
                               {"TEXTURE", KIVO::TEXTURE},
                               {"BACK_TO_FRONT", KIVO::BACK_TO_FRONT},
                               {"FRONT_TO_BACK", KIVO::FRONT_TO_BACK}};

const char* modeName(KIVO::SpriteSortMode mode) {
  for (const NamedMode& m : MODES) {
    if (m.mode == mode) {
      return m.name;
    }
  }
  return "?";
}

bool parseMode(const std::string& name, KIVO::SpriteSortMode& mode) {
  for (const NamedMode& m : MODES) {
    if (name == m.name) {
      mode = m.mode;
      return true;
    }
  }
  return false;
}

bool isSorting(KIVO::SpriteSortMode mode) {
  return mode == KIVO::TEXTURE || mode == KIVO::BACK_TO_FRONT || mode == KIVO::FRONT_TO_BACK;
}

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
    } else if (arg == "--sprite-size" && has_value) {
      options.sprite_size = std::atoi(argv[++i]);
      if (options.sprite_size <= 0) {
        return false;
      }
    } else if (arg == "--depth-stencil") {
      options.depth_stencil = true;
    } else if (arg == "--whole-frame") {
      options.whole_frame = true;
    } else if (arg == "--levers" && has_value) {
      if (!options.levers.parse(argv[++i])) {
        return false;
      }
    } else if (arg == "--hash") {
      options.hash = true;
    } else if (arg == "--camera") {
      options.camera = true;
    } else if (arg == "--only" && has_value) {
      options.only = argv[++i];
    } else if (arg == "--mode" && has_value) {
      if (!parseMode(argv[++i], options.mode)) {
        return false;
      }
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
                 "[--only engine|shapes|raw|storm|textures|sorted|nearest|text|bunnymark\n"
                 "        |quads|particle-floor|particles|sprite-particles|mesh]\n"
                 "       [--levers quads=8,indexed=0,...] [--hash]\n"
                 "       [--viewport PIXELS] [--sprite-size PIXELS] [--depth-stencil] "
                 "[--whole-frame] [--camera]\n"
                 "       [--mode IMMEDIATE|DEFERRED|TEXTURE|BACK_TO_FRONT|FRONT_TO_BACK]\n",
                 argv[0]);
    return 2;
  }
  windowWithDepthStencil(options.depth_stencil);
  collectWholeFrames(options.whole_frame);
  drawThroughCamera(options.camera);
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
  const int size = options.sprite_size;
  const char* const window_kind =
      options.depth_stencil ? "colour, 24-bit depth and 8-bit stencil (as before)" : "colour only";

  // What the window really has, as the driver reports it.
  auto bits = [](GLenum attachment, GLenum size_name) {
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    GLint size = 0;
    if (type != GL_NONE) {
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size_name, &size);
    }
    return size;
  };
  const GLint depth_bits = bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
  const GLint stencil_bits = bits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
  std::printf("\nwindow: %s (depth %d bits, stencil %d bits); sprites of %d px\n", window_kind,
              depth_bits, stencil_bits, size);
  std::printf("submission path: renderSprite/renderText of every item up to the last draw "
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
      // The sorting modes get something to sort: four textures, depth from the pixel row.
      const int textures = isSorting(options.mode) ? BenchmarkScene::TEXTURES : 1;
      const Series engine = run([&] { scene.prepareSprites(n, textures, options.mode, size); },
                                [&](bool measured) { return scene.spriteFrame(measured); });
      engine
          .summarise("engine, " + std::to_string(textures) +
                         (textures == 1 ? " texture, " : " textures, ") + modeName(options.mode),
                     n)
          .print();
    }
    if (options.only == "shapes") { // rectangles through the sprite path, for profiling
      run([&] { scene.prepareSprites(n, 1, options.mode); },
          [&](bool measured) { return scene.shapeFrame(measured); })
          .summarise(std::string("engine, rectangles, ") + modeName(options.mode), n)
          .print();
    }
    if (options.only == "quads" || options.only == "particle-floor") {
      // The vertex path's raw floor, for profiling: the storm's quads, or
      // the particle scenario's particles.
      const bool of_particles = options.only == "particle-floor";
      RawQuads quads;
      if (!quads.init(options.levers)) {
        std::fprintf(stderr, "cannot build the raw vertex path\n");
        return 1;
      }
      if (of_particles) {
        scene.prepareParticles(n, size, false);
        quads.useParticles(scene.particleEmitter());
      } else {
        scene.prepareSprites(0, 1, KIVO::DEFERRED);
      }
      quads.prepare(scene.textureName(0), n, BenchmarkScene::WIDTH, BenchmarkScene::HEIGHT,
                    static_cast<float>(size));
      unsigned long long hash = 0;
      run([] {},
          [&](bool measured) {
            const bool first = measured && hash == 0 && options.hash;
            return quads.frame(window, measured, first ? &hash : nullptr);
          })
          .summarise(std::string(of_particles ? "raw particle quads, " : "raw quads, ") +
                         options.levers.describe(),
                     n)
          .print();
      if (options.hash) {
        std::printf("frame hash %016llx\n", hash);
      }
    }
    if (options.only == "particles" || options.only == "sprite-particles") {
      // Picture particles as one mesh of quads, or one sprite each as before.
      const bool as_sprites = options.only == "sprite-particles";
      unsigned long long hash = 0;
      run([&] { scene.prepareParticles(n, size, as_sprites); },
          [&](bool measured) {
            if (measured && hash == 0 && options.hash) {
              scene.hashNextFrame(&hash);
            }
            return scene.particleFrame(measured);
          })
          .summarise(as_sprites ? "engine, particles as sprites" : "engine, particles as quads", n)
          .print();
      if (options.hash) {
        std::printf("frame hash %016llx\n", hash);
      }
    }
    if (options.only == "mesh") { // N quads as one textured mesh
      unsigned long long hash = 0;
      run([&] { scene.prepareMesh(n, size); },
          [&](bool measured) {
            if (measured && hash == 0 && options.hash) {
              scene.hashNextFrame(&hash);
            }
            return scene.meshFrame(measured);
          })
          .summarise("engine, meshes of quads", n)
          .print();
      if (options.hash) {
        std::printf("frame hash %016llx\n", hash);
      }
    }
    if (options.only == "raw") { // the raw floor alone, for profiling
      scene.prepareSprites(0, 1, KIVO::DEFERRED);
      raw.prepare(scene.textureName(0), n, BenchmarkScene::WIDTH, BenchmarkScene::HEIGHT,
                  static_cast<float>(size));
      run([] {}, [&](bool measured) { return raw.frame(window, measured); })
          .summarise("raw OpenGL, same method", n)
          .print();
    }
    if (wanted(options, "storm")) {
      // Engine and raw frames alternate, so that both see the same machine load.
      scene.prepareSprites(n, 1, KIVO::DEFERRED, size);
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
      run([&] { scene.prepareSprites(n, BenchmarkScene::TEXTURES, KIVO::DEFERRED, size); },
          [&](bool measured) { return scene.spriteFrame(measured); })
          .summarise("engine, 4 textures, DEFERRED", n)
          .print();
    }
    if (wanted(options, "sorted")) {
      for (const KIVO::SpriteSortMode mode :
           {KIVO::TEXTURE, KIVO::BACK_TO_FRONT, KIVO::FRONT_TO_BACK}) {
        run([&] { scene.prepareSprites(n, BenchmarkScene::TEXTURES, mode, size); },
            [&](bool measured) { return scene.spriteFrame(measured); })
            .summarise(std::string("engine, 4 textures, ") + modeName(mode), n)
            .print();
      }
    }
    if (wanted(options, "nearest")) {
      // Linear and nearest frames alternate, so that both see the same machine load.
      scene.prepareSprites(n, 1, KIVO::DEFERRED, size);
      Series linear;
      Series nearest;
      const double started = wallSeconds();
      for (int f = -warm_up; keepGoing(f, options.frames, started); ++f) {
        scene.renderer().textureFilter(KIVO::TextureFilter::LINEAR);
        const FrameSample l = scene.spriteFrame(false);
        scene.renderer().textureFilter(KIVO::TextureFilter::NEAREST);
        const FrameSample r = scene.spriteFrame(false);
        if (f >= 0) {
          linear.add(l);
          nearest.add(r);
        }
      }
      scene.renderer().textureFilter(KIVO::TextureFilter::LINEAR);
      const Measurement ml = linear.summarise("engine, 1 texture, DEFERRED, linear", n);
      const Measurement mn = nearest.summarise("engine, 1 texture, DEFERRED, nearest", n);
      ml.print();
      mn.print();
      char line[200];
      std::snprintf(line, sizeof(line), "N = %6d: nearest / linear: median frame time %.3f", n,
                    mn.median_frame_ms / ml.median_frame_ms);
      ratios.push_back(line);
    }
    if (wanted(options, "text")) {
      // The same storm in two scripts; per millisecond of the submission
      // path's CPU time, so that scripts compare whatever their glyph count.
      const struct {
        BenchmarkScene::TextScript script;
        const char* name;
      } scripts[] = {{BenchmarkScene::TextScript::ASCII, "engine, text storm, ASCII"},
                     {BenchmarkScene::TextScript::ARABIC, "engine, text storm, Arabic"}};
      for (const auto& s : scripts) {
        const Measurement m = run([&] { scene.prepareText(n, s.script); },
                                  [&](bool measured) { return scene.textFrame(measured); })
                                  .summarise(s.name, scene.textCharacters());
        m.print();
        char line[200];
        std::snprintf(line, sizeof(line), "N = %6d: %s: %.0f characters per ms", n, s.name,
                      m.submit_cpu_ns_per_item > 0.0 ? 1e6 / m.submit_cpu_ns_per_item : 0.0);
        ratios.push_back(line);
      }
    }
    scene.prepareSprites(0, 1, KIVO::DEFERRED);
  }
  if (wanted(options, "bunnymark")) {
    // Its own loads, whatever --sizes says; nearest and linear frames alternate.
    std::printf("\nbunny test (gravity, bounce, random kick; one picture, DEFERRED), "
                "window: %s\n",
                window_kind);
    std::printf("%-34s %8s %6s %6s %11s %14s\n", "scenario", "N", "px", "frames", "median ms",
                "ms per 1000");
    for (const BunnyLoad& load : BUNNY_LOADS) {
      scene.prepareBunnies(load.sprites, load.size);
      Series filtered[2];
      const KIVO::TextureFilter filters[2] = {KIVO::TextureFilter::NEAREST,
                                              KIVO::TextureFilter::LINEAR};
      const double started = wallSeconds();
      for (int f = -warm_up; keepGoing(f, options.frames, started); ++f) {
        for (int k = 0; k < 2; ++k) {
          scene.renderer().textureFilter(filters[k]);
          const FrameSample sample = scene.bunnyFrame(f >= 0);
          if (f >= 0) {
            filtered[k].add(sample);
          }
        }
      }
      scene.renderer().textureFilter(KIVO::TextureFilter::LINEAR);
      for (int k = 0; k < 2; ++k) {
        const Measurement m = filtered[k].summarise(
            k == 0 ? "bunnymark, nearest" : "bunnymark, linear", load.sprites);
        std::printf("%-34s %8d %6d %6d %11.3f %14.3f\n", m.name.c_str(), m.items, load.size,
                    m.frames, m.median_frame_ms, m.median_frame_ms * 1000.0 / m.items);
      }
      std::fflush(stdout);
    }
    scene.prepareSprites(0, 1, KIVO::DEFERRED);
  }
  std::printf("\n");
  for (const std::string& line : ratios) {
    std::printf("%s\n", line.c_str());
  }
  return 0;
}
