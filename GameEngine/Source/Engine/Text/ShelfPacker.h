#pragma once

#include <vector>

namespace KIVO::TEXT {

// Places rectangles on one square page in shelves: rows as high as the
// tallest rectangle that opened them, filled left to right. What is placed
// never moves. A gap of one texel on the right and below each rectangle
// keeps linear sampling from reading a neighbour.
class ShelfPacker {
public:
  static constexpr int GAP = 1; // texels

  explicit ShelfPacker(int side) : page_side(side) {}

  // Finds room for width x height; false when the page has none (a larger
  // rectangle than the page never fits).
  bool place(int width, int height, int& x, int& y);
  int side() const { return page_side; }
  // Texels from the top down to the first row no shelf uses.
  int usedHeight() const { return next_shelf_y; }

private:
  struct Shelf {
    int y;      // top row
    int height; // rows, gap included
    int used;   // columns taken from the left, gaps included
  };

  int page_side; // texels
  int next_shelf_y = 0;
  std::vector<Shelf> shelves;
};

} // namespace KIVO::TEXT
