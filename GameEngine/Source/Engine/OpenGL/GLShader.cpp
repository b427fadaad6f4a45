#include "GLShader.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <typeinfo>
#include <vector>

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/StartupReport.h"
#include "Engine/Web/ESShaderSource.h"

namespace KIVO::SHADER_LIB {

namespace {
// Size of the info-log buffer; longer driver logs are cut.
constexpr GLsizei INFO_LOG_SIZE = 1024;
// Size of the name buffer of the uniform report: names are cut to 15 characters.
constexpr GLsizei UNIFORM_NAME_SIZE = 16;

// Adds a table entry of type T under name unless one exists already.
template <typename T, typename F>
void addUniform(std::map<std::string, std::unique_ptr<ValueBase>>& table, const std::string& name,
                Program program, Location location, F setter) {
  if (table.count(name) != 0) {
    return;
  }
  table.emplace(name, std::make_unique<UniformGL<T>>(
                          program, location,
                          [setter](int p, int l, const T& value) { setter(p, l, value); }));
}

// A driver's log as one line: its lines joined by "; ", control characters dropped.
std::string oneLine(const std::string& log) {
  std::string line;
  bool pending = false;
  for (const char c : log) {
    if (c == '\n' || c == '\r') {
      pending = !line.empty();
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20) {
      continue;
    }
    if (pending) {
      line += "; ";
      pending = false;
    }
    line += c;
  }
  return line;
}

// A file that cannot be opened is an empty source: compiling it reports the
// failure. Only a read that breaks off midway is reported here.
std::string readWholeFile(const GLchar* path) {
  std::ifstream file(path);
  if (!file.is_open()) {
    return std::string();
  }
  std::stringstream contents;
  contents << file.rdbuf();
  if (file.bad()) {
    std::cout << "ERROR::SHADER: Failed to read shader files" << std::endl;
  }
  return contents.str();
}
} // namespace

GLShader::~GLShader() {
  release();
}

GLShader::GLShader(GLShader&& rhs) noexcept
    : Shader(std::move(rhs)), ID(std::exchange(rhs.ID, 0)), shader_type(rhs.shader_type),
      retired(std::move(rhs.retired)) {}

GLShader& GLShader::operator=(GLShader&& rhs) noexcept {
  if (this != &rhs) {
    release();
    Shader::operator=(std::move(rhs));
    ID = std::exchange(rhs.ID, 0);
    shader_type = rhs.shader_type;
    retired = std::move(rhs.retired);
  }
  return *this;
}

void GLShader::release() {
  if (ID != 0) {
    KIVO_GL(glDeleteProgram(ID));
    ID = 0;
  }
  uniforms.clear();
  retired.clear();
}

void GLShader::adopt(GLShader&& fresh) {
  if (this == &fresh) {
    return;
  }
  const GLuint old = ID;
  ID = std::exchange(fresh.ID, 0);
  shader_type = fresh.shader_type;
  const auto program = static_cast<Program>(ID);
  for (auto& [name, slot] : uniforms) {
    auto* target = dynamic_cast<UniformTarget*>(slot.get());
    const auto offered = fresh.uniforms.find(name);
    ValueBase* mine = slot.get();
    ValueBase* theirs = offered != fresh.uniforms.end() ? offered->second.get() : nullptr;
    auto* source = dynamic_cast<UniformTarget*>(theirs);
    if (target == nullptr) {
      continue;
    }
    if (theirs != nullptr && source != nullptr && typeid(*mine) == typeid(*theirs)) {
      target->retarget(program, source->targetLocation());
      fresh.uniforms.erase(offered);
    } else {
      target->retarget(program, -1);
    }
  }
  // What is left is new to the program, or has another type now.
  for (auto& [name, slot] : fresh.uniforms) {
    auto mine = uniforms.find(name);
    if (mine == uniforms.end()) {
      uniforms.emplace(name, std::move(slot));
      continue;
    }
    retired.push_back(std::move(mine->second));
    mine->second = std::move(slot);
  }
  fresh.uniforms.clear();
  if (old != 0) {
    KIVO_GL(glDeleteProgram(old));
  }
}

bool GLShader::compile(const GLchar* vertexSource, const GLchar* fragmentSource,
                       const GLchar* geometrySource, std::string* report) {
  struct Stage {
    GLenum type;
    const GLchar* source;
    const char* name;
  };
#ifdef __EMSCRIPTEN__
  // OpenGL ES 3.0 has no geometry stage; every stage is rewritten for it.
  if (geometrySource != nullptr) {
    DebugPrinter() << "KIVO SHADER error: compile: refused: the browser has no geometry shaders"
                   << std::endl;
    return false;
  }
  const std::string es_vertex = vertexSource != nullptr ? esShaderSource(vertexSource) : "";
  const std::string es_fragment = fragmentSource != nullptr ? esShaderSource(fragmentSource) : "";
  const Stage stages[] = {
      {GL_VERTEX_SHADER, vertexSource != nullptr ? es_vertex.c_str() : nullptr, "VERTEX"},
      {GL_FRAGMENT_SHADER, fragmentSource != nullptr ? es_fragment.c_str() : nullptr, "FRAGMENT"}};
#else
  const Stage stages[] = {{GL_VERTEX_SHADER, vertexSource, "VERTEX"},
                          {GL_FRAGMENT_SHADER, fragmentSource, "FRAGMENT"},
                          {GL_GEOMETRY_SHADER, geometrySource, "GEOMETRY"}};
#endif

  std::vector<GLuint> objects;
  auto deleteStages = [&objects] {
    for (GLuint object : objects) {
      KIVO_GL(glDeleteShader(object));
    }
  };
  for (const Stage& stage : stages) {
    if (stage.source == nullptr) {
      continue;
    }
    GLuint object = 0;
    KIVO_GL(object = glCreateShader(stage.type));
    objects.push_back(object);
    KIVO_GL(glShaderSource(object, 1, &stage.source, nullptr));
    KIVO_GL(glCompileShader(object));
    if (checkCompileErrors(object, stage.name, report)) {
      deleteStages();
      return false;
    }
  }

  // A second compile replaces the earlier program and its table.
  release();
  KIVO_GL(ID = glCreateProgram());
  for (GLuint object : objects) {
    KIVO_GL(glAttachShader(ID, object));
  }
  KIVO_GL(glLinkProgram(ID));
  const bool failed = checkCompileErrors(ID, "PROGRAM", report);
  // The stages are not needed once linked; the program keeps its code.
  for (GLuint object : objects) {
    KIVO_GL(glDetachShader(ID, object));
  }
  deleteStages();
  if (failed) {
    return false;
  }
  mapUniforms();
  return true;
}

bool GLShader::compile(GLenum type, const GLchar* source) {
  if (source == nullptr) {
    return false;
  }
  release();
#ifdef __EMSCRIPTEN__
  // Separable programs came with OpenGL ES 3.1.
  (void)type;
  DebugPrinter() << "KIVO SHADER error: compile: refused: the browser has no single-stage programs"
                 << std::endl;
  return false;
#else
  KIVO_GL(ID = glCreateShaderProgramv(type, 1, &source));
#endif
  if (checkCompileErrors(ID, "PROGRAM")) {
    return false;
  }
  shader_type = type;
  mapUniforms();
  return true;
}

void GLShader::loadShaderFromFile(const GLchar* vShaderFile, const GLchar* fShaderFile,
                                  const GLchar* gShaderFile) {
  const std::string vertex = readWholeFile(vShaderFile);
  const std::string fragment = readWholeFile(fShaderFile);
  std::string geometry;
  if (gShaderFile != nullptr) {
    geometry = readWholeFile(gShaderFile);
  }
  compile(vertex.c_str(), fragment.c_str(), gShaderFile != nullptr ? geometry.c_str() : nullptr);
}

bool GLShader::checkCompileErrors(GLuint object, std::string type) {
  return checkCompileErrors(object, type, nullptr);
}

bool GLShader::checkCompileErrors(GLuint object, const std::string& type, std::string* report) {
  GLint success = 0;
  GLchar info_log[INFO_LOG_SIZE] = {};
  if (type != "PROGRAM") {
    KIVO_GL(glGetShaderiv(object, GL_COMPILE_STATUS, &success));
    if (success) {
      return false;
    }
    KIVO_GL(glGetShaderInfoLog(object, INFO_LOG_SIZE, nullptr, info_log));
    if (report != nullptr) {
      *report = oneLine(type + " stage: " + info_log);
      return true;
    }
    std::cout << "| ERROR::SHADER: compile-time error: Type: " << type << "\n"
              << info_log << "\n -- --------------------------------------------------- -- "
              << std::endl;
    return true;
  }
  KIVO_GL(glGetProgramiv(object, GL_LINK_STATUS, &success));
  if (success) {
    return false;
  }
  KIVO_GL(glGetProgramInfoLog(object, INFO_LOG_SIZE, nullptr, info_log));
  if (report != nullptr) {
    *report = oneLine(std::string("link: ") + info_log);
    return true;
  }
  std::cout << "| ERROR::GLShader: Link-time error: Type: " << type << "\n"
            << info_log << "\n -- --------------------------------------------------- -- "
            << std::endl;
  return true;
}

GLShader& GLShader::use() {
  KIVO_GL(glUseProgram(ID));
  return *this;
}

GLShader& GLShader::use(GLuint& pipeline) {
#ifdef __EMSCRIPTEN__
  // No single-stage programs are made in the browser (compile refuses them).
  (void)pipeline;
  return *this;
#endif
  if (shader_type == GL_VERTEX_SHADER) {
#ifndef __EMSCRIPTEN__
    KIVO_GL(glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, ID));
  } else if (shader_type == GL_FRAGMENT_SHADER) {
    KIVO_GL(glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, ID));
#endif
  }
  return *this;
}

void GLShader::mapUniforms() {
  // A quieted renderer builds the same table without the report.
  const bool report = startupReport();
  if (report) {
    DebugPrinter() << std::endl;
    DebugPrinter() << "***MAPPING SHADER UNIFORMS***" << std::endl;
    DebugPrinter() << "Processing Shader #" << static_cast<unsigned int>(ID) << std::endl;
  }

  GLint count = 0;
  KIVO_GL(glGetProgramiv(ID, GL_ACTIVE_UNIFORMS, &count));
  if (report) {
    DebugPrinter() << "Active Uniforms: " << count << std::endl;
  }

  // The table is keyed by the 15-character report name, but the location
  // must be looked up with the driver's full name or long names would map
  // to location -1 and never upload.
  GLint max_length = 0;
  KIVO_GL(glGetProgramiv(ID, GL_ACTIVE_UNIFORM_MAX_LENGTH, &max_length));
  std::vector<GLchar> full_name(static_cast<size_t>(std::max(max_length, 1)));

  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum type = 0;
    GLchar name[UNIFORM_NAME_SIZE] = {};
    KIVO_GL(glGetActiveUniform(ID, static_cast<GLuint>(i), UNIFORM_NAME_SIZE, nullptr, &size, &type,
                               name));
    if (report) {
      std::cout << "Uniform #" << i << " "
                << "Type: " << static_cast<unsigned int>(type) << " "
                << "Name: " << name << std::endl;
    }

    KIVO_GL(glGetActiveUniformName(ID, static_cast<GLuint>(i),
                                   static_cast<GLsizei>(full_name.size()), nullptr,
                                   full_name.data()));
    Location location = -1;
    KIVO_GL(location = glGetUniformLocation(ID, full_name.data()));
    const Program program = static_cast<Program>(ID);
    switch (type) {
    case GL_FLOAT:
      addUniform<Uniform1f>(uniforms, name, program, location, setFloat);
      break;
    case GL_INT:
    case GL_SAMPLER_2D:
      addUniform<Uniform1i>(uniforms, name, program, location, setInteger);
      break;
    case GL_FLOAT_VEC2:
      addUniform<Uniformv2f>(uniforms, name, program, location, setVector2f);
      break;
    case GL_FLOAT_VEC3:
      addUniform<Uniformv3f>(uniforms, name, program, location, setVector3f);
      break;
    case GL_FLOAT_VEC4:
      addUniform<Uniformv4f>(uniforms, name, program, location, setVector4f);
      break;
    case GL_BOOL_VEC2:
      addUniform<Uniformv2b>(uniforms, name, program, location, setVector2b);
      break;
    case GL_FLOAT_MAT2:
      addUniform<UniformMat2>(uniforms, name, program, location, setMatrix2);
      break;
    case GL_FLOAT_MAT4:
      addUniform<UniformMat4>(uniforms, name, program, location, setMatrix4);
      break;
    default:
      break; // reported above, not mapped
    }
  }

  if (!report) {
    return;
  }
  DebugPrinter() << "Finished Mappping Program ID: " << ID << std::endl;
  int n = 0;
  for (const auto& entry : uniforms) {
    DebugPrinter() << "Uniform #" << n++ << " \"" << entry.first << "\"" << std::endl;
  }
  DebugPrinter() << "***MAPPING SHADER UNIFORMS***" << std::endl << std::endl;
}

int GLShader::getLocation(const GLchar* name) const {
  int location = -1;
  KIVO_GL(location = glGetAttribLocation(ID, name));
  return location;
}

int GLShader::getShaderID() const {
  return static_cast<int>(ID);
}

bool GLShader::operator==(const GLShader& rhs) const {
  return static_cast<int>(ID) == rhs.getShaderID();
}

bool GLShader::operator==(GLuint _id) const {
  return ID == _id;
}

void GLShader::setBool(Program program, Location location, Uniform1b value) {
  KIVO_GL(glProgramUniform1f(program, location, value ? 1.0f : 0.0f));
}

void GLShader::setFloat(Program program, Location location, Uniform1f value) {
  KIVO_GL(glProgramUniform1f(program, location, value));
}

void GLShader::setInteger(Program program, Location location, Uniform1i value) {
  KIVO_GL(glProgramUniform1i(program, location, value));
}

void GLShader::setVector2b(Program program, Location location, const Uniformv2b& value) {
  KIVO_GL(glProgramUniform2ui(program, location, value[0] ? 1u : 0u, value[1] ? 1u : 0u));
}

void GLShader::setVector2f(Program program, Location location, const Uniformv2f& values) {
  KIVO_GL(glProgramUniform2f(program, location, values[0], values[1]));
}

void GLShader::setVector3f(Program program, Location location, const Uniformv3f& values) {
  KIVO_GL(glProgramUniform3f(program, location, values[0], values[1], values[2]));
}

void GLShader::setVectorv3(Program program, Location location, const glm::vec3& values) {
  KIVO_GL(glProgramUniform3f(program, location, values.x, values.y, values.z));
}

void GLShader::setVector4f(Program program, Location location, const Uniformv4f& values) {
  KIVO_GL(glProgramUniform4f(program, location, values[0], values[1], values[2], values[3]));
}

void GLShader::setMatrix2(Program program, Location location, const UniformMat2& values) {
  // Column-major, as the outer index is the column.
  const GLfloat matrix[4] = {values[0][0], values[0][1], values[1][0], values[1][1]};
  KIVO_GL(glProgramUniformMatrix2fv(program, location, 1, GL_FALSE, matrix));
}

void GLShader::setMatrix4(Program program, Location location, const UniformMat4& values) {
  GLfloat matrix[16];
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      matrix[column * 4 + row] = values[column][row];
    }
  }
  KIVO_GL(glProgramUniformMatrix4fv(program, location, 1, GL_FALSE, matrix));
}

} // namespace KIVO::SHADER_LIB
