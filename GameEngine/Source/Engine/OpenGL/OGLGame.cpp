#include "Engine/OGLGame.h"

#include "Engine/OpenGL/GLRenderer.h"

namespace KIVO {

void OGLGame::beginFrame() {
  renderer->preRender();
}

void OGLGame::endFrame() {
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
  renderer = std::make_unique<GLRenderer>();
  if (!renderer->init(game_width, game_height, mode)) {
    return false;
  }
  inputs = renderer->inputPtr();
  return inputs != nullptr;
}

bool OGLGame::exitAPI() {
  return true;
}

} // namespace KIVO
