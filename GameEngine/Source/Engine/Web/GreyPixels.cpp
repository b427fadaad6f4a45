#ifdef __EMSCRIPTEN__

#include "Engine/Web/GreyPixels.h"

#include <cstddef>
#include <vector>

namespace KIVO {

const unsigned char* spreadGrey(const unsigned char* grey, int width, int height, int channels) {
  // The browser build has one thread; uploads happen on it.
  static std::vector<unsigned char> rgba;
  const size_t texels =
      static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0);
  if (rgba.size() < texels * 4) {
    rgba.resize(texels * 4);
  }
  const bool with_alpha = channels == 2;
  for (size_t texel = 0; texel < texels; ++texel) {
    const unsigned char* from = grey + texel * (with_alpha ? 2 : 1);
    unsigned char* to = rgba.data() + texel * 4;
    to[0] = to[1] = to[2] = from[0];
    to[3] = with_alpha ? from[1] : 255;
  }
  return rgba.data();
}

} // namespace KIVO

#endif
