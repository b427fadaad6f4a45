#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Mesh.h"
#include "Engine/OpenGL/GLRenderer.h"
#include "Engine/OpenGL/GLTexture.h"
#include "Engine/Particles.h"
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
  static constexpr int WARM_UP_FRAMES = 3;

  BenchmarkScene() = default;
  ~BenchmarkScene();

  bool init(const char* argv0);

  // N sprites of `size` pixels; with several textures sprite i uses texture
  // i % textures (the 32 x 32 pictures are scaled to the size).
  void prepareSprites(int sprites, int textures, KIVO::SpriteSortMode mode, int size = SPRITE_SIZE);
  FrameSample spriteFrame(bool measured);
  // The same storm as prepareSprites set up, drawn as SPRITE_SIZE rectangles.
  FrameSample shapeFrame(bool measured);
  // N sprites of one picture bouncing as in the classic bunny test (DEFERRED).
  void prepareBunnies(int sprites, int size);
  FrameSample bunnyFrame(bool measured);
  // N particles of `size` pixels showing picture 0, spread over the game
  // area and drifting (DEFERRED). `as_sprites`: drawn one sprite each, as
  // before the vertex path, instead of as one mesh of quads.
  void prepareParticles(int particles, int size, bool as_sprites);
  FrameSample particleFrame(bool measured);
  KIVO::ParticleEmitter* particleEmitter() { return emitter.get(); }
  // N quads of `size` pixels as textured meshes of 4096 quads, moved as the
  // storm's sprites.
  void prepareMesh(int quads, int size);
  FrameSample meshFrame(bool measured);
  // The line the text storm draws over and over.
  enum class TextScript {
    ASCII,  // "KIVO text storm": 15 characters, short enough to need no heap copy
    ARABIC, // "marhaban bil-alam" in Arabic letters: 13 characters in 25 bytes
  };
  // Characters in lines of `script`.
  void prepareText(int characters, TextScript script = TextScript::ASCII);
  FrameSample textFrame(bool measured);
  // Characters (code points, not bytes) drawn per frame by the text storm.
  int textCharacters() const;

  KIVO::GLRenderer& renderer() { return *engine; }
  // The next frame's pixels are hashed into `*out` before its swap (see frameHash).
  void hashNextFrame(unsigned long long* out) { hash_out = out; }
  // GL name of picture `index`, for the raw path.
  unsigned int textureName(int index) const;

private:
  // Runs one frame: `submit` issues the draws; the time from its start to the
  // end of the batch's draws is measured, the buffer swap is not.
  template <typename Submit>
  FrameSample measureFrame(bool measured, double frame_start, Submit submit);

  std::string folder; // real folder mounted at /data
  std::unique_ptr<KIVO::GLRenderer> engine;
  std::vector<std::unique_ptr<KIVO::Sprite>> sprites;
  std::vector<Mover> movers;
  std::string storm_line; // what the text storm draws
  Bunnies bunnies;
  std::unique_ptr<KIVO::ParticleEmitter> emitter;
  KIVO::Mesh mesh;
  unsigned long long* hash_out = nullptr;
  int sprite_size = SPRITE_SIZE;
  bool by_depth = false; // the sort mode orders by depth: each sprite gets one
};

// Whether to run another frame: `frames` of them, fewer for slow scenarios
// once the time budget is spent (but at least a few).
bool keepGoing(int frame, int frames, double started);

// Wraps the measured part of a frame for callgrind (no effect outside valgrind).
void collect(bool on);
// With true, callgrind collects whole frames (the update, the draws and the
// buffer swap, where a software rasteriser does most of its work) instead of
// the submission path only.
void collectWholeFrames(bool on);
// The sprite storms are drawn through a 2-D camera (zoomed and turned) when on.
void drawThroughCamera(bool on);
bool collectingWholeFrames();

} // namespace kivo_bench
