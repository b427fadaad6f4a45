#include "Engine/OpenGL/GLRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "Engine/OpenGL/GLApi.h"

#include "Engine/DebugOverlay.h"
#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/GLContextCheck.h"
#include "Engine/OpenGL/GLInput.h"
#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLSpriteRenderer.h"
#include "Engine/OpenGL/GLTextRenderer.h"
#include "Engine/OpenGL/GLTextureCache.h"
#include "Engine/OpenGL/Shaders/InstancingShaders.h"
#include "Engine/OpenGL/StartupReport.h"

namespace KIVO {

namespace {
// KIVO_HEADLESS=1 opens every renderer of the process headless.
bool headlessFromEnvironment() {
  const char* value = std::getenv("KIVO_HEADLESS");
  return value != nullptr && std::string(value) == "1";
}
} // namespace

GLRenderer::GLRenderer() : Renderer(GLEW) {}

GLRenderer::~GLRenderer() {
  // GL objects go while the context still exists; the window system goes last.
  if (gl_window.isOpen()) {
    gl_window.makeCurrent();
    GLTextureCache::getInstance().reset();
    batch.useDrawers(nullptr, nullptr);
    batch.useVertexDrawer(nullptr);
    vertex_batch.reset();
    text_renderer.reset();
    sprite_renderer.reset();
    shader_list.clear();
    view.release();
  }
  gl_window.close();
}

bool GLRenderer::init(int width, int height, WindowMode mode) {
  const ScopedStartupReport report(verbose_startup);
  target_width = static_cast<unsigned int>(std::max(width, 1));
  target_height = static_cast<unsigned int>(std::max(height, 1));

  const bool off_screen = window_headless || headlessFromEnvironment();
  if (off_screen
          ? !gl_window.openHeadless(static_cast<int>(target_width), static_cast<int>(target_height))
          : !gl_window.open(static_cast<int>(target_width), static_cast<int>(target_height), mode,
                            window_resizable)) {
    return false;
  }
  window_headless = off_screen;

#ifndef __EMSCRIPTEN__
  glewExperimental = GL_TRUE;
  const GLenum glew = glewInit();
  // A GLEW built for GLX loads every GL entry point, then finds no GLX
  // display under an EGL context and says so; the GL part is what counts.
  const bool glew_loaded =
      glew == GLEW_OK || (off_screen && glew == GLEW_ERROR_NO_GLX_DISPLAY && GLEW_VERSION_4_1);
  if (!glew_loaded) {
    throw std::runtime_error("glewInit failed");
  }
  // GLEW's start-up may leave an error behind; it belongs to no engine call.
  while (glGetError() != GL_NO_ERROR) {
  }
#endif
  view.create(target_width, target_height);
  // The window system may not grant the size asked for, and may change it
  // later: the game area follows the window whatever its size.
  fitGameArea();
  gl_window.onResize([this] { fitGameArea(); });
#ifdef __EMSCRIPTEN__
  window_mode = WINDOWED; // the page, whatever was asked (the window says why)
#else
  window_mode = mode;
#endif

  // Both are built even when the first fails, so every broken program's
  // compile or link log is printed.
  text_renderer = std::make_unique<GLTextRenderer>(bindings);
  const bool text_ready = text_renderer->init();
  textSettingsChanged();
  if (!text_ready) {
    DebugPrinter() << "KIVO RENDERER error: init: the text shader program did not build"
                   << std::endl;
  }
  sprite_renderer = std::make_unique<GLSpriteRenderer>(bindings, shader_list);
  const bool sprites_ready = sprite_renderer->init();
  if (!sprites_ready) {
    DebugPrinter() << "KIVO RENDERER error: init: the sprite shader program did not build"
                   << std::endl;
  } else {
    nameShader("default", static_cast<int>(sprite_renderer->getRequested_shader()));
  }
  batch.useDrawers(sprite_renderer.get(), text_renderer.get());
  initVertexBatch();

  setSwapInterval(0);
  KIVO_GL(glClearColor(cls.r, cls.g, cls.b, 1.0f));
  return text_ready && sprites_ready;
}

void GLRenderer::setSwapInterval(int frames) {
  gl_window.setSwapInterval(frames);
}

void GLRenderer::fitGameArea() {
  if (!gl_window.isOpen()) {
    return;
  }
  int window_w = 0;
  int window_h = 0;
  int framebuffer_w = 0;
  int framebuffer_h = 0;
  gl_window.sizes(window_w, window_h, framebuffer_w, framebuffer_h);
  // A minimised window has no size: the area stays as it was until it returns.
  fitGameArea(window_w, window_h, framebuffer_w, framebuffer_h);
}

bool GLRenderer::fitGameArea(int window_w, int window_h, int framebuffer_w, int framebuffer_h) {
  return view.fit(window_w, window_h, framebuffer_w, framebuffer_h, scale_mode, gl_window.isOpen());
}

// Before init there is no window and no context anywhere: the settings are
// only stored then, for init to use, on whichever thread.
void GLRenderer::resizable(bool on) {
  if (gl_window.isOpen() && !onGraphicsThread("resizable")) {
    return;
  }
  Renderer::resizable(on);
  gl_window.setResizable(on);
}

void GLRenderer::scaleMode(ScaleMode mode) {
  // Elsewhere the viewport call would be lost while the clip changed.
  if (gl_window.isOpen() && !onGraphicsThread("scaleMode")) {
    return;
  }
  Renderer::scaleMode(mode);
  const GameArea& area = view.gameArea();
  fitGameArea(area.window_width, area.window_height, area.framebuffer_width,
              area.framebuffer_height);
}

bool GLRenderer::exit() {
  return gl_window.shouldClose();
}

void GLRenderer::preRender() {
  if (!onGraphicsThread("preRender")) {
    return;
  }
  view.clearBars(cls);
  KIVO_GL(glClear(GL_COLOR_BUFFER_BIT));
  batch.begin();
}

void GLRenderer::postRender() {
  if (!onGraphicsThread("postRender")) {
    return;
  }
  view.endFrame(gl_window.isOpen());
  batch.end();
}

void GLRenderer::swapBuffers() {
  // Window events are polled on the thread that made the window, too.
  if (!onGraphicsThread("swapBuffers")) {
    return;
  }
  gl_window.swapAndPoll();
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

void GLRenderer::setSpriteMode(SpriteSortMode mode) {
  if (!onGraphicsThread("setSpriteMode")) {
    return;
  }
  batch.setSpriteMode(mode);
  sprite_mode = batch.getSpriteMode(); // a value that is no mode leaves it
}

void GLRenderer::flush() {
  if (!onGraphicsThread("flush")) {
    return;
  }
  batch.flush();
}

bool GLRenderer::useShader(const std::string& name) {
  if (!onGraphicsThread("useShader")) {
    return false;
  }
  return Renderer::useShader(name);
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
  gl_window.setTitle(title);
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
  if (!text_renderer) {
    DebugPrinter() << "KIVO TEXT error: setFont: no font is loaded before init" << std::endl;
    return;
  }
  const GLFontSet& wanted = text_renderer->getFont(id);
  if (&wanted != &text_renderer->getFont(-1)) {
    text_renderer->setFont(id);
    active_font_id = id;
  } else {
    DebugPrinter() << "KIVO TEXT error: setFont: no font has id " << id << "; the active font stays"
                   << std::endl;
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
  auto input = std::make_unique<GLInput>(gl_window, view.gameArea());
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

int GLRenderer::rebuildPixelShader(int id, const std::string& source, std::string* report) {
  if (source.empty() || !sprite_renderer || !onGraphicsThread("compileShader")) {
    return -1;
  }
  if (id < 0 || shader_list.find(static_cast<unsigned int>(id)) == nullptr) {
    return initPixelShader(source);
  }
  // A reload is no start-up: its uniform report would bury the line it writes.
  const ScopedStartupReport report_scope(verbose_startup && report == nullptr);
  SHADER_LIB::GLShader fresh;
  if (!fresh.compile(vs_instancing, source.c_str(), nullptr, report)) {
    return -1;
  }
  const auto old_id = static_cast<unsigned int>(id);
  const bool requested = sprite_renderer->getRequested_shader() == old_id;
  // Sprites queued under the old program are drawn before it goes.
  batch.flush();
  SHADER_LIB::GLShader* rebuilt = shader_list.replace(old_id, std::move(fresh));
  const auto new_id = static_cast<unsigned int>(rebuilt->getShaderID());
  if (requested) {
    sprite_renderer->setRequestedShader(new_id);
  }
  return static_cast<int>(new_id);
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
  if (mode_request == window_mode || gl_window.handle() == nullptr ||
      !onGraphicsThread("setWindowedMode")) {
    return;
  }
  if (!gl_window.setMode(mode_request, static_cast<int>(target_width),
                         static_cast<int>(target_height))) {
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

void GLRenderer::drawText(const std::string& str, float x, float y, float scale, const Colour& rgb,
                          float opacity, float z_order) {
  int pixel_x = 0;
  int pixel_y = 0;
  if (textPosition(str, x, y, scale, z_order, pixel_x, pixel_y) && onGraphicsThread("renderText")) {
    batch.renderDrawnText(str, pixel_x, pixel_y, scale, rgb, z_order, opacity);
  }
}

TextSize GLRenderer::measureDrawnText(const std::string& str, float scale, int font_id) const {
  return text_renderer ? text_renderer->measureDrawn(str, scale, font_id)
                       : measureText(str, scale, font_id); // logs that there is no font
}

void GLRenderer::textSettingsChanged() {
  if (text_renderer) { // init hands them on otherwise
    text_renderer->fallbackFonts(fallbackFontIds().data(), fallbackFontIds().size());
    text_renderer->textLanguage(textLanguage());
  }
}

void GLRenderer::renderDebug() {
  drawDebugOverlay(*this);
}

// Reads the frame being drawn: what was drawn since preRender, the batch's
// held requests included. The front buffer cannot stand in for a frame
// already shown: many drivers (the software ones among them) do not keep it
// readable.
bool GLRenderer::saveScreenshot() {
  const bool open = gl_window.isOpen();
  if (open && !onGraphicsThread("saveScreenshot")) {
    return false;
  }
  if (!open) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: no window" << std::endl;
    return false;
  }
  if (view.drawingTarget() != nullptr) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: render target "
                   << printable(view.drawingTargetName()) << " is open" << std::endl;
    return false;
  }
  int window_w = 0;
  int window_h = 0;
  int width = 0;
  int height = 0;
  gl_window.sizes(window_w, window_h, width, height);
  if (width <= 0 || height <= 0) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: the window shows nothing" << std::endl;
    return false;
  }
  batch.flush();
  return screenshot.save(width, height);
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

bool GLRenderer::createRenderTarget(const std::string& name, int width, int height) {
  if (!onGraphicsThread("createRenderTarget", name)) {
    return false;
  }
  return view.createTarget(name, width, height, cls);
}

bool GLRenderer::beginRenderTarget(const std::string& name, const Colour& clear_colour,
                                   float clear_opacity) {
  if (!onGraphicsThread("beginRenderTarget", name)) {
    return false;
  }
  return view.beginTarget(name, clear_colour, clear_opacity, cls);
}

bool GLRenderer::endRenderTarget() {
  if (!onGraphicsThread("endRenderTarget")) {
    return false;
  }
  return view.endTarget(gl_window.isOpen());
}

bool GLRenderer::beginCamera(const Camera2D& camera) {
  if (!onGraphicsThread("beginCamera")) {
    return false;
  }
  view.beginCamera(camera);
  return true;
}

bool GLRenderer::endCamera() {
  if (!onGraphicsThread("endCamera")) {
    return false;
  }
  return view.endCamera();
}

} // namespace KIVO
