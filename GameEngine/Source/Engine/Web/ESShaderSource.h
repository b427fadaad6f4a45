#pragma once

#include <string>

namespace KIVO {

// The OpenGL ES 3.0 variant of a GLSL 4.1 core shader stage, as the browser's
// WebGL 2 compiles it: the version line becomes "#version 300 es" with
// default precisions, each block of stage inputs or outputs becomes plain
// variables named <block>_<member> (so the two stages still meet by name),
// and output layouts lose their dual-source index. Sources already written
// for OpenGL ES are returned unchanged.
std::string esShaderSource(const std::string& source);

} // namespace KIVO
