#pragma once

#include <string>
#include <utility>

namespace KIVO {

// The OpenGL core profile version the renderer needs.
constexpr int REQUIRED_GL_MAJOR = 4;
constexpr int REQUIRED_GL_MINOR = 1;

// Window hints for a framebuffer of colour only, for the next window made.
void hintColourOnlyFramebuffer();

// "major.minor" at the start of a GL_VERSION string, or {0, 0}.
std::pair<int, int> leadingGLVersion(const char* version);

// What the system offers instead of the required context, found by making
// hidden probe windows: the newest core context it makes, else any context,
// as "3.3 (llvmpipe)"; empty when no context can be made at all. Needs GLFW
// started; leaves the default window hints and no context current.
std::string offeredOpenGL();

// Logs the one line saying why the game window could not be made, naming
// the requirement when the system's OpenGL is older. `glfw_error` is the
// window system's own complaint.
void reportWindowFailure(const std::string& glfw_error);

} // namespace KIVO
