// The renderer's Textures part: textures from pixels and their filter, kept
// by the texture cache.
#include "Engine/OpenGL/GLRenderer.h"

#include <string>

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLContextCheck.h"
#include "Engine/OpenGL/GLTextureCache.h"

namespace KIVO {

void GLRenderer::textureFilter(TextureFilter filter) {
  if (!onGraphicsThread("textureFilter")) {
    return;
  }
  GLTextureCache::getInstance().filter(filter);
}

TextureFilter GLRenderer::textureFilter() const {
  return GLTextureCache::getInstance().filter();
}

bool GLRenderer::textureFilter(const std::string& name, TextureFilter filter) {
  return GLTextureCache::getInstance().filter(name, filter);
}

bool GLRenderer::createTexture(const std::string& name, const unsigned char* rgba,
                               long long byte_count, int width, int height) {
  if (!onGraphicsThread("createTexture", name)) {
    return false;
  }
  GLTextureCache& cache = GLTextureCache::getInstance();
  // Re-filled in place, the open target would change size under its viewport.
  if (view.drawingTarget() != nullptr && cache.find(name) == view.drawingTarget()) {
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

} // namespace KIVO
