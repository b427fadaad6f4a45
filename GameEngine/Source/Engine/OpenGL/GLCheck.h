#pragma once

// Wraps one OpenGL call. In debug builds every error the driver has queued
// after the call is drained and logged with the file, line and call text;
// release builds make the plain call.
#ifdef NDEBUG
#define KIVO_GL(call) call
#else
#define KIVO_GL(call)                                                                              \
  do {                                                                                             \
    call;                                                                                          \
    ::KIVO::reportGLErrors(#call, __FILE__, __LINE__);                                             \
  } while (false)
#endif

// Wraps one OpenGL call whose failure decides a result: in every build the
// errors it left are drained and logged as above, and the expression is true
// when there were none. Errors queued before the call are taken for its own,
// so a caller that may inherit some drains them first.
#define KIVO_GL_OK(call)                                                                           \
  (static_cast<void>(call), ::KIVO::reportGLErrors(#call, __FILE__, __LINE__) == 0)

namespace KIVO {

// Drains glGetError; logs one line per error found. Returns the number found.
int reportGLErrors(const char* call, const char* file, int line);

} // namespace KIVO
