#include "Engine/Text/ShelfPacker.h"

namespace KIVO::TEXT {

bool ShelfPacker::place(int width, int height, int& x, int& y) {
  if (width < 0 || height < 0) {
    return false;
  }
  const int w = width + GAP;
  const int h = height + GAP;
  if (w > page_side || h > page_side) {
    return false;
  }
  // The lowest shelf it fits that wastes at most a third of its height, so
  // a row of small glyphs does not fill a tall shelf's width.
  Shelf* best = nullptr;
  for (Shelf& shelf : shelves) {
    if (shelf.height >= h && page_side - shelf.used >= w && shelf.height - h <= shelf.height / 3 &&
        (best == nullptr || shelf.height < best->height)) {
      best = &shelf;
    }
  }
  if (best == nullptr) {
    if (page_side - next_shelf_y < h) {
      // No new shelf: any shelf with room takes it.
      for (Shelf& shelf : shelves) {
        if (shelf.height >= h && page_side - shelf.used >= w) {
          best = &shelf;
          break;
        }
      }
      if (best == nullptr) {
        return false;
      }
    } else {
      shelves.push_back(Shelf{next_shelf_y, h, 0});
      next_shelf_y += h;
      best = &shelves.back();
    }
  }
  x = best->used;
  y = best->y;
  best->used += w;
  return true;
}

} // namespace KIVO::TEXT
