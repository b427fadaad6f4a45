#include "Engine/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/DebugPrinter.h"

namespace KIVO::TEXT_LAYOUT {

bool usableScale(const char* call, float scale) {
  if (std::isfinite(scale) && scale >= 0.0f) {
    return true;
  }
  DebugPrinter() << "KIVO TEXT error: " << call << ": scale " << scale
                 << " is not a size (finite, 0 or more); measured as 0 x 0" << std::endl;
  return false;
}

TextSize finiteSize(double width, double height, double baseline, float scale) {
  // Compared before the conversion, which is undefined past the float range.
  constexpr double LARGEST = std::numeric_limits<float>::max();
  if (std::abs(width) <= LARGEST && std::abs(height) <= LARGEST && std::abs(baseline) <= LARGEST) {
    TextSize size;
    size.width = static_cast<float>(width);
    size.height = static_cast<float>(height);
    size.baseline = static_cast<float>(baseline);
    return size;
  }
  DebugPrinter() << "KIVO TEXT error: measureText: at scale " << scale
                 << " the text is too large to measure; measured as 0 x 0" << std::endl;
  return {};
}

TextSize shapedBox(const TEXT::ShapedText& text, double s, float scale) {
  const std::vector<int>& widths = text.line_widths;
  const int widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
  return finiteSize(widest / 64.0 * s, static_cast<double>(widths.size()) * text.line_height * s,
                    static_cast<double>(text.ascent) * s, scale);
}

} // namespace KIVO::TEXT_LAYOUT
