#include "Engine/Renderer.h"

#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"

namespace KIVO {

int Renderer::initPixelShaderFromFile(std::string filename) {
  FILEIO::File file;
  if (!file.open(filename, FILEIO::File::READ)) {
    return -1;
  }
  FILEIO::IOBuffer buffer = file.read();
  if (buffer.data == nullptr || buffer.length == 0) {
    return -1;
  }
  return initPixelShader(std::string(buffer.as_char(), buffer.length));
}

void Renderer::scaleMode(ScaleMode mode) {
  if (mode != LETTERBOX && mode != STRETCH) {
    DebugPrinter() << "KIVO RENDERER error: scaleMode: unknown scale mode "
                   << static_cast<int>(mode) << "; keeping the current one" << std::endl;
    return;
  }
  scale_mode = mode;
}

bool Renderer::saveScreenshot() {
  DebugPrinter() << "KIVO RENDERER error: saveScreenshot: this renderer has no frame to read"
                 << std::endl;
  return false;
}

bool Renderer::createRenderTarget(const std::string& name, int, int) {
  DebugPrinter() << "KIVO RENDERER error: createRenderTarget: cannot make render target "
                 << printable(name) << ": this renderer has no render targets" << std::endl;
  return false;
}

bool Renderer::beginRenderTarget(const std::string& name, const Colour&, float) {
  DebugPrinter() << "KIVO RENDERER error: beginRenderTarget: cannot draw into render target "
                 << printable(name) << ": this renderer has no render targets" << std::endl;
  return false;
}

bool Renderer::endRenderTarget() {
  DebugPrinter() << "KIVO RENDERER error: endRenderTarget: this renderer has no render targets"
                 << std::endl;
  return false;
}

bool Renderer::beginCamera(const Camera2D&) {
  DebugPrinter() << "KIVO RENDERER error: beginCamera: this renderer has no camera" << std::endl;
  return false;
}

bool Renderer::endCamera() {
  DebugPrinter() << "KIVO RENDERER error: endCamera: this renderer has no camera" << std::endl;
  return false;
}

} // namespace KIVO
