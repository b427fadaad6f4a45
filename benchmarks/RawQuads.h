#pragma once

#include <string>
#include <vector>

#include "Measurement.h"

struct GLFWwindow;

namespace KIVO {
class ParticleEmitter;
}

namespace kivo_bench {

// The method the engine's vertex path is built on, each part a switch so
// that what it saves can be measured alone (all on is the floor).
struct QuadLevers {
  int quads_per_draw = 8;     // draws of 48 vertices: the rasteriser's quickest rectangles
  bool indexed = false;       // four vertices and six indices per quad instead of six vertices
  bool unsynchronised = true; // fills mapped unsynchronised from a ring, not re-specified
  bool cpu_projection = true; // vertices in clip space, not multiplied by the projection
  bool premultiplied = true;  // blend one / one minus source alpha of a premultiplied colour
  bool byte_colour = true;    // colour as four normalised bytes, not four floats
  bool flat_colour = false;   // the colour a flat input: keeps the rasteriser off its rectangles

  // "quads=170,indexed=0,..." over the defaults; false for a name it does not know.
  bool parse(const std::string& list);
  std::string describe() const;
};

// The raw floor of the vertex path: the storm's quads transformed on the
// CPU, written into a mapped stream buffer and drawn as GL_TRIANGLES.
class RawQuads {
public:
  RawQuads() = default;
  ~RawQuads();
  RawQuads(const RawQuads&) = delete;
  RawQuads& operator=(const RawQuads&) = delete;

  // Needs the window's context current and the projection at uniform binding 0.
  bool init(const QuadLevers& levers);
  void prepare(unsigned int texture, int quads, float width, float height, float size);
  // Draws the emitter's particles instead of the storm (updated by 1/60 s a
  // frame, as the engine's particle scenario does): the floor of the same
  // method for the same quads. Null: the storm again.
  void useParticles(KIVO::ParticleEmitter* emitter);
  // `hash`: reads the frame back before the swap and returns its hash there.
  FrameSample frame(GLFWwindow* window, bool measured, unsigned long long* hash = nullptr);

private:
  void draw(int first_quad, int quads);
  // Writes quad i (of the storm or the particles) as its corners.
  unsigned char* writeQuad(int i, unsigned char* out, float sx, float sy, float tx, float ty);

  QuadLevers levers;
  unsigned int program = 0;
  unsigned int vao = 0;
  unsigned int vertex_buffer = 0;
  unsigned int index_buffer = 0;
  int projection_location = -1;
  long ring_offset = 0; // bytes: where the next fill goes in the ring
  std::vector<Mover> movers;
  KIVO::ParticleEmitter* particles = nullptr; // not owned
  unsigned int texture = 0;
  float width = 0.0f;  // logical pixels
  float height = 0.0f; // logical pixels
  float size = 0.0f;   // quad side, pixels
};

// FNV-1a of the colour buffer's pixels (the frame about to be shown).
unsigned long long frameHash(int width, int height);

} // namespace kivo_bench
