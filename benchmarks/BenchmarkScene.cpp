#include "BenchmarkScene.h"

#include <cstdlib>
#include <filesystem>

#include <physfs.h>
#include <valgrind/callgrind.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLTexture.h"

namespace kivo_bench {

namespace {
constexpr int WARM_UP_FRAMES = 3;
constexpr int MIN_FRAMES = 5;
constexpr double BUDGET_SECONDS = 20.0; // per scenario and size
const char* const TEXT = "KIVO text storm"; // 15 characters

std::string pictureName(int index) { return "storm" + std::to_string(index) + ".png"; }
} // namespace

bool keepGoing(int frame, int frames, double started, double budget_seconds) {
  return frame < frames && (frame < MIN_FRAMES || wallSeconds() - started < budget_seconds);
}

void collect(bool on) {
  static bool collecting = false;
  if (on != collecting) {
    CALLGRIND_TOGGLE_COLLECT;
    collecting = on;
  }
}

BenchmarkScene::~BenchmarkScene() {
  engine.reset();
  if (PHYSFS_isInit() != 0) {
    PHYSFS_deinit();
  }
  if (!folder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
}

bool BenchmarkScene::init(const char* argv0) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kivo-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    return false;
  }
  folder = pattern;
  // Four pictures with distinct colours and a dark border.
  for (int t = 0; t < TEXTURES; ++t) {
    std::vector<unsigned char> pixels(SPRITE_SIZE * SPRITE_SIZE * 4);
    for (int y = 0; y < SPRITE_SIZE; ++y) {
      for (int x = 0; x < SPRITE_SIZE; ++x) {
        const bool border = x == 0 || y == 0 || x == SPRITE_SIZE - 1 || y == SPRITE_SIZE - 1;
        unsigned char* p = &pixels[(y * SPRITE_SIZE + x) * 4];
        p[0] = border ? 20 : static_cast<unsigned char>(60 * t + 60);
        p[1] = border ? 20 : static_cast<unsigned char>(200 - 40 * t);
        p[2] = border ? 20 : static_cast<unsigned char>(x * 8);
        p[3] = 255;
      }
    }
    const std::string file = folder + "/" + pictureName(t);
    if (stbi_write_png(file.c_str(), SPRITE_SIZE, SPRITE_SIZE, 4, pixels.data(),
                       SPRITE_SIZE * 4) == 0) {
      return false;
    }
  }
  if (PHYSFS_init(argv0) == 0 || PHYSFS_mount(folder.c_str(), "/data", 1) == 0) {
    return false;
  }
  engine = std::make_unique<KIVO::GLRenderer>();
  if (!engine->init(WIDTH, HEIGHT, KIVO::Renderer::WINDOWED)) {
    return false;
  }
  engine->setClearColour(KIVO::Colour(0.0f, 0.0f, 0.0f));
  for (int t = 0; t < TEXTURES; ++t) {
    auto probe = engine->createUniqueSprite();
    if (!probe->loadTexture("/data/" + pictureName(t))) {
      return false;
    }
  }
  return true;
}

unsigned int BenchmarkScene::textureName(int index) const {
  KIVO::GLSprite probe;
  probe.loadTexture("/data/" + pictureName(index));
  return probe.texture != nullptr ? probe.texture->id : 0;
}

Measurement BenchmarkScene::spriteStorm(int count, int textures, KIVO::SpriteSortMode mode,
                                        int frames) {
  std::vector<std::unique_ptr<KIVO::Sprite>> sprites;
  sprites.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    sprites.push_back(engine->createUniqueSprite());
    sprites.back()->loadTexture("/data/" + pictureName(i % textures));
  }
  std::vector<Mover> movers = makeMovers(count, WIDTH, HEIGHT, SPRITE_SIZE);
  KIVO::GLSpriteBatch& batch = engine->getBatch();
  engine->setSpriteMode(mode);

  std::vector<double> frame_ms;
  double cpu = 0.0;
  double wall = 0.0;
  double draws = 0.0;
  const double started = wallSeconds();
  for (int frame = -WARM_UP_FRAMES; keepGoing(frame, frames, started, BUDGET_SECONDS); ++frame) {
    const bool measured = frame >= 0;
    const double frame_start = wallSeconds();
    step(movers, WIDTH, HEIGHT, SPRITE_SIZE);
    for (int i = 0; i < count; ++i) {
      sprites[static_cast<size_t>(i)]->xPos(movers[static_cast<size_t>(i)].x);
      sprites[static_cast<size_t>(i)]->yPos(movers[static_cast<size_t>(i)].y);
    }
    engine->preRender();

    collect(measured);
    const double cpu_start = threadCpuSeconds();
    const double wall_start = wallSeconds();
    for (const auto& sprite : sprites) {
      engine->renderSprite(*sprite);
    }
    batch.flush();
    const unsigned int frame_draws = batch.current_draw_count;
    engine->postRender();
    const double cpu_end = threadCpuSeconds();
    const double wall_end = wallSeconds();
    collect(false);

    engine->swapBuffers();
    if (measured) {
      frame_ms.push_back((wallSeconds() - frame_start) * 1e3);
      cpu += cpu_end - cpu_start;
      wall += wall_end - wall_start;
      draws += frame_draws;
    }
  }
  engine->setSpriteMode(KIVO::DEFERRED);

  Measurement m;
  m.items = count;
  m.frames = static_cast<int>(frame_ms.size());
  m.median_frame_ms = median(frame_ms);
  const double per_item = 1e9 / (static_cast<double>(count) * m.frames);
  m.draws_per_frame = draws / m.frames;
  m.submit_cpu_ns_per_item = cpu * per_item;
  m.submit_wall_ns_per_item = wall * per_item;
  return m;
}

Measurement BenchmarkScene::textStorm(int characters, int frames) {
  const std::string text = TEXT;
  const int strings = std::max(1, characters / static_cast<int>(text.size()));
  std::vector<Mover> movers = makeMovers(strings, WIDTH, HEIGHT, SPRITE_SIZE);
  const KIVO::Colour colour(KIVO::COLOURS::YELLOWGREEN);
  KIVO::GLSpriteBatch& batch = engine->getBatch();

  std::vector<double> frame_ms;
  double cpu = 0.0;
  double wall = 0.0;
  double draws = 0.0;
  const double started = wallSeconds();
  for (int frame = -WARM_UP_FRAMES; keepGoing(frame, frames, started, BUDGET_SECONDS); ++frame) {
    const bool measured = frame >= 0;
    const double frame_start = wallSeconds();
    step(movers, WIDTH, HEIGHT, SPRITE_SIZE);
    engine->preRender();

    collect(measured);
    const double cpu_start = threadCpuSeconds();
    const double wall_start = wallSeconds();
    for (const Mover& m : movers) {
      engine->renderText(text, static_cast<int>(m.x), static_cast<int>(m.y) + SPRITE_SIZE, 1.0f,
                         colour, 0.0f);
    }
    batch.flush();
    const unsigned int frame_draws = batch.current_draw_count;
    engine->postRender();
    const double cpu_end = threadCpuSeconds();
    const double wall_end = wallSeconds();
    collect(false);

    engine->swapBuffers();
    if (measured) {
      frame_ms.push_back((wallSeconds() - frame_start) * 1e3);
      cpu += cpu_end - cpu_start;
      wall += wall_end - wall_start;
      draws += frame_draws;
    }
  }

  Measurement m;
  m.items = strings * static_cast<int>(text.size());
  m.frames = static_cast<int>(frame_ms.size());
  m.median_frame_ms = median(frame_ms);
  const double per_item = 1e9 / (static_cast<double>(m.items) * m.frames);
  m.draws_per_frame = draws / m.frames;
  m.submit_cpu_ns_per_item = cpu * per_item;
  m.submit_wall_ns_per_item = wall * per_item;
  return m;
}

} // namespace kivo_bench
