#pragma once

#include <string>

struct GLFWwindow;

namespace KIVO {

// True when the calling thread holds the OpenGL context. A GL call made
// anywhere else is lost without an error (a texture uploads as black), so
// every engine call that needs the context asks this first. On a refusal it
// logs one line naming `call` (and `path`, escaped, when given).
bool onGraphicsThread(const char* call, const std::string& path = {});

// Whether this thread made a context current through makeContextCurrent and
// has not let it go since. Asking the window library costs a call into it
// and a thread-specific look-up; a draw call asks for every sprite.
inline thread_local bool made_context_current = false;

// Makes `window`'s context current on the calling thread (null: none) and
// remembers it for the checks.
void makeContextCurrent(GLFWwindow* window);
// The window of the calling thread's current context is being destroyed:
// the thread holds no context afterwards.
void forgetCurrentContext();

// onGraphicsThread without a path, kept out of line so that the per-item
// calls below stay a flag test and a jump.
[[gnu::cold, gnu::noinline]] bool onGraphicsThreadAsked(const char* call);

// onGraphicsThread for the calls made once per item: the common case is one
// read of a thread-local flag.
inline bool drawingThread(const char* call) {
  return made_context_current || onGraphicsThreadAsked(call);
}

} // namespace KIVO
