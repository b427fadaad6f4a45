#include "Engine/Text/FontLibrary.h"

#include <ostream>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Engine/DebugPrinter.h"

namespace KIVO {

FontLibrary::~FontLibrary() {
  if (library != nullptr) {
    FT_Done_FreeType(library);
  }
}

FT_LibraryRec_* FontLibrary::handle() {
  if (library == nullptr && FT_Init_FreeType(&library) != 0) {
    library = nullptr;
    DebugPrinter() << "ERROR::FREETYPE: Could not init FreeType Library" << std::endl;
  }
  return library;
}

} // namespace KIVO
