#include "Engine/Shaders.h"

#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#include "Engine/HotReloadWatch.h"

namespace KIVO {

namespace {
// The engine's own sprite program's name.
constexpr const char* DEFAULT_SHADER = "default";
} // namespace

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
  // A name built again takes the place of its program, which is freed; the
  // engine's own program stays the engine's.
  const auto known = shader_ids.find(name);
  const bool again = known != shader_ids.end() && name != DEFAULT_SHADER;
  const int id =
      again ? rebuildPixelShader(known->second, source, nullptr) : initPixelShader(source);
  if (id < 0) {
    DebugPrinter() << "KIVO SHADER error: compileShader: " << printable(name) << " does not build"
                   << std::endl;
    return false;
  }
  nameShader(name, id);
  // Built from a string now: a file it was loaded from no longer counts.
  HOTRELOAD::unwatch(shaderNamed(name));
  return true;
}

int Shaders::rebuildPixelShader(int id, const std::string& source, std::string* report) {
  (void)id;
  (void)report;
  return initPixelShader(source);
}

bool Shaders::reloadShader(const std::string& name, const std::string& file) {
  FILEIO::File opened;
  FILEIO::IOBuffer buffer;
  if (opened.open(file, FILEIO::File::READ)) {
    buffer = opened.read();
  }
  const auto known = shader_ids.find(name);
  if (buffer.data == nullptr || buffer.length == 0 || known == shader_ids.end()) {
    DebugPrinter() << "KIVO SHADER error: reload: " << printable(file)
                   << " is empty or cannot be read; the old program stays" << std::endl;
    return false;
  }
  std::string report;
  const int id =
      rebuildPixelShader(known->second, std::string(buffer.as_char(), buffer.length), &report);
  if (id < 0) {
    DebugPrinter() << "KIVO SHADER error: reload: " << printable(file)
                   << " does not build; the old program stays: " << printable(report) << std::endl;
    return false;
  }
  known->second = id;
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
  if (!compileShader(name, std::string(buffer.as_char(), buffer.length))) {
    return false;
  }
  if (name != DEFAULT_SHADER) {
    HOTRELOAD::watch(shaderNamed(name), file, HOTRELOAD::PathKind::VIRTUAL,
                     [this, name](const std::string& path) { return reloadShader(name, path); });
  }
  return true;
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
