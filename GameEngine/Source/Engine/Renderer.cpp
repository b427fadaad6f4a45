#include "Engine/Renderer.h"

namespace KIVO {

bool Renderer::useShader(const std::string& name) {
  SHADER_LIB::Shader* shader = findShader(name);
  if (shader == nullptr) {
    return false;
  }
  setActiveShader(shader);
  return true;
}

} // namespace KIVO
