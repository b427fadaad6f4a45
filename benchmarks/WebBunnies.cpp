// The bunny test in a browser: the desktop benchmark's two loads (10000
// sprites of 32 pixels, 200000 of 2) of one picture bouncing under gravity,
// drawn through the engine's renderer (DEFERRED), nearest and linear frames
// in turns, one frame per animation frame of the page.
//
// A browser has no instruction counter and no thread CPU clock; per frame
// the page's clock (performance.now) measures
//   frame      - the whole frame: the bunnies' step, the draws, and the wait
//                for the GPU process to finish them (a one-pixel read back:
//                the browser's glFinish returns before the work is done);
//   submit     - the engine's part: the sprites into the batch, its flush and
//                the frame's end, the draws only issued (per sprite, in ns,
//                from the mean: the page's clock ticks in tenths of a ms);
//   interval   - from one animation frame to the next, as the page runs.
// It prints one line per load and filter, and leaves the figures in
// Module.kivoBench (Module.kivoBenchDone when all are in) for the checks.
// `--frames N` (the page's ?arg=--frames&arg=N) measures N frames per load
// and filter instead.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <physfs.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "Engine/OpenGL/GLApi.h"
#include "Engine/OpenGL/GLRenderer.h"
#include "Engine/OpenGL/GLSpriteBatch.h"
#include "Engine/Web/BrowserLoop.h"
#include "Measurement.h"

using namespace kivo_bench;

namespace {

constexpr int WIDTH = 1056; // logical pixels, as the game and the desktop benchmark
constexpr int HEIGHT = 672;
constexpr int PICTURE_SIZE = 32;
constexpr int WARM_UP_FRAMES = 3; // per load and filter (1 with --frames: a short run)
// Per load and filter; the tiny sprites' load draws fewer (each frame is long
// in a software rasteriser).
struct BunnyLoad {
  int sprites;
  int size;
  int frames;
};
constexpr BunnyLoad BUNNY_LOADS[] = {{10000, 32, 30}, {200000, 2, 10}};
int frames_wanted = 0; // > 0: --frames, for every load
int warmUpFrames() {
  return frames_wanted > 0 ? 1 : WARM_UP_FRAMES;
}
const char* const PICTURE = "/data/bunny.png";

// The desktop benchmark's picture 0: a coloured square with a dark border.
bool writePicture(const std::string& file) {
  std::vector<unsigned char> pixels(PICTURE_SIZE * PICTURE_SIZE * 4);
  for (int y = 0; y < PICTURE_SIZE; ++y) {
    for (int x = 0; x < PICTURE_SIZE; ++x) {
      const bool border = x == 0 || y == 0 || x == PICTURE_SIZE - 1 || y == PICTURE_SIZE - 1;
      unsigned char* p = &pixels[(y * PICTURE_SIZE + x) * 4];
      p[0] = border ? 20 : 60;
      p[1] = border ? 20 : 200;
      p[2] = border ? 20 : static_cast<unsigned char>(x * 8);
      p[3] = 255;
    }
  }
  return stbi_write_png(file.c_str(), PICTURE_SIZE, PICTURE_SIZE, 4, pixels.data(),
                        PICTURE_SIZE * 4) != 0;
}

// The figures of one load and filter.
struct Figures {
  std::vector<double> frame_ms, submit_ms, interval_ms;
};

class WebBunnies {
public:
  bool init(const char* argv0) {
    const std::string folder = "/tmp/kivo-bench";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !writePicture(folder + "/bunny.png")) {
      std::printf("benchmark: cannot write its picture in %s\n", folder.c_str());
      return false;
    }
    // PhysFS works out its base folder from the program's path.
    if (PHYSFS_init(argv0) == 0 || PHYSFS_mount(folder.c_str(), "/data", 1) == 0) {
      std::printf("benchmark: PhysFS cannot mount %s: %s\n", folder.c_str(),
                  PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
      return false;
    }
    if (!engine.init(WIDTH, HEIGHT, KIVO::Renderer::WINDOWED)) {
      std::printf("benchmark: the renderer did not start\n");
      return false;
    }
    engine.setClearColour(KIVO::Colour(0.0f, 0.0f, 0.0f));
    std::printf("%-22s %8s %4s %6s %10s %10s %12s %12s\n", "scenario", "N", "px", "frames",
                "frame ms", "submit ms", "interval ms", "ns / sprite");
    prepare();
    return true;
  }

  // One animation frame; false once every load is measured.
  bool frame() {
    const double start = wallSeconds();
    if (last_start > 0.0 && frame_index > 2 * warmUpFrames()) {
      current().interval_ms.push_back((start - last_start) * 1e3);
    }
    last_start = start;

    const KIVO::TextureFilter filter =
        frame_index % 2 == 0 ? KIVO::TextureFilter::NEAREST : KIVO::TextureFilter::LINEAR;
    engine.textureFilter(filter);
    const BunnyLoad& load = BUNNY_LOADS[load_index];
    bunnies.step(WIDTH, HEIGHT, static_cast<float>(load.size));
    for (size_t i = 0; i < sprites.size(); ++i) {
      sprites[i]->xPos(bunnies.movers[i].x);
      sprites[i]->yPos(bunnies.movers[i].y);
    }
    engine.preRender();
    const double submit_start = wallSeconds();
    for (const auto& sprite : sprites) {
      engine.renderSprite(*sprite);
    }
    engine.getBatch().flush();
    engine.postRender();
    const double submitted = wallSeconds();
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    const double finished = wallSeconds();
    engine.swapBuffers();

    ++frame_index;
    if (frame_index > 2 * warmUpFrames()) {
      Figures& f = current();
      f.frame_ms.push_back((finished - start) * 1e3);
      f.submit_ms.push_back((submitted - submit_start) * 1e3);
    }
    if (frame_index >= 2 * (warmUpFrames() + framesOf(load))) {
      report();
      ++load_index;
      if (load_index == static_cast<int>(sizeof(BUNNY_LOADS) / sizeof(BUNNY_LOADS[0]))) {
        EM_ASM({ Module.kivoBenchDone = true; });
        return false;
      }
      prepare();
    }
    return true;
  }

private:
  static int framesOf(const BunnyLoad& load) {
    return frames_wanted > 0 ? frames_wanted : load.frames;
  }
  Figures& current() { return figures[frame_index % 2]; }

  void prepare() {
    const BunnyLoad& load = BUNNY_LOADS[load_index];
    sprites.clear();
    sprites.reserve(static_cast<size_t>(load.sprites));
    for (int i = 0; i < load.sprites; ++i) {
      sprites.push_back(engine.createUniqueSprite());
      sprites.back()->loadTexture(PICTURE);
      sprites.back()->width(static_cast<float>(load.size));
      sprites.back()->height(static_cast<float>(load.size));
    }
    engine.setSpriteMode(KIVO::DEFERRED);
    bunnies.reset(load.sprites, WIDTH, HEIGHT, static_cast<float>(load.size));
    figures[0] = Figures{};
    figures[1] = Figures{};
    frame_index = 0;
    last_start = 0.0;
  }

  void report() {
    const BunnyLoad& load = BUNNY_LOADS[load_index];
    const char* const names[2] = {"nearest", "linear"};
    for (int k = 0; k < 2; ++k) {
      const Figures& f = figures[k];
      const double frame_ms = median(f.frame_ms);
      const double submit_ms = median(f.submit_ms);
      const double interval_ms = median(f.interval_ms);
      double submit_sum = 0.0;
      for (const double ms : f.submit_ms) {
        submit_sum += ms;
      }
      const double ns_per_sprite =
          f.submit_ms.empty() ? 0.0 : submit_sum * 1e6 / (load.sprites * f.submit_ms.size());
      std::printf("bunnymark, %-11s %8d %4d %6d %10.3f %10.3f %12.3f %12.1f\n", names[k],
                  load.sprites, load.size, static_cast<int>(f.frame_ms.size()), frame_ms, submit_ms,
                  interval_ms, ns_per_sprite);
      EM_ASM(
          {
            Module.kivoBench = Module.kivoBench || [];
            Module.kivoBench.push({
              filter : UTF8ToString($0),
              sprites : $1,
              size : $2,
              frames : $3,
              frame_ms : $4,
              submit_ms : $5,
              interval_ms : $6,
              ns_per_sprite : $7
            });
          },
          names[k], load.sprites, load.size, static_cast<int>(f.frame_ms.size()), frame_ms,
          submit_ms, interval_ms, ns_per_sprite);
    }
  }

  KIVO::GLRenderer engine;
  std::vector<std::unique_ptr<KIVO::Sprite>> sprites;
  Bunnies bunnies;
  Figures figures[2]; // nearest, linear
  int load_index = 0;
  int frame_index = 0; // of the current load, warm-up included
  double last_start = 0.0;
};

} // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) {
      frames_wanted = std::atoi(argv[i + 1]);
    }
  }
  // Lives as long as the page: the browser calls back into it every frame.
  static WebBunnies bench;
  if (!bench.init(argv[0])) {
    return 1;
  }
  KIVO::runBrowserLoop([] { return true; }, [] { return bench.frame(); }, nullptr);
}
