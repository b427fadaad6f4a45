#include "Engine/Shader.h"

#include "Engine/DebugPrinter.h"

namespace KIVO::SHADER_LIB {

_UniformB* Shader::getUniform(const std::string& name) {
  auto it = uniforms.find(name);
  if (it == uniforms.end()) {
    // Names past 15 characters are mapped cut, and unsupported types not at all.
    DebugPrinter() << "KIVO SHADER error: getUniform: no uniform \"" << printable(name)
                   << "\" is mapped" << std::endl;
    return nullptr;
  }
  return it->second.get();
}

} // namespace KIVO::SHADER_LIB
