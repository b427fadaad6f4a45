#include "Engine/OpenGL/GLFontSet.h"

#include <cstring>

namespace KIVO {

void GLFontSet::setName(const char* name) {
  const char* source = name != nullptr ? name : "";
  const size_t length = std::strlen(source);
  name_storage = std::make_unique<char[]>(length + 1);
  std::memcpy(name_storage.get(), source, length + 1);
  font_name = name_storage.get();
}

} // namespace KIVO
