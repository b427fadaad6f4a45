#include "Engine/OpenGL/GLShaderList.h"

#include <algorithm>
#include <utility>

#include "Engine/DebugPrinter.h"

namespace KIVO {

GLShaderList::GLShaderList() {
  shaders.reserve(MAX_SHADERS);
}

bool GLShaderList::roomForAnother() const {
  if (!full()) {
    return true;
  }
  DebugPrinter() << "KIVO SHADER error: initPixelShader: shader list full (" << MAX_SHADERS
                 << " programs); shader not built" << std::endl;
  return false;
}

SHADER_LIB::GLShader* GLShaderList::add(SHADER_LIB::GLShader&& shader) {
  if (!roomForAnother()) {
    return nullptr;
  }
  shaders.push_back(std::move(shader));
  return &shaders.back();
}

SHADER_LIB::GLShader* GLShaderList::find(unsigned int id) {
  auto found = std::find_if(shaders.begin(), shaders.end(),
                            [id](const SHADER_LIB::GLShader& shader) { return shader == id; });
  return found == shaders.end() ? nullptr : &*found;
}

const SHADER_LIB::GLShader* GLShaderList::find(unsigned int id) const {
  return const_cast<GLShaderList*>(this)->find(id);
}

void GLShaderList::clear() {
  shaders.clear();
}

} // namespace KIVO
