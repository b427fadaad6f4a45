/*
 * Draws moving quads, or an emitter's particles, from vertices computed on the CPU, with switches
 * that change how they are stored, projected and blended. init turns the chosen levers into shader
 * text, a vertex layout and, if indexed, an index buffer; prepare must follow to set the area and
 * the movers. Each frame advances the source, writes quads into a mapped ring buffer in large
 * fills, and splits each fill into small draws. The vertex size, the attribute layout and the
 * writer all depend on the same levers, so they have to change together.
 */
#include "RawQuads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "BenchmarkScene.h"
#include "Engine/Particles.h"

namespace kivo_bench {

namespace {
// The largest fill, 8192 quads of six 32-byte vertices, is 1572864 bytes, so five fit before the
// ring wraps. A single fill must fit whole, since it is mapped in one piece.
constexpr long RING_BYTES = 8L << 20; // a few fills of the largest vertex
constexpr int FILL_QUADS = 8192;      // quads written per map

// The quad's corners in the sprites' order: two triangles, bottom-left first.
constexpr float CORNERS[6][2] = {{0, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}};
// Indexed: corners 0 bottom-left, 1 top-right, 2 top-left, 3 bottom-right.
constexpr float INDEXED_CORNERS[4][2] = {{0, 1}, {1, 0}, {0, 0}, {1, 1}};
// Expands to the same corner sequence as CORNERS, so both forms give the same triangles and
// winding.
constexpr unsigned short QUAD_INDICES[6] = {0, 1, 2, 0, 3, 1};

// COLOUR_QUALIFIER and PROJECT are not GLSL: init replaces them before compiling.
const char* const VERTEX_SHADER = R"(
#version 410 core
layout (location = 0) in vec2 position;
layout (location = 1) in vec2 uv;
layout (location = 2) in vec4 colour;
uniform mat4 projection;
out vec2 frag_uv;
COLOUR_QUALIFIER out vec4 frag_colour;
void main()
{
    gl_Position = PROJECT;
    frag_uv = uv;
    frag_colour = colour;
}
)";

// The colour qualifier gets the same text as in the vertex stage, so both declare frag_colour
// alike; PREMULTIPLY becomes the output expression.
const char* const FRAGMENT_SHADER = R"(
#version 410 core
in vec2 frag_uv;
COLOUR_QUALIFIER in vec4 frag_colour;
uniform sampler2D image;
out vec4 color;
void main()
{
    vec4 c = frag_colour * texture(image, frag_uv);
    color = PREMULTIPLY;
}
)";

// The search resumes after the inserted text, so a value containing the key is not replaced again.
// The key must not be empty, or the loop would not end.
std::string replaced(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
    text.replace(at, key.size(), value);
    at += value.size();
  }
  return text;
}

GLuint compileStage(GLenum type, const std::string& source) {
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024];
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    std::fprintf(stderr, "raw quads: shader failed: %s\n", log);
  }
  return shader;
}

// Position and UV take 16 bytes, the colour 4 or 16 more. init uses this as the stride, and
// writeQuad must advance by the same amount.
int vertexBytes(const QuadLevers& levers) {
  return levers.byte_colour ? 20 : 32;
}
int verticesPerQuad(const QuadLevers& levers) {
  return levers.indexed ? 4 : 6;
}
} // namespace

// Items are applied as they are read, so those before a bad one stay changed when this returns
// false. An empty list succeeds and changes nothing; an item without '=' fails.
bool QuadLevers::parse(const std::string& list) {
  std::stringstream items(list);
  for (std::string item; std::getline(items, item, ',');) {
    const size_t eq = item.find('=');
    if (eq == std::string::npos) {
      return false;
    }
    const std::string name = item.substr(0, eq);
    // Text that is not a number reads as 0, so "indexed=yes" switches indexing off.
    const int value = std::atoi(item.c_str() + eq + 1);
    // A zero or negative count falls through to the final else and is refused: frame advances by
    // this value and would never finish a fill with 0.
    if (name == "quads" && value > 0) {
      quads_per_draw = value;
    } else if (name == "indexed") {
      indexed = value != 0;
    } else if (name == "unsync") {
      unsynchronised = value != 0;
    } else if (name == "cpu") {
      cpu_projection = value != 0;
    } else if (name == "premul") {
      premultiplied = value != 0;
    } else if (name == "bytes") {
      byte_colour = value != 0;
    } else if (name == "flat") {
      flat_colour = value != 0;
    } else {
      return false;
    }
  }
  return true;
}

// Writes the names in the form parse accepts, so the result can be passed back to it.
std::string QuadLevers::describe() const {
  char line[160];
  std::snprintf(line, sizeof(line),
                "quads=%d,indexed=%d,unsync=%d,cpu=%d,premul=%d,bytes=%d,flat=%d", quads_per_draw,
                indexed, unsynchronised, cpu_projection, premultiplied, byte_colour, flat_colour);
  return line;
}

RawQuads::~RawQuads() {
  if (vao != 0) {
    glDeleteBuffers(1, &vertex_buffer);
    // Without indexing this name is still 0, which glDeleteBuffers ignores.
    glDeleteBuffers(1, &index_buffer);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
  }
}

bool RawQuads::init(const QuadLevers& chosen) {
  levers = chosen;
  const std::string qualifier = levers.flat_colour ? "flat" : "";
  const std::string vs = replaced(replaced(VERTEX_SHADER, "COLOUR_QUALIFIER", qualifier), "PROJECT",
                                  levers.cpu_projection ? "vec4(position, 0.0, 1.0)"
                                                        : "projection * vec4(position, 0.0, 1.0)");
  const std::string fs =
      replaced(replaced(FRAGMENT_SHADER, "COLOUR_QUALIFIER", qualifier), "PREMULTIPLY",
               levers.premultiplied ? "vec4(c.rgb * c.a, c.a)" : "c");
  const GLuint vertex = compileStage(GL_VERTEX_SHADER, vs);
  const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fs);
  program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    return false;
  }
  // With the projection done on the CPU the shader has no use for this uniform, and frame skips
  // setting it.
  projection_location = glGetUniformLocation(program, "projection");

  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vertex_buffer);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
  // The ring's storage is allocated once here; frame only maps ranges of it.
  glBufferData(GL_ARRAY_BUFFER, RING_BYTES, nullptr, GL_STREAM_DRAW);
  const GLsizei stride = vertexBytes(levers);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8));
  glEnableVertexAttribArray(2);
  if (levers.byte_colour) {
    // Normalised, so bytes 0 to 255 reach the shader as 0.0 to 1.0 and its vec4 input serves both
    // colour formats.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(16));
  } else {
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
  }
  if (levers.indexed) {
    std::vector<unsigned short> indices(static_cast<size_t>(levers.quads_per_draw) * 6);
    for (size_t q = 0; q < indices.size() / 6; ++q) {
      for (int k = 0; k < 6; ++k) {
        // Quad 2 gets 8, 9, 10, 8, 11, 9. A draw never exceeds FILL_QUADS quads, whose highest
        // index is 8191 * 4 + 3 = 32767, so the indices in use fit 16 bits.
        indices[q * 6 + k] = static_cast<unsigned short>(q * 4 + QUAD_INDICES[k]);
      }
    }
    glGenBuffers(1, &index_buffer);
    // This binding is stored in the vertex array, so it has to be made while vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return glGetError() == GL_NO_ERROR;
}

void RawQuads::prepare(unsigned int texture_name, int count, float area_width, float area_height,
                       float quad_size) {
  texture = texture_name;
  width = area_width;
  height = area_height;
  size = quad_size;
  movers = makeMovers(count, width, height, size);
  ring_offset = 0;
}

// The emitter must outlive its use here, until another pointer or null replaces it.
void RawQuads::useParticles(KIVO::ParticleEmitter* emitter) {
  particles = emitter;
}

// Returns the address just past the quad's last vertex, where the next quad goes. The scale (sx,
// sy) and offset (tx, ty) take pixels to clip space, or leave them unchanged when the shader
// projects.
unsigned char* RawQuads::writeQuad(int i, unsigned char* out, float sx, float sy, float tx,
                                   float ty) {
  float left, top, side;
  uint32_t rgba = 0xffffffffu;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (particles != nullptr) {
    const KIVO::Particle& p = particles->particle(i);
    const float life = p.age / p.lifetime;
    side = particles->sizeAt(life);
    const Point2D at = particles->worldPosition(p);
    // On whole pixels, as the engine (and its sprites) place them.
    left = std::floor(at.x - side * 0.5f + 0.5f);
    // With a centre at 10.3 and a side of 5, the edge at 7.8 becomes floor(8.3) = 8. The side is
    // not rounded here.
    top = std::floor(at.y - side * 0.5f + 0.5f);
    const KIVO::Colour c = particles->colourAt(life);
    colour[0] = c.r;
    colour[1] = c.g;
    colour[2] = c.b;
    colour[3] = particles->opacityAt(life);
    rgba = 0;
    for (int k = 0; k < 4; ++k) {
      // Clamping keeps a channel from spilling into its neighbour, and adding 0.5 rounds: 0.5
      // gives 128. Red goes in the lowest byte, so on a little-endian machine memory holds red,
      // green, blue, alpha, as the attribute reads them.
      rgba |= static_cast<uint32_t>(std::clamp(colour[k], 0.0f, 1.0f) * 255.0f + 0.5f) << (8 * k);
    }
  } else {
    const Mover& m = movers[static_cast<size_t>(i)];
    left = m.x;
    top = m.y;
    side = size;
  }
  const float x0 = left * sx + tx;
  const float y0 = top * sy + ty;
  const float x1 = (left + side) * sx + tx;
  const float y1 = (top + side) * sy + ty;
  const float(*corners)[2] = levers.indexed ? INDEXED_CORNERS : CORNERS;
  for (int k = 0; k < verticesPerQuad(levers); ++k) {
    const float u = corners[k][0];
    const float v = corners[k][1];
    float* f = reinterpret_cast<float*>(out);
    // A corner's UV also selects its edges: u of 1 means right and v of 1 means bottom, so UV (0,
    // 0) sits at the top left.
    f[0] = u != 0.0f ? x1 : x0;
    f[1] = v != 0.0f ? y1 : y0;
    f[2] = u;
    f[3] = v;
    if (levers.byte_colour) {
      std::memcpy(out + 16, &rgba, 4);
      out += 20;
    } else {
      std::memcpy(f + 4, colour, sizeof(colour));
      out += 32;
    }
  }
  return out;
}

void RawQuads::draw(int first_quad, int quads) {
  if (levers.indexed) {
    // The index buffer covers only quads_per_draw quads and is read from its start each time; the
    // base vertex moves those indices to the wanted place in the ring.
    glDrawElementsBaseVertex(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr, first_quad * 4);
  } else {
    glDrawArrays(GL_TRIANGLES, first_quad * 6, quads * 6);
  }
}

FrameSample RawQuads::frame(GLFWwindow* window, bool measured, unsigned long long* hash) {
  FrameSample sample;
  const double frame_start = wallSeconds();
  if (collectingWholeFrames()) {
    collect(measured);
  }
  if (particles != nullptr) {
    // A fixed step, so the particles advance by the same amount however long the frame took.
    particles->update(1.0 / 60.0);
  } else {
    step(movers, width, height, size);
  }
  const int count = particles != nullptr ? particles->count() : static_cast<int>(movers.size());
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  if (levers.premultiplied) {
    // The shader has already multiplied the colour by its alpha, so the source factor is one. The
    // blended colour matches the other mode, but the alpha written differs: a instead of a * a.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }

  collect(measured);
  const double cpu_start = threadCpuSeconds();
  const double wall_start = wallSeconds();
  glUseProgram(program);
  if (!levers.cpu_projection) {
    const float projection[16] = {2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, -1, 0,
                                  -1,           1, 0, 1};
    glUniformMatrix4fv(projection_location, 1, GL_FALSE, projection);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(vao);
  // The vertex array does not hold this binding, and the map and unmap calls below need it.
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
  // The same mapping as the matrix above: in an area 800 wide and 600 high, x = 400 becomes 0, y =
  // 0 becomes 1 and y = 600 becomes -1.
  const float sx = levers.cpu_projection ? 2.0f / width : 1.0f;
  const float sy = levers.cpu_projection ? -2.0f / height : 1.0f;
  const float tx = levers.cpu_projection ? -1.0f : 0.0f;
  const float ty = levers.cpu_projection ? 1.0f : 0.0f;
  const int per_quad = verticesPerQuad(levers);
  const long quad_bytes = static_cast<long>(per_quad) * vertexBytes(levers);
  for (int first = 0; first < count; first += FILL_QUADS) {
    const int n = std::min(FILL_QUADS, count - first);
    const long bytes = n * quad_bytes;
    GLbitfield access = GL_MAP_WRITE_BIT;
    // Without the unsynchronised lever, or when the fill would run past the end, writing restarts
    // at 0 and the whole old store is discarded. Otherwise the fill goes after the earlier ones,
    // so the map need not wait for the draws that read them.
    if (!levers.unsynchronised || ring_offset + bytes > RING_BYTES) {
      ring_offset = 0;
      access |= GL_MAP_INVALIDATE_BUFFER_BIT;
    } else {
      access |= GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
    }
    auto* out =
        static_cast<unsigned char*>(glMapBufferRange(GL_ARRAY_BUFFER, ring_offset, bytes, access));
    // A failed map ends drawing for this frame; sample.draws then counts only the draws already
    // issued.
    if (out == nullptr) {
      break;
    }
    for (int i = 0; i < n; ++i) {
      out = writeQuad(first + i, out, sx, sy, tx, ty);
    }
    glUnmapBuffer(GL_ARRAY_BUFFER);
    // ring_offset is kept a multiple of quad_bytes, so this division is exact. With 120-byte
    // quads, the fill after a full one starts at 983040 / 120 = quad 8192.
    const int base = static_cast<int>(ring_offset / quad_bytes);
    // With 8 quads per draw, a fill of 20 is drawn as 8, 8 and 4.
    for (int done = 0; done < n; done += levers.quads_per_draw) {
      draw(base + done, std::min(levers.quads_per_draw, n - done));
      ++sample.draws;
    }
    ring_offset += bytes;
    // The next fill starts on a whole quad of the ring.
    ring_offset = (ring_offset + quad_bytes - 1) / quad_bytes * quad_bytes;
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  sample.submit_cpu_s = threadCpuSeconds() - cpu_start;
  sample.submit_wall_s = wallSeconds() - wall_start;
  if (!collectingWholeFrames()) {
    collect(false);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  // Puts back the ordinary alpha blending that the premultiplied mode replaced.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Reading the pixels back waits for the GPU, so asking for a hash lengthens frame_ms but not the
  // submit times, which are already taken.
  if (hash != nullptr) {
    *hash = frameHash(static_cast<int>(width), static_cast<int>(height));
  }

  glfwSwapBuffers(window);
  glfwPollEvents();
  collect(false);
  sample.frame_ms = (wallSeconds() - frame_start) * 1e3;
  return sample;
}

unsigned long long frameHash(int w, int h) {
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
  // Rows are stored without padding, which the exact w * h * 4 size relies on. The setting stays
  // in force after the call.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  unsigned long long value = 1469598103934665603ull;
  for (const unsigned char byte : pixels) {
    // The product wraps modulo 2 to the 64th, and each step depends on the last, so the order of
    // the bytes matters as well as their values.
    value = (value ^ byte) * 1099511628211ull;
  }
  return value;
}

} // namespace kivo_bench
