#include "RawInstancing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "BenchmarkScene.h"
#include "Engine/OpenGL/Shaders/InstancingShaders.h"

namespace kivo_bench {

namespace {
constexpr float QUAD[12] = {0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0};
constexpr float FULL_UVS[12] = {0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0};

GLuint compileStage(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024];
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    std::fprintf(stderr, "raw path: shader failed: %s\n", log);
  }
  return shader;
}

// As the engine writes its slots: straight into the buffer, mapped whole with
// its old contents discarded. Null when the map fails.
float* mapWhole(GLuint buffer, GLsizeiptr capacity) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  return static_cast<float*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, capacity,
                                              GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
}

void unmapBuffer(GLuint buffer) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glUnmapBuffer(GL_ARRAY_BUFFER);
}

// The fallback when a map fails: the instances written in memory, copied in.
void upload(GLuint buffer, GLsizeiptr capacity, GLsizeiptr bytes, const void* data) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
}
} // namespace

RawInstancing::~RawInstancing() {
  if (vao != 0) {
    glDeleteBuffers(4, buffers);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
  }
}

bool RawInstancing::init() {
  const GLuint vs = compileStage(GL_VERTEX_SHADER, KIVO::vs_instancing);
  const GLuint fs = compileStage(GL_FRAGMENT_SHADER, KIVO::fs_instancing_sprites);
  program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    return false;
  }
  glUniformBlockBinding(program, glGetUniformBlockIndex(program, "shader_data"), 0);

  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(4, buffers);
  const GLint position = glGetAttribLocation(program, "position");
  const GLint uv = glGetAttribLocation(program, "uvs");
  const GLint colour = glGetAttribLocation(program, "colour");
  const GLint matrix = glGetAttribLocation(program, "model_matrix");

  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, sizeof(QUAD), QUAD, GL_STATIC_DRAW);
  glEnableVertexAttribArray(position);
  glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

  glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ARRAY_BUFFER, INSTANCES * 48, nullptr, GL_STREAM_DRAW);
  for (int c = 0; c < 3; ++c) {
    glEnableVertexAttribArray(uv + c);
    glVertexAttribPointer(uv + c, 4, GL_FLOAT, GL_FALSE, 48, reinterpret_cast<void*>(c * 16));
    glVertexAttribDivisor(uv + c, 1);
  }
  glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
  glBufferData(GL_ARRAY_BUFFER, INSTANCES * 16, nullptr, GL_STREAM_DRAW);
  glEnableVertexAttribArray(colour);
  glVertexAttribPointer(colour, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  glVertexAttribDivisor(colour, 1);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[3]);
  glBufferData(GL_ARRAY_BUFFER, INSTANCES * 64, nullptr, GL_STREAM_DRAW);
  for (int c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(matrix + c);
    glVertexAttribPointer(matrix + c, 4, GL_FLOAT, GL_FALSE, 64, reinterpret_cast<void*>(c * 16));
    glVertexAttribDivisor(matrix + c, 1);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);

  uvs.resize(INSTANCES * 12);
  colours.assign(INSTANCES * 4, 1.0f);
  matrices.assign(INSTANCES * 16, 0.0f);
  for (int i = 0; i < INSTANCES; ++i) {
    std::copy(std::begin(FULL_UVS), std::end(FULL_UVS), uvs.begin() + i * 12);
  }
  return glGetError() == GL_NO_ERROR;
}

void RawInstancing::prepare(unsigned int texture_name, int count, float area_width,
                            float area_height, float sprite_size) {
  texture = texture_name;
  width = area_width;
  height = area_height;
  size = sprite_size;
  movers = makeMovers(count, width, height, size);
}

FrameSample RawInstancing::frame(GLFWwindow* window, bool measured) {
  FrameSample sample;
  const int count = static_cast<int>(movers.size());
  const double frame_start = wallSeconds();
  if (collectingWholeFrames()) {
    collect(measured);
  }
  step(movers, width, height, size);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  collect(measured);
  const double cpu_start = threadCpuSeconds();
  const double wall_start = wallSeconds();
  glUseProgram(program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(vao);
  for (int first = 0; first < count; first += INSTANCES) {
    const int n = std::min(INSTANCES, count - first);
    float* colour_out = mapWhole(buffers[2], INSTANCES * 16);
    float* uv_out = colour_out != nullptr ? mapWhole(buffers[1], INSTANCES * 48) : nullptr;
    float* matrix_out = uv_out != nullptr ? mapWhole(buffers[3], INSTANCES * 64) : nullptr;
    const bool mapped = matrix_out != nullptr;
    if (!mapped) {
      if (uv_out != nullptr) {
        unmapBuffer(buffers[1]);
      }
      if (colour_out != nullptr) {
        unmapBuffer(buffers[2]);
      }
      colour_out = colours.data();
      uv_out = uvs.data();
      matrix_out = matrices.data();
    }
    for (int i = 0; i < n; ++i) {
      const Mover& m = movers[static_cast<size_t>(first + i)];
      float* mat = &matrix_out[static_cast<size_t>(i) * 16];
      const float matrix[16] = {size, 0, 0, 0, 0, size, 0, 0, 0, 0, 1, 0, m.x, m.y, 0, 1};
      std::copy(std::begin(matrix), std::end(matrix), mat);
      float* colour = &colour_out[static_cast<size_t>(i) * 4];
      colour[0] = colour[1] = colour[2] = colour[3] = 1.0f;
      std::copy(std::begin(FULL_UVS), std::end(FULL_UVS), &uv_out[static_cast<size_t>(i) * 12]);
    }
    if (mapped) {
      unmapBuffer(buffers[2]);
      unmapBuffer(buffers[1]);
      unmapBuffer(buffers[3]);
    } else {
      upload(buffers[2], INSTANCES * 16, n * 16, colours.data());
      upload(buffers[1], INSTANCES * 48, n * 48, uvs.data());
      upload(buffers[3], INSTANCES * 64, n * 64, matrices.data());
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, n);
    ++sample.draws;
  }
  glBindVertexArray(0);
  sample.submit_cpu_s = threadCpuSeconds() - cpu_start;
  sample.submit_wall_s = wallSeconds() - wall_start;
  if (!collectingWholeFrames()) {
    collect(false);
  }
  // Leave no binding behind that the engine's record of bound objects would miss.
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);

  glfwSwapBuffers(window);
  glfwPollEvents();
  collect(false);
  sample.frame_ms = (wallSeconds() - frame_start) * 1e3;
  return sample;
}

} // namespace kivo_bench
