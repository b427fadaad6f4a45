#pragma once

// The OpenGL entry points the engine calls: OpenGL 4.1 core through GLEW's
// loader on the desktop, OpenGL ES 3.0 (WebGL 2) linked directly in the
// browser. Every GL source includes this instead of a loader's header.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glew.h>
#endif

namespace KIVO {

// A one-channel texture's internal format: OpenGL ES takes only the sized one.
#ifdef __EMSCRIPTEN__
constexpr GLint GL_ONE_CHANNEL_INTERNAL_FORMAT = GL_R8;
#else
constexpr GLint GL_ONE_CHANNEL_INTERNAL_FORMAT = GL_RED;
#endif

} // namespace KIVO
