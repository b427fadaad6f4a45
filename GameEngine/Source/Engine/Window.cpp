#include "Engine/Window.h"

#include "Engine/DebugPrinter.h"

namespace KIVO {

void Window::scaleMode(ScaleMode mode) {
  if (mode != LETTERBOX && mode != STRETCH) {
    DebugPrinter() << "KIVO RENDERER error: scaleMode: unknown scale mode "
                   << static_cast<int>(mode) << "; keeping the current one" << std::endl;
    return;
  }
  scale_mode = mode;
}

bool Window::saveScreenshot() {
  DebugPrinter() << "KIVO RENDERER error: saveScreenshot: this renderer has no frame to read"
                 << std::endl;
  return false;
}

} // namespace KIVO
