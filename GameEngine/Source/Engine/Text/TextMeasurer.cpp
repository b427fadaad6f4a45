#include "Engine/Text/TextMeasurer.h"

#include "Engine/TextLayout.h"

namespace KIVO::TEXT {

bool TextMeasurer::open(const unsigned char* data, size_t size, int pixels) {
  return face.openMemoryCopy(library, data, size, "font in memory", {"TextMeasurer::open"}) &&
         face.setPixelSize(pixels);
}

TextSize TextMeasurer::measure(const std::string& str, float scale) {
  FontFace* faces[] = {&face};
  if (str.empty() || !face.isOpen() ||
      !shaper.shape(str, faces, 1, face.pixelSize(), std::string(), shaped)) {
    return {};
  }
  return TEXT_LAYOUT::shapedBox(shaped, scale, scale);
}

} // namespace KIVO::TEXT
