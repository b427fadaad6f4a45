#include "Engine/OpenGL/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "Engine/Camera2D.h"
#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/GLContextCheck.h"
#include "Engine/OpenGL/GLInput.h"
#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLSpriteRenderer.h"
#include "Engine/OpenGL/GLTextRenderer.h"
#include "Engine/OpenGL/GLTextureCache.h"
#include "Engine/OpenGL/GLVersionProbe.h"
#include "Engine/OpenGL/StartupReport.h"
#include "Engine/ScreenshotWriter.h"

namespace KIVO {

namespace {
constexpr GLuint PROJECTION_BINDING = 0; // uniform-buffer binding point
constexpr int WINDOWED_POSITION = 50;    // pixels from the desktop's corner
constexpr float DEBUG_TEXT_Y = 50.0f;
constexpr float DEBUG_TEXT_DEPTH = 50.0f;

void reportGlfwError(int code, const char* description) {
  DebugPrinter() << "KIVO RENDERER error: GLFW: error " << code << ": "
                 << (description != nullptr ? description : "") << std::endl;
}

const char* sortModeLabel(SpriteSortMode mode) {
  switch (mode) {
  case IMMEDIATE:
    return "IMMEDIATE \n";
  case DEFERRED:
    return "DEFERRED \n";
  case TEXTURE:
    return "TEXTURE SORT \n";
  case BACK_TO_FRONT:
    return "BACK TO FRONT \n";
  case FRONT_TO_BACK:
    return "FRONT TO BACK \n";
  }
  return "";
}
} // namespace

std::vector<GLRenderer*> GLRenderer::sized_renderers;

void GLRenderer::windowSizeCallback(GLFWwindow* window, int, int) {
  for (GLRenderer* renderer : sized_renderers) {
    if (renderer->window == window) {
      renderer->fitGameArea();
    }
  }
}

GLRenderer::GLRenderer() : Renderer(GLEW), batch(active_texture, active_shader) {}

GLRenderer::~GLRenderer() {
  // GL objects go while the context still exists; the window system goes last.
  sized_renderers.erase(std::remove(sized_renderers.begin(), sized_renderers.end(), this),
                        sized_renderers.end());
  if (window != nullptr) {
    makeContextCurrent(window);
    GLTextureCache::getInstance().reset();
    batch.sprite_renderer = nullptr;
    batch.text_renderer = nullptr;
    text_renderer.reset();
    sprite_renderer.reset();
    shader_list.clear();
    if (projection_ubo != ~0u) {
      KIVO_GL(glDeleteBuffers(1, &projection_ubo));
    }
    glfwDestroyWindow(window);
    forgetCurrentContext();
    window = nullptr;
  }
  if (glfw_started) {
    glfwTerminate();
  }
}

bool GLRenderer::init(int width, int height, WindowMode mode) {
  const ScopedStartupReport report(verbose_startup);
  target_width = static_cast<unsigned int>(std::max(width, 1));
  target_height = static_cast<unsigned int>(std::max(height, 1));

  glfwSetErrorCallback(reportGlfwError);
  glfw_started = glfwInit() == GLFW_TRUE;
  if (!glfw_started) {
    DebugPrinter() << "KIVO RENDERER error: init: cannot start the window system (no display?)"
                   << std::endl;
    return false;
  }
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, REQUIRED_GL_MAJOR);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, REQUIRED_GL_MINOR);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_RESIZABLE, window_resizable ? GLFW_TRUE : GLFW_FALSE);
  hintColourOnlyFramebuffer();

  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* video_mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
  if (video_mode == nullptr) {
    DebugPrinter() << "KIVO RENDERER error: init: no monitor to open the game window on"
                   << std::endl;
    return false;
  }
  desktop_res[0] = static_cast<unsigned int>(video_mode->width);
  desktop_res[1] = static_cast<unsigned int>(video_mode->height);
  desktop_refresh = static_cast<unsigned int>(video_mode->refreshRate);

  int window_width = static_cast<int>(target_width);
  int window_height = static_cast<int>(target_height);
  GLFWmonitor* full_screen_on = nullptr;
  if (mode == FULLSCREEN) {
    full_screen_on = monitor;
  } else if (mode == BORDERLESS) {
    full_screen_on = monitor;
    window_width = static_cast<int>(desktop_res[0]);
    window_height = static_cast<int>(desktop_res[1]);
  }
  // While the window is made, GLFW's complaint is kept (GLFW holds the last
  // one per thread) for the one line that explains the failure instead of
  // being printed on its own.
  glfwGetError(nullptr);
  glfwSetErrorCallback(nullptr);
  window = glfwCreateWindow(window_width, window_height, "KIVO", full_screen_on, nullptr);
  if (window == nullptr) {
    const char* description = nullptr;
    glfwGetError(&description);
    const std::string glfw_error = description != nullptr ? description : "";
    reportWindowFailure(glfw_error);
    glfwSetErrorCallback(reportGlfwError);
    return false;
  }
  glfwSetErrorCallback(reportGlfwError);
  makeContextCurrent(window);

  glewExperimental = GL_TRUE;
  if (glewInit() != GLEW_OK) {
    throw std::runtime_error("glewInit failed");
  }
  // GLEW's start-up may leave an error behind; it belongs to no engine call.
  while (glGetError() != GL_NO_ERROR) {
  }
  // The window system may not grant the size asked for, and may change it
  // later: the game area follows the window whatever its size.
  fitGameArea();
  sized_renderers.push_back(this);
  glfwSetWindowSizeCallback(window, windowSizeCallback);
  glfwSetFramebufferSizeCallback(window, windowSizeCallback);
  window_mode = mode;

  createProjection();

  // Both are built even when the first fails, so every broken program's
  // compile or link log is printed.
  text_renderer = std::make_unique<GLTextRenderer>(active_texture, active_shader);
  const bool text_ready = text_renderer->init();
  if (!text_ready) {
    DebugPrinter() << "KIVO RENDERER error: init: the text shader program did not build"
                   << std::endl;
  }
  sprite_renderer = std::make_unique<GLSpriteRenderer>(active_texture, active_shader, shader_list);
  const bool sprites_ready = sprite_renderer->init();
  if (!sprites_ready) {
    DebugPrinter() << "KIVO RENDERER error: init: the sprite shader program did not build"
                   << std::endl;
  }
  batch.sprite_renderer = sprite_renderer.get();
  batch.text_renderer = text_renderer.get();

  setSwapInterval(0);
  KIVO_GL(glClearColor(cls.r, cls.g, cls.b, 1.0f));
  return text_ready && sprites_ready;
}

void GLRenderer::setSwapInterval(int frames) {
  if (window != nullptr) {
    makeContextCurrent(window);
    glfwSwapInterval(frames);
    swap_interval = frames;
  }
}

void GLRenderer::createProjection() {
  projection_matrix = glm::ortho(0.0f, static_cast<float>(target_width),
                                 static_cast<float>(target_height), 0.0f, -1.0f, 1.0f);
  shader_data.projection = projection_matrix;
  KIVO_GL(glGenBuffers(1, &projection_ubo));
  KIVO_GL(glBindBuffer(GL_UNIFORM_BUFFER, projection_ubo));
  KIVO_GL(glBufferData(GL_UNIFORM_BUFFER, sizeof(ShaderData), &shader_data, GL_STATIC_DRAW));
  KIVO_GL(glBindBufferBase(GL_UNIFORM_BUFFER, PROJECTION_BINDING, projection_ubo));
  KIVO_GL(glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(glm::mat4),
                          glm::value_ptr(shader_data.projection)));
  KIVO_GL(glBindBuffer(GL_UNIFORM_BUFFER, 0));
  updateShapeReach();
}

void GLRenderer::updateShapeReach() {
  // The world rectangle the projection maps onto -1..1, from its 2-D part:
  // ndc = A p + t.
  const glm::mat4& p = shader_data.projection;
  const double a = p[0][0], b = p[1][0], c = p[0][1], d = p[1][1];
  const double tx = p[3][0], ty = p[3][1];
  const double det = a * d - b * c;
  if (!std::isfinite(det) || det == 0.0 || !std::isfinite(tx) || !std::isfinite(ty)) {
    batch.shapeReach(0.0, 0.0, 0.0, 0.0); // no region: as far as is safe
    return;
  }
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  for (const double nx : {-1.0, 1.0}) {
    for (const double ny : {-1.0, 1.0}) {
      const double x = (d * (nx - tx) - b * (ny - ty)) / det;
      const double y = (a * (ny - ty) - c * (nx - tx)) / det;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // A view's size to each side: clipped edges that far out are far off screen.
  const double w = right - left;
  const double h = bottom - top;
  batch.shapeReach(left - w, top - h, right + w, bottom + h);
}

void GLRenderer::fitGameArea() {
  if (window == nullptr) {
    return;
  }
  int window_w = 0;
  int window_h = 0;
  int framebuffer_w = 0;
  int framebuffer_h = 0;
  glfwGetWindowSize(window, &window_w, &window_h);
  glfwGetFramebufferSize(window, &framebuffer_w, &framebuffer_h);
  // A minimised window has no size: the area stays as it was until it returns.
  fitGameArea(window_w, window_h, framebuffer_w, framebuffer_h);
}

bool GLRenderer::fitGameArea(int window_w, int window_h, int framebuffer_w, int framebuffer_h) {
  if (!game_area.fit(static_cast<int>(target_width), static_cast<int>(target_height), window_w,
                     window_h, framebuffer_w, framebuffer_h, scale_mode)) {
    return false;
  }
  // While a render target is open its viewport stays; ending it sets this one.
  if (window != nullptr && drawing_target == nullptr) {
    KIVO_GL(glViewport(game_area.x, game_area.y, game_area.width, game_area.height));
  }
  return true;
}

// Before init there is no window and no context anywhere: the settings are
// only stored then, for init to use, on whichever thread.
void GLRenderer::resizable(bool on) {
  if (window != nullptr && !onGraphicsThread("resizable")) {
    return;
  }
  Renderer::resizable(on);
  if (window != nullptr) {
    glfwSetWindowAttrib(window, GLFW_RESIZABLE, on ? GLFW_TRUE : GLFW_FALSE);
  }
}

void GLRenderer::scaleMode(ScaleMode mode) {
  // Elsewhere the viewport call would be lost while the clip changed.
  if (window != nullptr && !onGraphicsThread("scaleMode")) {
    return;
  }
  Renderer::scaleMode(mode);
  fitGameArea(game_area.window_width, game_area.window_height, game_area.framebuffer_width,
              game_area.framebuffer_height);
}

void GLRenderer::clearBars() {
  if (!game_area.hasBars()) {
    KIVO_GL(glDisable(GL_SCISSOR_TEST));
    return;
  }
  KIVO_GL(glDisable(GL_SCISSOR_TEST));
  KIVO_GL(glClearColor(0.0f, 0.0f, 0.0f, 1.0f));
  KIVO_GL(glClear(GL_COLOR_BUFFER_BIT));
  KIVO_GL(glClearColor(cls.r, cls.g, cls.b, 1.0f));
  // The frame's own clear and every draw stay inside the game area.
  KIVO_GL(glScissor(game_area.x, game_area.y, game_area.width, game_area.height));
  KIVO_GL(glEnable(GL_SCISSOR_TEST));
}

bool GLRenderer::exit() {
  return window == nullptr || glfwWindowShouldClose(window) != 0;
}

void GLRenderer::preRender() {
  if (!onGraphicsThread("preRender")) {
    return;
  }
  clearBars();
  KIVO_GL(glClear(GL_COLOR_BUFFER_BIT));
  batch.begin();
}

void GLRenderer::postRender() {
  if (!onGraphicsThread("postRender")) {
    return;
  }
  if (drawing_target != nullptr) {
    DebugPrinter() << "KIVO RENDERER warning: postRender: render target "
                   << printable(drawing_target_name)
                   << " was left open at the end of the frame; ended" << std::endl;
    endRenderTarget();
  }
  // A camera lasts for the frame it was begun in.
  if (camera_on) {
    batch.flush();
    camera_on = false;
    applyProjection();
  }
  batch.end();
}

void GLRenderer::swapBuffers() {
  // Window events are polled on the thread that made the window, too.
  if (!onGraphicsThread("swapBuffers")) {
    return;
  }
  if (window != nullptr) {
    glfwSwapBuffers(window);
  }
  glfwPollEvents();
}

void GLRenderer::renderText(std::string str, int x, int y, float scale, const Colour& rgb,
                            float z_order) {
  renderText(std::move(str), x, y, scale, rgb, z_order, 1.0f);
}

namespace {
// renderSprite when this thread did not make the context current itself:
// out of line, so that the common case is a test and a jump.
[[gnu::cold, gnu::noinline]] void renderSpriteAsked(GLSpriteBatch& batch, const Sprite& sprite,
                                                    float z_order) {
  if (onGraphicsThreadAsked("renderSprite")) {
    batch.renderSprite(sprite, z_order);
  }
}
} // namespace

void GLRenderer::renderSprite(const Sprite& sprite, float z_order) {
  if (made_context_current) {
    batch.renderSprite(sprite, z_order);
  } else {
    renderSpriteAsked(batch, sprite, z_order);
  }
}

void GLRenderer::textureFilter(TextureFilter filter) {
  if (!onGraphicsThread("textureFilter")) {
    return;
  }
  GLTextureCache::getInstance().filter(filter);
}

TextureFilter GLRenderer::textureFilter() const {
  return GLTextureCache::getInstance().filter();
}

void GLRenderer::setSpriteMode(SpriteSortMode mode) {
  if (!onGraphicsThread("setSpriteMode")) {
    return;
  }
  batch.setSpriteMode(mode);
}

void GLRenderer::setClearColour(Colour rgb) {
  if (!onGraphicsThread("setClearColour")) {
    return;
  }
  cls = rgb;
  KIVO_GL(glClearColor(rgb.r, rgb.g, rgb.b, 1.0f));
}

void GLRenderer::setDefaultTextColour(const Colour& rgb) {
  default_text_colour = rgb;
}

void GLRenderer::setWindowTitle(const char* title) {
  if (!onGraphicsThread("setWindowTitle")) {
    return;
  }
  if (window != nullptr && title != nullptr) {
    glfwSetWindowTitle(window, title);
  }
}

int GLRenderer::loadFont(const char* font, int pt) {
  const ScopedStartupReport report(verbose_startup);
  return text_renderer ? text_renderer->loadFont(font, pt) : -1;
}

int GLRenderer::loadFontFromMem(const char* name, const unsigned char* data, unsigned int size,
                                int pt) {
  const ScopedStartupReport report(verbose_startup);
  return text_renderer ? text_renderer->loadFontFromMem(name, data, size, pt) : -1;
}

void GLRenderer::setFont(int id) {
  if (text_renderer) {
    text_renderer->setFont(id);
  }
}

const Font& GLRenderer::getActiveFont() const {
  static const Font none;
  return text_renderer ? static_cast<const Font&>(text_renderer->getActiveFont()) : none;
}

std::unique_ptr<Sprite> GLRenderer::createUniqueSprite() {
  return std::make_unique<GLSprite>();
}

Sprite* GLRenderer::createRawSprite() {
  return new GLSprite();
}

std::unique_ptr<Input> GLRenderer::inputPtr() {
  // The input gets the window and the cursor mapping, not the renderer.
  auto input = std::make_unique<GLInput>(window, game_area);
  if (!input->init(this)) {
    return nullptr;
  }
  return input;
}

int GLRenderer::initPixelShader(std::string shader_source) {
  if (shader_source.empty() || !sprite_renderer || !onGraphicsThread("initPixelShader")) {
    return -1;
  }
  const ScopedStartupReport report(verbose_startup);
  SHADER_LIB::GLShader* shader = sprite_renderer->initShader(shader_source);
  return shader != nullptr ? shader->getShaderID() : -1;
}

SHADER_LIB::Shader* GLRenderer::findShader(int shader_handle) {
  if (shader_handle < 0) {
    return nullptr;
  }
  return shader_list.find(static_cast<unsigned int>(shader_handle));
}

void GLRenderer::setActiveShader(SHADER_LIB::Shader* shader) {
  auto* program = dynamic_cast<SHADER_LIB::GLShader*>(shader);
  if (program == nullptr || !sprite_renderer || !onGraphicsThread("setActiveShader")) {
    return;
  }
  const auto id = static_cast<unsigned int>(program->getShaderID());
  if (id != sprite_renderer->getRequested_shader()) {
    // Sprites already queued keep the shader they were requested with.
    batch.flush();
    sprite_renderer->setRequestedShader(id);
  }
}

void GLRenderer::setWindowedMode(WindowMode mode_request) {
  if (mode_request == window_mode || window == nullptr || !onGraphicsThread("setWindowedMode")) {
    return;
  }
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* video_mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
  if (mode_request == FULLSCREEN && video_mode != nullptr) {
    glfwSetWindowMonitor(window, monitor, 0, 0, static_cast<int>(target_width),
                         static_cast<int>(target_height), video_mode->refreshRate);
  } else if (mode_request == BORDERLESS && monitor != nullptr) {
    glfwSetWindowMonitor(window, monitor, 0, 0, static_cast<int>(desktop_res[0]),
                         static_cast<int>(desktop_res[1]), static_cast<int>(desktop_refresh));
  } else if (mode_request == WINDOWED) {
    glfwSetWindowMonitor(window, nullptr, WINDOWED_POSITION, WINDOWED_POSITION,
                         static_cast<int>(target_width), static_cast<int>(target_height),
                         GLFW_DONT_CARE);
  } else {
    return;
  }
  window_mode = mode_request;
  // The size callbacks follow up when the window system settles on another size.
  fitGameArea();
}

TextSize GLRenderer::measureText(const std::string& str, float scale) const {
  if (!text_renderer) {
    DebugPrinter()
        << "KIVO TEXT error: measureText: no font is loaded before init; measured as 0 x 0"
        << std::endl;
    return {};
  }
  return text_renderer->measureText(str, scale);
}

TextSize GLRenderer::measureText(const std::string& str, float scale, int font_id) const {
  if (!text_renderer) {
    DebugPrinter()
        << "KIVO TEXT error: measureText: no font is loaded before init; measured as 0 x 0"
        << std::endl;
    return {};
  }
  return text_renderer->measureText(str, scale, font_id);
}

void GLRenderer::renderText(std::string str, int x, int y, float scale, const Colour& rgb,
                            float z_order, float opacity) {
  // Queued off the graphics thread, the text would race the frame's flush.
  if (!onGraphicsThread("renderText")) {
    return;
  }
  batch.renderString(std::move(str), x, y, scale, rgb, z_order, opacity);
}

void GLRenderer::renderDebug() {
  batch.flush();
  std::string text = sortModeLabel(batch.getSpriteMode());
  setFont(0);
  text += "DRAW COUNT: " + std::to_string(batch.current_draw_count);
  batch.renderString(std::move(text), 0, static_cast<int>(DEBUG_TEXT_Y), 1.0f,
                     Colour(COLOURS::PINK), DEBUG_TEXT_DEPTH);
}

// Reads the frame being drawn: what was drawn since preRender, the batch's
// held requests included. The front buffer cannot stand in for a frame
// already shown: many drivers (the software ones among them) do not keep it
// readable.
bool GLRenderer::saveScreenshot() {
  if (window != nullptr && !onGraphicsThread("saveScreenshot")) {
    return false;
  }
  if (window == nullptr) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: no window" << std::endl;
    return false;
  }
  if (drawing_target != nullptr) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: render target "
                   << printable(drawing_target_name) << " is open" << std::endl;
    return false;
  }
  int width = 0;
  int height = 0;
  glfwGetFramebufferSize(window, &width, &height);
  if (width <= 0 || height <= 0) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: the window shows nothing" << std::endl;
    return false;
  }
  batch.flush();
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<unsigned char> rgba(row * static_cast<size_t>(height));
  GLint read_buffer = GL_BACK;
  GLint pack_alignment = 4;
  KIVO_GL(glGetIntegerv(GL_READ_BUFFER, &read_buffer));
  KIVO_GL(glGetIntegerv(GL_PACK_ALIGNMENT, &pack_alignment));
  while (glGetError() != GL_NO_ERROR) {
  } // older errors belong to other calls
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  const GLenum error = glGetError();
  KIVO_GL(glPixelStorei(GL_PACK_ALIGNMENT, pack_alignment));
  KIVO_GL(glReadBuffer(static_cast<GLenum>(read_buffer)));
  if (error != GL_NO_ERROR) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: reading the frame failed (GL error 0x"
                   << std::hex << error << ")" << std::endl;
    return false;
  }
  // GL's rows run bottom-up and carry alpha; the picture's run top-down without.
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * 3 * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const unsigned char* from = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
    unsigned char* to = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    for (int x = 0; x < width; ++x) {
      to[x * 3] = from[x * 4];
      to[x * 3 + 1] = from[x * 4 + 1];
      to[x * 3 + 2] = from[x * 4 + 2];
    }
  }
  return writeScreenshot(rgb.data(), width, height);
}

void GLRenderer::renderRectangle(float x, float y, float width, float height, const Colour& rgb,
                                 float opacity, float z_order) {
  if (drawingThread("renderRectangle")) {
    batch.renderRectangle(x, y, width, height, rgb, opacity, z_order);
  }
}

void GLRenderer::renderRectangleOutline(float x, float y, float width, float height,
                                        float thickness, const Colour& rgb, float opacity,
                                        float z_order) {
  if (drawingThread("renderRectangleOutline")) {
    batch.renderRectangleOutline(x, y, width, height, thickness, rgb, opacity, z_order);
  }
}

void GLRenderer::renderLine(float x1, float y1, float x2, float y2, float width, const Colour& rgb,
                            float opacity, float z_order) {
  if (drawingThread("renderLine")) {
    batch.renderLine(x1, y1, x2, y2, width, rgb, opacity, z_order);
  }
}

void GLRenderer::renderCircle(float centre_x, float centre_y, float radius, const Colour& rgb,
                              float opacity, float z_order) {
  if (drawingThread("renderCircle")) {
    batch.renderCircle(centre_x, centre_y, radius, rgb, opacity, z_order);
  }
}

bool GLRenderer::createTexture(const std::string& name, const unsigned char* rgba,
                               long long byte_count, int width, int height) {
  if (!onGraphicsThread("createTexture", name)) {
    return false;
  }
  GLTextureCache& cache = GLTextureCache::getInstance();
  // Re-filled in place, the open target would change size under its viewport.
  if (drawing_target != nullptr && cache.find(name) == drawing_target) {
    DebugPrinter() << "KIVO TEXTURES error: createTexture: refused for " << printable(name)
                   << ": it is being drawn into" << std::endl;
    return false;
  }
  return cache.create(name, rgba, byte_count, width, height) != nullptr;
}

bool GLRenderer::updateTexture(const std::string& name, int x, int y, int width, int height,
                               const unsigned char* rgba) {
  return GLTextureCache::getInstance().update(name, x, y, width, height, rgba);
}

void GLRenderer::applyProjection() {
  glm::mat4 surface = projection_matrix;
  if (drawing_target != nullptr) {
    // Bottom row first on the y axis: the target's rows come out top first,
    // as a picture's do, so a sprite shows it the right way up.
    surface = glm::ortho(0.0f, static_cast<float>(drawing_target->getWidth()), 0.0f,
                         static_cast<float>(drawing_target->getHeight()), -1.0f, 1.0f);
  }
  shader_data.projection = camera_on ? surface * camera_view : surface;
  updateShapeReach();
  if (projection_ubo == ~0u) {
    return;
  }
  KIVO_GL(glBindBuffer(GL_UNIFORM_BUFFER, projection_ubo));
  KIVO_GL(glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(glm::mat4),
                          glm::value_ptr(shader_data.projection)));
  KIVO_GL(glBindBuffer(GL_UNIFORM_BUFFER, 0));
}

bool GLRenderer::createRenderTarget(const std::string& name, int width, int height) {
  if (!onGraphicsThread("createRenderTarget", name)) {
    return false;
  }
  GLTextureCache& cache = GLTextureCache::getInstance();
  if (drawing_target != nullptr && cache.find(name) == drawing_target) {
    DebugPrinter() << "KIVO TEXTURES error: createRenderTarget: refused for " << printable(name)
                   << ": it is being drawn into" << std::endl;
    return false;
  }
  GLTexture* target = cache.createTarget(name, width, height);
  if (target == nullptr) {
    return false;
  }
  // A new texture's contents are undefined: start transparent.
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  KIVO_GL(glDisable(GL_SCISSOR_TEST));
  KIVO_GL(glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer));
  KIVO_GL(glClearColor(0.0f, 0.0f, 0.0f, 0.0f));
  KIVO_GL(glClear(GL_COLOR_BUFFER_BIT));
  KIVO_GL(glClearColor(cls.r, cls.g, cls.b, 1.0f));
  KIVO_GL(glBindFramebuffer(GL_FRAMEBUFFER,
                            drawing_target != nullptr ? drawing_target->framebuffer : 0u));
  if (scissor == GL_TRUE) {
    KIVO_GL(glEnable(GL_SCISSOR_TEST));
  }
  return true;
}

bool GLRenderer::beginRenderTarget(const std::string& name, const Colour& clear_colour,
                                   float clear_opacity) {
  if (!onGraphicsThread("beginRenderTarget", name)) {
    return false;
  }
  if (drawing_target != nullptr) {
    DebugPrinter() << "KIVO RENDERER error: beginRenderTarget: refused for " << printable(name)
                   << ": render target " << printable(drawing_target_name)
                   << " is open; end it first" << std::endl;
    return false;
  }
  GLTexture* target = GLTextureCache::getInstance().find(name);
  if (target == nullptr || target->framebuffer == 0) {
    DebugPrinter() << "KIVO RENDERER error: beginRenderTarget: refused for " << printable(name)
                   << ": no such render target" << std::endl;
    return false;
  }
  // What the frame queued so far is drawn where it belongs.
  batch.flush();
  drawing_target = target;
  drawing_target_name = name;
  frame_camera_view = camera_view;
  frame_camera_on = camera_on;
  camera_on = false;
  KIVO_GL(glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer));
  KIVO_GL(glViewport(0, 0, static_cast<GLsizei>(target->getWidth()),
                     static_cast<GLsizei>(target->getHeight())));
  KIVO_GL(glDisable(GL_SCISSOR_TEST));
  const float opacity = std::isfinite(clear_opacity) ? std::clamp(clear_opacity, 0.0f, 1.0f) : 1.0f;
  KIVO_GL(glClearColor(clear_colour.r, clear_colour.g, clear_colour.b, opacity));
  KIVO_GL(glClear(GL_COLOR_BUFFER_BIT));
  KIVO_GL(glClearColor(cls.r, cls.g, cls.b, 1.0f));
  // The target's alpha adds up as coverage, so that what is drawn over a
  // transparent clear stays opaque where it is opaque.
  KIVO_GL(
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
  applyProjection();
  return true;
}

bool GLRenderer::endRenderTarget() {
  if (!onGraphicsThread("endRenderTarget")) {
    return false;
  }
  if (drawing_target == nullptr) {
    DebugPrinter() << "KIVO RENDERER error: endRenderTarget: no render target is open" << std::endl;
    return false;
  }
  batch.flush();
  drawing_target = nullptr;
  drawing_target_name.clear();
  camera_view = frame_camera_view;
  camera_on = frame_camera_on;
  KIVO_GL(glBindFramebuffer(GL_FRAMEBUFFER, 0));
  KIVO_GL(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
  if (window != nullptr) {
    KIVO_GL(glViewport(game_area.x, game_area.y, game_area.width, game_area.height));
    if (game_area.hasBars()) {
      KIVO_GL(glScissor(game_area.x, game_area.y, game_area.width, game_area.height));
      KIVO_GL(glEnable(GL_SCISSOR_TEST));
    }
  }
  applyProjection();
  return true;
}

bool GLRenderer::beginCamera(const Camera2D& camera) {
  if (!onGraphicsThread("beginCamera")) {
    return false;
  }
  batch.flush();
  float m[6];
  camera.viewMatrix(m);
  camera_view = glm::mat4(1.0f);
  camera_view[0][0] = m[0];
  camera_view[0][1] = m[1];
  camera_view[1][0] = m[2];
  camera_view[1][1] = m[3];
  camera_view[3][0] = m[4];
  camera_view[3][1] = m[5];
  camera_on = true;
  applyProjection();
  return true;
}

bool GLRenderer::endCamera() {
  if (!onGraphicsThread("endCamera")) {
    return false;
  }
  if (!camera_on) {
    DebugPrinter() << "KIVO RENDERER error: endCamera: no camera is on" << std::endl;
    return false;
  }
  batch.flush();
  camera_on = false;
  applyProjection();
  return true;
}

} // namespace KIVO
