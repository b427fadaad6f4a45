#pragma once

#include <vector>

#include "Measurement.h"

struct GLFWwindow;

namespace kivo_bench {

// The floor to compare the engine with: the same sprites drawn by a minimal
// program of its own with the same method (the same shader, per-instance
// matrix, colour and six UV pairs, 1000-instance draws from stream buffers
// mapped with their contents discarded and written in place) and nothing
// else.
class RawInstancing {
public:
  static constexpr int INSTANCES = 1000;

  RawInstancing() = default;
  ~RawInstancing();
  RawInstancing(const RawInstancing&) = delete;
  RawInstancing& operator=(const RawInstancing&) = delete;

  // Needs the window's context current and the projection at uniform binding 0.
  bool init();
  void prepare(unsigned int texture, int sprites, float width, float height, float size);
  FrameSample frame(GLFWwindow* window, bool measured);

private:
  unsigned int program = 0;
  unsigned int vao = 0;
  unsigned int buffers[4] = {0, 0, 0, 0}; // quad, uvs, colours, matrices
  std::vector<float> uvs;                 // 12 per instance
  std::vector<float> colours;             // 4 per instance
  std::vector<float> matrices;            // 16 per instance
  std::vector<Mover> movers;
  unsigned int texture = 0;
  float width = 0.0f;  // logical pixels
  float height = 0.0f; // logical pixels
  float size = 0.0f;   // sprite side, pixels
};

} // namespace kivo_bench
