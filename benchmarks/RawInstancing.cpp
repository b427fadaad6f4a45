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

// As the engine uploads: the buffer mapped with its old contents discarded.
void orphanAndUpload(GLuint buffer, GLsizeiptr capacity, GLsizeiptr bytes, const void* data) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  void* mapped =
      glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
  if (mapped != nullptr) {
    std::memcpy(mapped, data, static_cast<size_t>(bytes));
    glUnmapBuffer(GL_ARRAY_BUFFER);
  } else {
    glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
  }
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
    for (int i = 0; i < n; ++i) {
      const Mover& m = movers[static_cast<size_t>(first + i)];
      float* mat = &matrices[static_cast<size_t>(i) * 16];
      mat[0] = size;
      mat[5] = size;
      mat[10] = 1.0f;
      mat[12] = m.x;
      mat[13] = m.y;
      mat[15] = 1.0f;
    }
    orphanAndUpload(buffers[2], INSTANCES * 16, n * 16, colours.data());
    orphanAndUpload(buffers[1], INSTANCES * 48, n * 48, uvs.data());
    orphanAndUpload(buffers[3], INSTANCES * 64, n * 64, matrices.data());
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
