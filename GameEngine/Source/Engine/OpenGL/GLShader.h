#pragma once
#include "Engine/OpenGL/GLApi.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Shader.h"
#include "Engine/Value.h"

#include <glm/vec3.hpp>

namespace KIVO::SHADER_LIB {

using Program = int;  // an OpenGL program name
using Location = int; // a uniform location

// What a uniform slot knows of the program it feeds, whatever its type.
class UniformTarget {
public:
  virtual ~UniformTarget() = default;
  // Feeds another program's uniform from now on, handing it the value set
  // last (if one was). Location -1 feeds nothing.
  virtual void retarget(Program program, Location location) = 0;
  virtual Program targetProgram() const = 0;
  virtual Location targetLocation() const = 0;
};

// A uniform of one program that uploads itself whenever it is set.
template <typename T> class UniformGL : public KIVO::Value<T>, public UniformTarget {
public:
  using Setter = std::function<void(int program, int location, const T& value)>;

  UniformGL(Program program_in, Location location_in, Setter fnc_in)
      : program(program_in), location(location_in), fnc(std::move(fnc_in)) {}

  // Throws std::bad_any_cast, storing and uploading nothing, when object
  // does not hold a T.
  void set(std::any object) override {
    this->data = std::any_cast<T>(object);
    stored = true;
    fnc(program, location, this->data);
  }

  void retarget(Program program_in, Location location_in) override {
    program = program_in;
    location = location_in;
    if (stored) {
      fnc(program, location, this->data);
    }
  }
  Program targetProgram() const override { return program; }
  Location targetLocation() const override { return location; }

  Program program;
  Location location;
  Setter fnc;
  bool stored = false; // set at least once: a rebuilt program gets the value
};

// One OpenGL program object. Needs the renderer's context to be current.
class GLShader : public Shader {
public:
  GLShader() = default;
  ~GLShader() override;
  GLShader(GLShader&& rhs) noexcept;
  // Deletes the program this shader held before taking rhs's.
  GLShader& operator=(GLShader&& rhs) noexcept;

  // Builds a linked program from a vertex, a fragment and an optional
  // geometry stage (null skips it). False, with the driver's log printed,
  // when a stage does not compile or the program does not link.
  // With `report`, the driver's log of the failure goes there as one line
  // instead of being printed.
  bool compile(const GLchar* vertexSource, const GLchar* fragmentSource,
               const GLchar* geometrySource, std::string* report = nullptr);
  // Takes `fresh`'s program in place of its own, which is deleted. The
  // shader keeps its address and its uniforms' slots: a slot whose name and
  // type the new program has feeds it (with the value set last), one it
  // lacks feeds nothing; no slot handed out is ever freed before the shader.
  void adopt(GLShader&& fresh);
  // Builds a single-stage separable program of the given stage type.
  bool compile(GLenum type, const GLchar* source);
  // Reads the stage sources from real files and compiles them.
  void loadShaderFromFile(const GLchar* vShaderFile, const GLchar* fShaderFile,
                          const GLchar* gShaderFile);
  // True when object (a stage, or the program for type "PROGRAM") failed;
  // prints the driver's log.
  static bool checkCompileErrors(GLuint object, std::string type);
  // The same, putting the log into `report` as one line instead (when given).
  static bool checkCompileErrors(GLuint object, const std::string& type, std::string* report);

  GLShader& use();
  // Attaches a separable program to pipeline as its vertex or fragment stage.
  GLShader& use(GLuint& pipeline);

  // Rebuilds the name-keyed uniform table and prints the uniform report.
  void mapUniforms();

  // The location of the vertex attribute name, or -1.
  int getLocation(const GLchar* name) const;
  int getShaderID() const;

  bool operator==(const GLShader& rhs) const;
  bool operator==(GLuint _id) const;

  // Upload a value to a program without binding it.
  static void setBool(Program program, Location location, Uniform1b value);
  static void setFloat(Program program, Location location, Uniform1f value);
  static void setInteger(Program program, Location location, Uniform1i value);
  static void setVector2b(Program program, Location location, const Uniformv2b& value);
  static void setVector2f(Program program, Location location, const Uniformv2f& values);
  static void setVector3f(Program program, Location location, const Uniformv3f& values);
  static void setVectorv3(Program program, Location location, const glm::vec3& values);
  static void setVector4f(Program program, Location location, const Uniformv4f& values);
  static void setMatrix2(Program program, Location location, const UniformMat2& values);
  static void setMatrix4(Program program, Location location, const UniformMat4& values);

private:
  void release();

  GLuint ID = 0;
  GLenum shader_type = GL_VERTEX_SHADER; // stage of a single-stage program
  // Slots a rebuilt program gave another type: kept, feeding nothing, as a
  // caller may still hold them.
  std::vector<std::unique_ptr<ValueBase>> retired;
};

} // namespace KIVO::SHADER_LIB
