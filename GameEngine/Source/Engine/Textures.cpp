#include "Engine/Textures.h"

#include "Engine/DebugPrinter.h"

namespace KIVO {

bool Textures::textureFilter(const std::string& name, TextureFilter) {
  DebugPrinter() << "KIVO TEXTURES error: textureFilter: cannot filter " << printable(name)
                 << ": this renderer has no filter per texture" << std::endl;
  return false;
}

} // namespace KIVO
