#include "Engine/OpenGL/GLShaderList.h"

#include <algorithm>
#include <utility>

#include "Engine/DebugPrinter.h"
#include "Engine/HotReloadWatch.h"

namespace KIVO {

GLShaderList::GLShaderList() {
  shaders.reserve(MAX_SHADERS);
}

GLShaderList::~GLShaderList() {
  clear();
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

SHADER_LIB::GLShader* GLShaderList::replace(unsigned int id, SHADER_LIB::GLShader&& fresh) {
  SHADER_LIB::GLShader* shader = find(id);
  if (shader == nullptr) {
    SHADER_LIB::GLShader unused(std::move(fresh));
    return nullptr;
  }
  shader->adopt(std::move(fresh));
  return shader;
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
  // A file loaded into a program is watched under the program's shader.
  for (const SHADER_LIB::GLShader& shader : shaders) {
    HOTRELOAD::unwatch(static_cast<const SHADER_LIB::Shader*>(&shader));
  }
  shaders.clear();
}

} // namespace KIVO
