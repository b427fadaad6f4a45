#pragma once

#include <string>

namespace kivotest {

// A font of one bit per pixel, written out in the text format X11 bitmap
// fonts come in: a 10 pixel strike with a space and an 'A' whose three rows
// are BITMAP_FONT_A, '#' for ink.
constexpr int BITMAP_FONT_SIZE = 10; // pixels, the only size it has
constexpr const char* BITMAP_FONT_A[] = {"##########", "#........#", "#.#.#.#.#."};

inline std::string bitmapFont() {
  return "STARTFONT 2.1\n"
         "FONT -kivo-block-medium-r-normal--10-100-75-75-c-100-iso10646-1\n"
         "SIZE 10 75 75\n"
         "FONTBOUNDINGBOX 10 10 0 -2\n"
         "STARTPROPERTIES 3\n"
         "PIXEL_SIZE 10\n"
         "FONT_ASCENT 8\n"
         "FONT_DESCENT 2\n"
         "ENDPROPERTIES\n"
         "CHARS 2\n"
         "STARTCHAR space\nENCODING 32\nSWIDTH 1000 0\nDWIDTH 10 0\nBBX 1 1 0 0\nBITMAP\n00\n"
         "ENDCHAR\n"
         "STARTCHAR A\nENCODING 65\nSWIDTH 1000 0\nDWIDTH 10 0\nBBX 10 3 0 0\nBITMAP\n"
         "FFC0\n8040\nAA80\nENDCHAR\n"
         "ENDFONT\n";
}

} // namespace kivotest
