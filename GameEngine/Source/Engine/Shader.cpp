#include "Engine/Shader.h"

namespace KIVO::SHADER_LIB {

_UniformB* Shader::getUniform(const std::string& name) {
  auto it = uniforms.find(name);
  return it == uniforms.end() ? nullptr : it->second.get();
}

} // namespace KIVO::SHADER_LIB
