#pragma once

#include <algorithm>
#include <string>

#include "Engine/Font.h"
#include "Engine/Text/ShapedText.h"

namespace KIVO {

// The rules renderText lays a string out by, shared with measureText so that
// a measured string and a drawn one never disagree.
namespace TEXT_LAYOUT {

constexpr unsigned char LINE_FEED = 10;
constexpr unsigned char REPLACEMENT_GLYPH = '?';

// The glyph table entry a byte draws. The tables hold codes 0..127: a UTF-8
// lead byte (0xC0 and up) shows one '?' for the whole character; its
// continuation bytes (0x80..0xBF) draw nothing and do not move the pen.
inline int glyphFor(unsigned char byte) {
  if (byte < 0x80) {
    return byte;
  }
  return byte >= 0xC0 ? REPLACEMENT_GLYPH : 0;
}

// Strings of printable ASCII and line feeds: the ones the older calls lay
// out from the atlas, scaled; any other goes through shaping.
inline bool plainAscii(const std::string& str) {
  for (const char c : str) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte != LINE_FEED && (byte < 0x20 || byte > 0x7E)) {
      return false;
    }
  }
  return true;
}

// True for a scale measureText accepts (finite, 0 or more); otherwise logs
// one line naming `call` and the scale.
bool usableScale(const char* call, float scale);

// The box of the given sides (pixels) when each fits a float; otherwise
// {0, 0} and one line naming measureText and the scale.
TextSize finiteSize(double width, double height, double baseline, float scale);

// The layout box of shaped text, every side times `s`: the pen advance of
// its widest line, its lines times their height, its ascent. {0, 0}, logged
// naming `scale`, when a side is too large for a float.
TextSize shapedBox(const TEXT::ShapedText& text, double s, float scale);

// The layout box of `str` in a font whose pen advance for glyph table entry
// `code` is advance_of(code), in whole pixels: {0, 0}, logged, when a side
// is too large for a float. Allocates nothing. The caller checks the scale
// with usableScale first.
template <class AdvanceOf>
TextSize measure(const std::string& str, float scale, int line_height, int ascent,
                 AdvanceOf advance_of) {
  if (str.empty()) {
    return {};
  }
  // Whole pixels until the end: 100 000 advances add up without rounding.
  long long widest = 0;
  long long line = 0;
  long long lines = 1;
  for (const char c : str) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte == LINE_FEED) {
      widest = std::max(widest, line);
      line = 0;
      ++lines;
      continue;
    }
    line += advance_of(glyphFor(byte));
  }
  widest = std::max(widest, line);
  const double s = scale;
  return finiteSize(static_cast<double>(widest) * s, static_cast<double>(lines) * line_height * s,
                    static_cast<double>(ascent) * s, scale);
}

} // namespace TEXT_LAYOUT
} // namespace KIVO
