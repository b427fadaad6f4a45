#include "Engine/Renderer.h"

#include "Engine/DebugPrinter.h"

namespace KIVO {

bool Renderer::useShader(const std::string& name) {
  SHADER_LIB::Shader* shader = shaderNamed(name);
  if (shader == nullptr) {
    DebugPrinter() << "KIVO SHADER error: useShader: no shader is built under " << printable(name)
                   << "; sprites keep the one in use" << std::endl;
    return false;
  }
  setActiveShader(shader);
  return true;
}

} // namespace KIVO
