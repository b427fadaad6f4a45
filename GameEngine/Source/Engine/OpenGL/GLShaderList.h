#pragma once

#include <cstddef>
#include <vector>

#include "Engine/OpenGL/GLShader.h"

namespace KIVO {

// The sprite programs one renderer has built (its instancing program and the
// custom pixel shaders), found by program id. Room for MAX_SHADERS is
// reserved up front and the list never grows past it, so a pointer it hands
// out stays valid until clear().
class GLShaderList {
public:
  static constexpr size_t MAX_SHADERS = 20;

  GLShaderList();
  ~GLShaderList();
  GLShaderList(const GLShaderList&) = delete;
  GLShaderList& operator=(const GLShaderList&) = delete;

  // True when one more program fits; otherwise logs the one line saying the
  // list is full. Asked before compiling, so a refused program costs nothing.
  bool roomForAnother() const;
  // Takes the program; null, logged by roomForAnother, when the list is full.
  SHADER_LIB::GLShader* add(SHADER_LIB::GLShader&& shader);
  // The program `id` takes `fresh`'s in place (GLShader::adopt), freeing
  // its own: the shader keeps its address and its slot. Null for an unknown
  // id, `fresh` then being freed.
  SHADER_LIB::GLShader* replace(unsigned int id, SHADER_LIB::GLShader&& fresh);
  // The program whose id is `id`; null for none.
  SHADER_LIB::GLShader* find(unsigned int id);
  const SHADER_LIB::GLShader* find(unsigned int id) const;
  // Deletes every program: the GL context they belong to must be current.
  void clear();

  size_t size() const { return shaders.size(); }
  bool full() const { return shaders.size() >= MAX_SHADERS; }
  // The program at `index` (0 <= index < size()), in the order they were added.
  const SHADER_LIB::GLShader& operator[](size_t index) const { return shaders[index]; }

private:
  std::vector<SHADER_LIB::GLShader> shaders;
};

} // namespace KIVO
