#pragma once

#include <string>

namespace KIVO {

// True when the calling thread holds the OpenGL context. A GL call made
// anywhere else is lost without an error (a texture uploads as black), so
// every engine call that needs the context asks this first. On a refusal it
// logs one line naming `call` (and `path`, escaped, when given).
bool onGraphicsThread(const char* call, const std::string& path = {});

} // namespace KIVO
