#pragma once

#include <cstddef>
#include <string>

#include "Engine/Font.h"
#include "Engine/Text/FontFace.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/Text/ShapedText.h"
#include "Engine/Text/TextShaper.h"

namespace KIVO::TEXT {

// Measures shaped text in one face, with no renderer and no graphics
// context, by the rules the renderer draws it with: the window-less
// renderer of the gameplay tests measures the built-in font with it.
class TextMeasurer {
public:
  // Opens the face in `data` (copied) at `pixels`; false, logged, when it cannot.
  bool open(const unsigned char* data, size_t size, int pixels);
  // The box of `str` shaped at the face's size, times `scale`; {0, 0} when
  // nothing is open.
  TextSize measure(const std::string& str, float scale);

private:
  FontLibrary library; // declared before the face, which must close first
  FontFace face;
  TextShaper shaper;
  ShapedText shaped;
};

} // namespace KIVO::TEXT
