#include "Engine/OGLGame.h"

#include <memory>
#include <utility>

#include "Engine/OpenGL/GLRenderer.h"

namespace KIVO {

OGLGame::OGLGame(StartupLog startup_log)
    : Game(startup_log), verbose_startup(startup_log == VERBOSE_STARTUP) {}

void OGLGame::beginFrame() {
  renderer->preRender();
}

void OGLGame::endFrame() {
  // The overlay names the batch's sort mode and counts after a flush, and
  // Renderer offers neither, so it stays the OpenGL renderer's to draw. It
  // leaves font 0 active, as the FPS figure drawn next does.
  if (show_fps) {
    if (auto* gl_renderer = dynamic_cast<GLRenderer*>(renderer.get())) {
      gl_renderer->renderDebug();
    }
  }
  updateFPS();
  renderer->postRender();
  renderer->swapBuffers();
}

bool OGLGame::initAPI(Renderer::WindowMode mode) {
  auto gl_renderer = std::make_unique<GLRenderer>();
  GLRenderer& gl = *gl_renderer;
  renderer = std::move(gl_renderer);
  renderer->verboseStartup(verbose_startup);
  if (!renderer->init(game_width, game_height, mode)) {
    return false;
  }
  if (vsync) {
    gl.setSwapInterval(1);
  }
  inputs = renderer->inputPtr();
  return inputs != nullptr;
}

void OGLGame::useVSync(bool on) {
  vsync = on;
}

void OGLGame::verboseStartup(bool on) {
  verbose_startup = on;
}

bool OGLGame::exitAPI() {
  return true;
}

} // namespace KIVO
