/*
 * Supplies what the OpenGL tests share: pictures built in memory and saved as PNG files in a
 * temporary data folder, a fixture that opens a real renderer on that folder, and frames read back
 * for comparison. It can also stand between the renderer and OpenGL by swapping GLEW's function
 * pointers, either to record instanced draws or to spoil a chosen shader source. Those hooks keep
 * their state in globals, so one recorder and one breaker can be active at a time, created after
 * GLEW has loaded its pointers.
 */
#include "GLTestHarness.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <utility>

#include <GL/glew.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace kivotest {

// Repeats the first `channels` values of the colour for each pixel. With two channels, {200, 128,
// 0, 0} becomes the bytes 200, 128, 200, 128, meaning grey 200 with alpha 128. At most four
// channels are possible, the size of an Rgba.
Picture Picture::filled(int width, int height, Rgba colour, int channels) {
  Picture p;
  p.width = width;
  p.height = height;
  p.channels = channels;
  p.bytes.resize(static_cast<size_t>(width * height * channels));
  for (size_t i = 0; i < p.bytes.size(); ++i) {
    p.bytes[i] = colour[i % static_cast<size_t>(channels)];
  }
  return p;
}

// Column x belongs to band x / band_width, so with bands of 16 column 37 takes the third colour.
// Four bytes are written per pixel, which the picture's default channel count has to match.
Picture Picture::bands(int band_width, int height, const std::vector<Rgba>& colours) {
  Picture p;
  p.width = band_width * static_cast<int>(colours.size());
  p.height = height;
  p.bytes.resize(static_cast<size_t>(p.width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const Rgba& c = colours[static_cast<size_t>(x / band_width)];
      std::copy(c.begin(), c.end(), p.bytes.begin() + (y * p.width + x) * 4);
    }
  }
  return p;
}

Picture Picture::quadrants(int width, int height, Rgba tl, Rgba tr, Rgba bl, Rgba br) {
  Picture p;
  p.width = width;
  p.height = height;
  p.bytes.resize(static_cast<size_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // With an odd size the right and bottom parts get the extra pixel: of 5 columns, 0 and 1 are
      // left and 2 to 4 are right.
      const bool right = x >= width / 2;
      const bool bottom = y >= height / 2;
      const Rgba& c = bottom ? (right ? br : bl) : (right ? tr : tl);
      std::copy(c.begin(), c.end(), p.bytes.begin() + (y * width + x) * 4);
    }
  }
  return p;
}

std::string Picture::png() const {
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        // Appends, so the result is right however many pieces the encoder hands over.
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
      },
      &out, width, height, channels, bytes.data(), width * channels);
  return out;
}

Frame Frame::grab() {
  Frame f;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  f.width = viewport[2];
  f.height = viewport[3];
  f.rgba.resize(static_cast<size_t>(f.width * f.height * 4));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // A buffer swap leaves the back buffer undefined, so the frame has to be grabbed before it is
  // presented.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
  return f;
}

Rgba Frame::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) {
    ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the frame";
    return Rgba{0, 0, 0, 0};
  }
  // glReadPixels delivers the bottom row first, while tests count y from the top. In a frame 100
  // high, y = 0 therefore reads stored row 99.
  const size_t i = static_cast<size_t>(((height - 1 - y) * width + x) * 4);
  return Rgba{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Compares red, green and blue only, so the alpha written in an expected colour has no effect. The
// tolerance is inclusive: 98 and 100 match at 2.
bool near(Rgba a, Rgba b, int tolerance) {
  for (size_t i = 0; i < 3; ++i) {
    if (std::abs(int(a[i]) - int(b[i])) > tolerance) {
      return false;
    }
  }
  return true;
}

std::string str(Rgba c) {
  std::ostringstream out;
  out << "(" << int(c[0]) << ", " << int(c[1]) << ", " << int(c[2]) << ")";
  return out.str();
}

// The join comes before the capture is read, so everything the call printed is in the result.
// googletest allows one stdout capture at a time, so the call must not start its own.
std::string logOnWorker(const std::function<void()>& call) {
  testing::internal::CaptureStdout();
  std::thread worker(call);
  worker.join();
  return testing::internal::GetCapturedStdout();
}

Frame::Box Frame::litBox(Rgba background, int tolerance) const {
  Box box;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (near(at(x, y), background, tolerance)) {
        continue;
      }
      // The first lit pixel seeds the box and later ones stretch it. All four edges are inclusive,
      // and a frame with nothing lit returns the box still empty.
      if (box.empty()) {
        box = Box{x, y, x, y};
      }
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

int Frame::countColour(Rgba colour, int tolerance) const {
  int count = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      count += near(at(x, y), colour, tolerance) ? 1 : 0;
    }
  }
  return count;
}

// A failed assertion here skips the test body, but TearDown still runs and copes with a renderer
// that was never made.
void GLRenderTest::SetUp() {
  data = std::make_unique<kivotest::TempDataFolder>();
  ASSERT_TRUE(data->mount()) << "cannot mount a temporary data folder";
  renderer = std::make_unique<KIVO::GLRenderer>();
  ASSERT_TRUE(renderer->init(WIDTH, HEIGHT, KIVO::Renderer::WINDOWED))
      << "no OpenGL 4.1 window nor headless context (is DISPLAY set? source scripts/test-env.sh)";
  renderer->setClearColour(KIVO::Colour(0.0f, 0.0f, 0.0f));
}

void GLRenderTest::TearDown() {
  // Reverse order of SetUp: the renderer goes while its data folder is still there.
  renderer.reset();
  data.reset();
}

std::string GLRenderTest::addPicture(const std::string& name, const Picture& picture) {
  EXPECT_TRUE(data->writeFile(name, picture.png()));
  return "/data/" + name;
}

std::unique_ptr<KIVO::Sprite> GLRenderTest::spriteOf(const std::string& name,
                                                     const Picture& picture) {
  auto sprite = renderer->createUniqueSprite();
  // googletest's ASSERT macros need a void function, so a failed load is recorded here and the
  // sprite is returned all the same.
  EXPECT_TRUE(sprite->loadTexture(addPicture(name, picture)));
  return sprite;
}

// Draws one sprite outside the visible area and flushes it, so the sprite program is already in
// use and the draw count is zero when the test's own sprites arrive. The caller ends the frame
// with postRender.
void GLRenderTest::beginFrameWithSpriteProgram() {
  renderer->preRender();
  auto warm_up = spriteOf("warm-up.png", Picture::filled(1, 1, BLACK));
  warm_up->xPos(-10.0f); // off screen
  renderer->renderSprite(*warm_up);
  renderer->getBatch().flush();
  renderer->getBatch().resetDrawCount();
}

namespace {
DrawRecorder* active_recorder = nullptr;
PFNGLDRAWARRAYSINSTANCEDPROC real_draw = nullptr;
PFNGLDRAWARRAYSINSTANCEDBASEINSTANCEPROC real_draw_from = nullptr;

// Queries the bound texture and program just before the real draw, while they are the ones it will
// use. Entry i of draws and entry i of programs describe the same call.
void record(GLsizei instances) {
  GLint texture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  active_recorder->draws.push_back({instances, static_cast<unsigned int>(texture)});
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  active_recorder->programs.push_back(static_cast<unsigned int>(program));
}

void GLAPIENTRY recordDraw(GLenum mode, GLint first, GLsizei count, GLsizei instances) {
  record(instances);
  real_draw(mode, first, count, instances);
}

// The same draw starting at instance `base`, where the context has it.
void GLAPIENTRY recordDrawFrom(GLenum mode, GLint first, GLsizei count, GLsizei instances,
                               GLuint base) {
  record(instances);
  real_draw_from(mode, first, count, instances, base);
}
} // namespace

// Saves the real pointers before replacing them. A second recorder made while this one lives would
// save the hook as the real function, which would then call itself.
DrawRecorder::DrawRecorder() {
  real_draw = __glewDrawArraysInstanced;
  real_draw_from = __glewDrawArraysInstancedBaseInstance;
  active_recorder = this;
  __glewDrawArraysInstanced = recordDraw;
  // Without base instance support the pointer is null and stays null, so code that tests it still
  // sees that the call is unavailable.
  if (real_draw_from != nullptr) {
    __glewDrawArraysInstancedBaseInstance = recordDrawFrom;
  }
}

DrawRecorder::~DrawRecorder() {
  __glewDrawArraysInstanced = real_draw;
  __glewDrawArraysInstancedBaseInstance = real_draw_from;
  active_recorder = nullptr;
}

namespace {
BrokenShaderStage* active_breaker = nullptr;
std::string breaker_marker;
PFNGLSHADERSOURCEPROC real_shader_source = nullptr;
const GLchar* const NOT_GLSL = "#version 410 core\nvoid main() { this is not glsl }\n";

void GLAPIENTRY breakMarkedSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                                  const GLint* lengths) {
  // Joins the pieces as glShaderSource reads them: a null length array or a negative length means
  // the piece ends at its null character. A marker split across two pieces is thus still found.
  std::string source;
  for (GLsizei i = 0; i < count; ++i) {
    if (lengths != nullptr && lengths[i] >= 0) {
      source.append(strings[i], static_cast<size_t>(lengths[i]));
    } else {
      source.append(strings[i]);
    }
  }
  if (source.find(breaker_marker) != std::string::npos) {
    // Counts the replacements, so a marker that matched no source can be told from one that did.
    ++active_breaker->replaced;
    real_shader_source(shader, 1, &NOT_GLSL, nullptr);
    return;
  }
  real_shader_source(shader, count, strings, lengths);
}
} // namespace

BrokenShaderStage::BrokenShaderStage(std::string marker) {
  breaker_marker = std::move(marker);
  real_shader_source = __glewShaderSource;
  active_breaker = this;
  __glewShaderSource = breakMarkedSource;
}

BrokenShaderStage::~BrokenShaderStage() {
  __glewShaderSource = real_shader_source;
  active_breaker = nullptr;
}

} // namespace kivotest
