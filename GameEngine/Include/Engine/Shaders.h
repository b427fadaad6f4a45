#pragma once

/// @file
/// Pixel shaders: building them from source or a file, finding them again.

#include <functional>
#include <map>
#include <string>

namespace KIVO {

namespace SHADER_LIB {
class Shader;
}

/// The pixel shaders sprites can be drawn through. It owns building a
/// fragment stage from source or from a file and finding a built one again
/// (for its uniforms, or for Drawing::useShader). A shader is known by the
/// name it was built under; the engine's own sprite program is "default".
/// (The older calls know a shader by the id its build returned.) A Renderer
/// is a Shaders; a function that only builds shaders can take a `Shaders&`.
class Shaders {
public:
  Shaders() = default;
  Shaders(const Shaders&) = delete;
  Shaders& operator=(const Shaders&) = delete;
  /// Releases the shaders' state.
  virtual ~Shaders() = default;

  /// Compiles `source` as a fragment stage for sprites under `name`;
  /// building a name again points it at the new program. False, with one
  /// log line, for an empty name or source or a stage that does not compile.
  bool compileShader(const std::string& name, const std::string& source);
  /// compileShader with the text of `file`, read through the file system.
  /// False, with one log line, for a file that is missing or empty.
  bool loadShader(const std::string& name, const std::string& file);
  /// The shader built under `name` (its uniforms are set through it), or
  /// null with one log line.
  SHADER_LIB::Shader* findShader(const std::string& name);
  /// The id of the shader built under `name`; -1, with one log line, for
  /// an unknown name.
  int shaderId(const std::string& name) const;

  /// Compiles a fragment stage for sprites; returns the shader id, or -1.
  virtual int initPixelShader(std::string shader_source) = 0;
  /// Reads a fragment shader through the virtual file system and compiles it
  /// like initPixelShader; -1 when the file is missing, empty or does not compile.
  int initPixelShaderFromFile(std::string filename);
  /// The custom shader with this id, or null.
  virtual SHADER_LIB::Shader* findShader(int shader_handle) = 0;

protected:
  /// Builds `source` in place of the program with id `id`: the shader
  /// object, and the uniform slots handed out, stay; the program it replaces
  /// is freed. The id of the new program, or -1 with the old one kept. With
  /// `report` the compiler's complaint goes there, on one line, instead of
  /// the log. This one builds a program of its own (initPixelShader).
  virtual int rebuildPixelShader(int id, const std::string& source, std::string* report);
  /// Files `id` under `name`, as a build does; a renderer names its own
  /// sprite program "default" this way.
  void nameShader(const std::string& name, int id);
  /// findShader by name without a log line: null for an unknown name.
  SHADER_LIB::Shader* shaderNamed(const std::string& name);

private:
  // Hot reload of a shader loadShader built: the file read and built again in
  // place; false, with one log line, when the old program stays.
  bool reloadShader(const std::string& name, const std::string& file);

  // Names to ids. std::less<> finds a name without copying it.
  std::map<std::string, int, std::less<>> shader_ids;
};

} // namespace KIVO
