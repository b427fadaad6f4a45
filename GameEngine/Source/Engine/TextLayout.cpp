#include "Engine/TextLayout.h"

#include <cmath>

#include "Engine/DebugPrinter.h"

namespace KIVO::TEXT_LAYOUT {

bool usableScale(const char* call, float scale) {
  if (std::isfinite(scale) && scale >= 0.0f) {
    return true;
  }
  DebugPrinter() << call << ": scale " << scale
                 << " is not a size (finite, 0 or more); measured as 0 x 0" << std::endl;
  return false;
}

} // namespace KIVO::TEXT_LAYOUT
