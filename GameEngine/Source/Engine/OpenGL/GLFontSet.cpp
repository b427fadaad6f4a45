#include "Engine/OpenGL/GLFontSet.h"

#include <cstring>

#include "Engine/DebugPrinter.h"
#include "Engine/HotReloadWatch.h"

namespace KIVO {

GLFontSet::~GLFontSet() {
  HOTRELOAD::unwatch(this);
}

bool GLFontSet::reload(FontLibrary& library) {
  auto fresh_face = std::make_unique<FontFace>();
  if (!fresh_face->openFile(library, font_name, {"reload", nullptr})) {
    return false;
  }
  auto fresh_atlas = std::make_unique<FontTextureAtlas>();
  if (!fresh_atlas->init(*fresh_face, font_size)) {
    DebugPrinter() << "KIVO TEXT error: reload: cannot draw " << printable(font_name) << " at "
                   << font_size << " pixels; the old font stays" << std::endl;
    return false;
  }
  atlas = std::move(fresh_atlas);
  face = std::move(fresh_face);
  line_height = face->lineHeight();
  ascent = face->ascent();
  return true;
}

void GLFontSet::setName(const char* name) {
  const char* source = name != nullptr ? name : "";
  const size_t length = std::strlen(source);
  name_storage = std::make_unique<char[]>(length + 1);
  std::memcpy(name_storage.get(), source, length + 1);
  font_name = name_storage.get();
}

} // namespace KIVO
