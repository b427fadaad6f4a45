#include "Engine/Shaders.h"

#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"

namespace KIVO {

int Shaders::initPixelShaderFromFile(std::string filename) {
  FILEIO::File file;
  if (!file.open(filename, FILEIO::File::READ)) {
    DebugPrinter() << "KIVO SHADER error: initPixelShaderFromFile: cannot open "
                   << printable(filename) << std::endl;
    return -1;
  }
  FILEIO::IOBuffer buffer = file.read();
  if (buffer.data == nullptr || buffer.length == 0) {
    DebugPrinter() << "KIVO SHADER error: initPixelShaderFromFile: " << printable(filename)
                   << " is empty or cannot be read" << std::endl;
    return -1;
  }
  return initPixelShader(std::string(buffer.as_char(), buffer.length));
}

bool Shaders::compileShader(const std::string& name, const std::string& source) {
  if (name.empty() || source.empty()) {
    DebugPrinter() << "KIVO SHADER error: compileShader: refusing "
                   << (name.empty() ? "a shader without a name" : "an empty source for ")
                   << printable(name) << std::endl;
    return false;
  }
  const int id = initPixelShader(source);
  if (id < 0) {
    DebugPrinter() << "KIVO SHADER error: compileShader: " << printable(name) << " does not build"
                   << std::endl;
    return false;
  }
  nameShader(name, id);
  return true;
}

bool Shaders::loadShader(const std::string& name, const std::string& file) {
  FILEIO::File opened;
  if (!opened.open(file, FILEIO::File::READ)) {
    DebugPrinter() << "KIVO SHADER error: loadShader: cannot open " << printable(file) << std::endl;
    return false;
  }
  FILEIO::IOBuffer buffer = opened.read();
  if (buffer.data == nullptr || buffer.length == 0) {
    DebugPrinter() << "KIVO SHADER error: loadShader: " << printable(file)
                   << " is empty or cannot be read" << std::endl;
    return false;
  }
  return compileShader(name, std::string(buffer.as_char(), buffer.length));
}

int Shaders::shaderId(const std::string& name) const {
  const auto found = shader_ids.find(name);
  if (found == shader_ids.end()) {
    DebugPrinter() << "KIVO SHADER error: shaderId: no shader is built under " << printable(name)
                   << std::endl;
    return -1;
  }
  return found->second;
}

SHADER_LIB::Shader* Shaders::shaderNamed(const std::string& name) {
  const auto found = shader_ids.find(name);
  return found != shader_ids.end() ? findShader(found->second) : nullptr;
}

SHADER_LIB::Shader* Shaders::findShader(const std::string& name) {
  SHADER_LIB::Shader* shader = shaderNamed(name);
  if (shader == nullptr) {
    DebugPrinter() << "KIVO SHADER error: findShader: no shader is built under " << printable(name)
                   << std::endl;
  }
  return shader;
}

void Shaders::nameShader(const std::string& name, int id) {
  shader_ids[name] = id;
}

} // namespace KIVO
