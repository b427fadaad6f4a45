#pragma once

// The few OpenGL 4.1 calls the engine makes that OpenGL ES 3.0 lacks, done
// with what it has. Included by GLApi.h in the browser build only.
#ifdef __EMSCRIPTEN__

#include <GLES3/gl3.h>

// WebGL 2 reads buffers back; the ES 3.0 header does not declare it.
extern "C" void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);

inline void glGetActiveUniformName(GLuint program, GLuint index, GLsizei size, GLsizei* length,
                                   GLchar* name) {
  GLint array_size = 0;
  GLenum type = 0;
  glGetActiveUniform(program, index, size, length, &array_size, &type, name);
}

namespace KIVO {
// Sets a uniform of another program than the one in use, and puts the one
// in use back: what glProgramUniform does in one call.
class ProgramForUniform {
public:
  explicit ProgramForUniform(GLuint program) {
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    if (static_cast<GLuint>(previous) != program) {
      glUseProgram(program);
    }
    switched = static_cast<GLuint>(previous) != program;
  }
  ~ProgramForUniform() {
    if (switched) {
      glUseProgram(static_cast<GLuint>(previous));
    }
  }
  ProgramForUniform(const ProgramForUniform&) = delete;
  ProgramForUniform& operator=(const ProgramForUniform&) = delete;

private:
  GLint previous = 0;
  bool switched = false;
};
} // namespace KIVO

inline void glProgramUniform1f(GLuint p, GLint l, GLfloat a) {
  KIVO::ProgramForUniform in_use(p);
  glUniform1f(l, a);
}
inline void glProgramUniform1i(GLuint p, GLint l, GLint a) {
  KIVO::ProgramForUniform in_use(p);
  glUniform1i(l, a);
}
inline void glProgramUniform2ui(GLuint p, GLint l, GLuint a, GLuint b) {
  KIVO::ProgramForUniform in_use(p);
  glUniform2ui(l, a, b);
}
inline void glProgramUniform2f(GLuint p, GLint l, GLfloat a, GLfloat b) {
  KIVO::ProgramForUniform in_use(p);
  glUniform2f(l, a, b);
}
inline void glProgramUniform3f(GLuint p, GLint l, GLfloat a, GLfloat b, GLfloat c) {
  KIVO::ProgramForUniform in_use(p);
  glUniform3f(l, a, b, c);
}
inline void glProgramUniform4f(GLuint p, GLint l, GLfloat a, GLfloat b, GLfloat c, GLfloat d) {
  KIVO::ProgramForUniform in_use(p);
  glUniform4f(l, a, b, c, d);
}
inline void glProgramUniformMatrix2fv(GLuint p, GLint l, GLsizei n, GLboolean t, const GLfloat* v) {
  KIVO::ProgramForUniform in_use(p);
  glUniformMatrix2fv(l, n, t, v);
}
inline void glProgramUniformMatrix4fv(GLuint p, GLint l, GLsizei n, GLboolean t, const GLfloat* v) {
  KIVO::ProgramForUniform in_use(p);
  glUniformMatrix4fv(l, n, t, v);
}

#endif
