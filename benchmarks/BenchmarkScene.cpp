#include "BenchmarkScene.h"

#include <cmath>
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

#include "Engine/Camera2D.h"
#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLTexture.h"
#include "RawQuads.h"

namespace kivo_bench {

namespace {
constexpr int MIN_FRAMES = 5;
constexpr int MESH_QUADS = 4096;        // per mesh of the mesh storm
constexpr double BUDGET_SECONDS = 20.0; // per scenario and size
const char* const ASCII_LINE = "KIVO text storm";
// "مرحبا بالعالم", hello world: joined letters that a shaper gives other
// forms than a lone letter's.
const char* const ARABIC_LINE = "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 "
                                "\xd8\xa8\xd8\xa7\xd9\x84\xd8\xb9\xd8\xa7\xd9\x84\xd9\x85";

// Code points in UTF-8 text: every byte but the continuation bytes.
int codePoints(const std::string& text) {
  int count = 0;
  for (const char c : text) {
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return count;
}

std::string pictureName(int index) {
  return "storm" + std::to_string(index) + ".png";
}
} // namespace

namespace {
// The engine's renderer, told to say it has no meshes: particles then draw
// one sprite each, the way they drew before the vertex path.
class ParticleRenderer : public KIVO::GLRenderer {
public:
  bool drawsMeshes() const override { return !sprites_only && GLRenderer::drawsMeshes(); }
  static inline bool sprites_only = false;
};
} // namespace

bool keepGoing(int frame, int frames, double started) {
  return frame < frames && (frame < MIN_FRAMES || wallSeconds() - started < BUDGET_SECONDS);
}

namespace {
bool whole_frames = false;
}

void collectWholeFrames(bool on) {
  whole_frames = on;
}

namespace {
bool through_camera = false;
}

void drawThroughCamera(bool on) {
  through_camera = on;
}

bool collectingWholeFrames() {
  return whole_frames;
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
    if (stbi_write_png(file.c_str(), SPRITE_SIZE, SPRITE_SIZE, 4, pixels.data(), SPRITE_SIZE * 4) ==
        0) {
      return false;
    }
  }
  if (PHYSFS_init(argv0) == 0 || PHYSFS_mount(folder.c_str(), "/data", 1) == 0) {
    return false;
  }
  engine = std::make_unique<ParticleRenderer>();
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

void BenchmarkScene::prepareSprites(int count, int textures, KIVO::SpriteSortMode mode, int size) {
  sprite_size = size;
  sprites.clear();
  sprites.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    sprites.push_back(engine->createUniqueSprite());
    sprites.back()->loadTexture("/data/" + pictureName(i % textures));
    sprites.back()->width(static_cast<float>(size));
    sprites.back()->height(static_cast<float>(size));
  }
  movers = makeMovers(count, WIDTH, HEIGHT, static_cast<float>(size));
  engine->setSpriteMode(mode);
  by_depth = mode == KIVO::BACK_TO_FRONT || mode == KIVO::FRONT_TO_BACK;
}

void BenchmarkScene::prepareBunnies(int count, int size) {
  prepareSprites(count, 1, KIVO::DEFERRED, size);
  bunnies.reset(count, WIDTH, HEIGHT, static_cast<float>(size));
}

FrameSample BenchmarkScene::bunnyFrame(bool measured) {
  const double frame_start = wallSeconds();
  if (whole_frames) {
    collect(measured);
  }
  bunnies.step(WIDTH, HEIGHT, static_cast<float>(sprite_size));
  for (size_t i = 0; i < sprites.size(); ++i) {
    sprites[i]->xPos(bunnies.movers[i].x);
    sprites[i]->yPos(bunnies.movers[i].y);
  }
  return measureFrame(measured, frame_start, [this] {
    for (const auto& sprite : sprites) {
      engine->renderSprite(*sprite);
    }
  });
}

template <typename Submit>
FrameSample BenchmarkScene::measureFrame(bool measured, double frame_start, Submit submit) {
  KIVO::GLSpriteBatch& batch = engine->getBatch();
  FrameSample sample;
  engine->preRender();

  collect(measured);
  const double cpu_start = threadCpuSeconds();
  const double wall_start = wallSeconds();
  submit();
  batch.flush();
  sample.draws = batch.drawCount();
  engine->postRender();
  sample.submit_cpu_s = threadCpuSeconds() - cpu_start;
  sample.submit_wall_s = wallSeconds() - wall_start;
  if (!whole_frames) {
    collect(false);
  }

  if (hash_out != nullptr) {
    *hash_out = frameHash(WIDTH, HEIGHT);
    hash_out = nullptr;
  }
  engine->swapBuffers();
  collect(false);
  sample.frame_ms = (wallSeconds() - frame_start) * 1e3;
  return sample;
}

FrameSample BenchmarkScene::spriteFrame(bool measured) {
  const double frame_start = wallSeconds();
  if (whole_frames) {
    collect(measured);
  }
  step(movers, WIDTH, HEIGHT, static_cast<float>(sprite_size));
  for (size_t i = 0; i < sprites.size(); ++i) {
    sprites[i]->xPos(movers[i].x);
    sprites[i]->yPos(movers[i].y);
  }
  KIVO::Camera2D camera(static_cast<float>(WIDTH), static_cast<float>(HEIGHT));
  camera.zoom(1.25f);
  camera.rotation(0.1f);
  return measureFrame(measured, frame_start, [&] {
    if (through_camera) {
      engine->beginCamera(camera);
    }
    // Depth from the pixel row, as a top-down game orders its scene (many
    // sprites share a row), where the mode orders by depth; the other modes
    // ignore it, and a game would not work it out for them.
    if (by_depth) {
      for (const auto& sprite : sprites) {
        engine->renderSprite(*sprite, std::floor(sprite->yPos()));
      }
    } else {
      for (const auto& sprite : sprites) {
        engine->renderSprite(*sprite);
      }
    }
    if (through_camera) {
      engine->endCamera();
    }
  });
}

FrameSample BenchmarkScene::shapeFrame(bool measured) {
  const double frame_start = wallSeconds();
  step(movers, WIDTH, HEIGHT, SPRITE_SIZE);
  const KIVO::Colour colour(0.3f, 0.7f, 0.9f);
  const float side = static_cast<float>(SPRITE_SIZE);
  return measureFrame(measured, frame_start, [&] {
    for (const Mover& m : movers) {
      engine->renderRectangle(m.x, m.y, side, side, colour, 1.0f, std::floor(m.y));
    }
  });
}

void BenchmarkScene::prepareParticles(int count, int size, bool as_sprites) {
  prepareSprites(0, 1, KIVO::DEFERRED, size);
  ParticleRenderer::sprites_only = as_sprites;
  emitter = std::make_unique<KIVO::ParticleEmitter>(count, 12345u);
  const float side = static_cast<float>(size);
  emitter->position(WIDTH / 2.0f, HEIGHT / 2.0f);
  emitter->emitFromRectangle(WIDTH - side, HEIGHT - side);
  emitter->lifetime(1000.0f, 1000.0f); // all live through the run
  emitter->direction(0.0f, 6.2831853f);
  emitter->speed(10.0f, 60.0f);
  emitter->sizeOverLife({{0.0f, side}});
  emitter->drawAsPicture("/data/" + pictureName(0));
  emitter->burst(count);
}

FrameSample BenchmarkScene::particleFrame(bool measured) {
  const double frame_start = wallSeconds();
  if (whole_frames) {
    collect(measured);
  }
  emitter->update(1.0 / 60.0);
  return measureFrame(measured, frame_start, [this] { emitter->draw(*engine); });
}

void BenchmarkScene::prepareMesh(int quads, int size) {
  prepareSprites(0, 1, KIVO::DEFERRED, size);
  movers = makeMovers(quads, WIDTH, HEIGHT, static_cast<float>(size));
  mesh.picture = "/data/" + pictureName(0);
  mesh.vertices.resize(static_cast<size_t>(std::min(quads, MESH_QUADS)) * 6);
  mesh.indices.clear();
}

FrameSample BenchmarkScene::meshFrame(bool measured) {
  const double frame_start = wallSeconds();
  if (whole_frames) {
    collect(measured);
  }
  const float side = static_cast<float>(sprite_size);
  step(movers, WIDTH, HEIGHT, side);
  // Corners in the sprites' order: bottom-left, top-right, top-left, bottom-left,
  // bottom-right, top-right.
  static const float CORNERS[6][2] = {{0, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}};
  return measureFrame(measured, frame_start, [&] {
    for (size_t from = 0; from < movers.size(); from += MESH_QUADS) {
      const size_t to = std::min(movers.size(), from + MESH_QUADS);
      mesh.vertices.resize((to - from) * 6);
      KIVO::Vertex* out = mesh.vertices.data();
      for (size_t i = from; i < to; ++i) {
        for (const auto& corner : CORNERS) {
          out->x = movers[i].x + corner[0] * side;
          out->y = movers[i].y + corner[1] * side;
          out->u = corner[0];
          out->v = corner[1];
          ++out;
        }
      }
      engine->renderMesh(mesh);
    }
  });
}

void BenchmarkScene::prepareText(int characters, TextScript script) {
  storm_line = script == TextScript::ARABIC ? ARABIC_LINE : ASCII_LINE;
  const int length = codePoints(storm_line);
  movers = makeMovers(std::max(1, characters / length), WIDTH, HEIGHT, SPRITE_SIZE);
  engine->setSpriteMode(KIVO::DEFERRED);
}

int BenchmarkScene::textCharacters() const {
  return static_cast<int>(movers.size()) * codePoints(storm_line);
}

FrameSample BenchmarkScene::textFrame(bool measured) {
  const std::string& text = storm_line;
  const KIVO::Colour colour(KIVO::COLOURS::YELLOWGREEN);
  const double frame_start = wallSeconds();
  step(movers, WIDTH, HEIGHT, SPRITE_SIZE);
  return measureFrame(measured, frame_start, [&] {
    for (const Mover& m : movers) {
      engine->renderText(text, static_cast<int>(m.x), static_cast<int>(m.y) + SPRITE_SIZE, 1.0f,
                         colour, 0.0f);
    }
  });
}

} // namespace kivo_bench
