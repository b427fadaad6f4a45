#pragma once

#include <vector>

namespace KIVO {

// Where each picture of an atlas lands on its one page. Kept apart from the
// decoding and the upload so that the arithmetic can be checked without a
// window.
struct AtlasLayout {
  struct Place {
    int x = -1; // the picture's own top-left texel on the page; -1 when not on it
    int y = -1;
    bool packed() const { return x >= 0; }
  };
  int width = 0;             // page texels; 0 when nothing is on the page
  int height = 0;            // rows down to the last shelf
  std::vector<Place> places; // one per size, in the sizes' order
};

// Lays out pictures of `sizes` (width, height pairs, each positive), each
// with `padding` texels of its edge around it, on the smallest square page
// side (a power of two from 64, at most max_side) that takes every picture
// that fits a page alone; the tallest go first. At max_side the pictures
// with no room are left off the page. The page is cut below its last shelf.
AtlasLayout layoutAtlas(const std::vector<std::pair<int, int>>& sizes, int padding, int max_side);

// Copies width x height RGBA texels to (x, y) of a page `page_width` texels
// wide, and repeats its edge rows and columns `padding` texels outward
// (corners included), so that linear sampling at its border reads its own
// colour. The caller keeps the padded rectangle inside the page.
void copyPadded(unsigned char* page, int page_width, const unsigned char* rgba, int width,
                int height, int x, int y, int padding);

} // namespace KIVO
