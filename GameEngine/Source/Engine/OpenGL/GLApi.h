#pragma once

// The OpenGL entry points the engine calls: OpenGL 4.1 core through GLEW's
// loader on the desktop, OpenGL ES 3.0 (WebGL 2) linked directly in the
// browser. Every GL source includes this instead of a loader's header.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

#include "Engine/Web/GLESCompat.h"
#else
#include <GL/glew.h>
#endif
