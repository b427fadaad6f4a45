#include "Engine/OGLGame.h"

#include <memory>
#include <utility>

#include "Engine/DebugOverlay.h"
#include "Engine/OpenGL/GLRenderer.h"

namespace KIVO {

OGLGame::OGLGame(StartupLog startup_log)
    : Game(startup_log), verbose_startup(startup_log == VERBOSE_STARTUP) {}

void OGLGame::beginFrame() {
  renderer->preRender();
}

void OGLGame::endFrame() {
  if (show_fps) {
    drawDebugOverlay(*renderer);
  }
  updateFPS();
  renderer->postRender();
  // Everything of the frame is drawn and not yet shown.
  if (screenshotDue()) {
    renderer->saveScreenshot();
  }
  renderer->swapBuffers();
}

bool OGLGame::initAPI(Renderer::WindowMode mode) {
  auto gl_renderer = std::make_unique<GLRenderer>();
  GLRenderer& gl = *gl_renderer;
  renderer = std::move(gl_renderer);
  renderer->verboseStartup(verbose_startup);
  renderer->headless(headless);
  if (!renderer->init(game_width, game_height, mode)) {
    return false;
  }
  if (vsync && !renderer->headless()) {
    gl.setSwapInterval(1);
  }
  inputs = renderer->inputPtr();
  attachSession();
  return inputs != nullptr;
}

void OGLGame::useVSync(bool on) {
  vsync = on;
}

void OGLGame::useHeadless(bool on) {
  headless = on;
}

void OGLGame::verboseStartup(bool on) {
  verbose_startup = on;
}

bool OGLGame::exitAPI() {
  return true;
}

} // namespace KIVO
