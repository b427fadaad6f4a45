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

namespace KIVO {

// Drains glGetError; logs one line per error found. Returns the number found.
int reportGLErrors(const char* call, const char* file, int line);

} // namespace KIVO
