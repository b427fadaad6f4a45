#include "Engine/AtlasLayout.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

#include "Engine/Text/ShelfPacker.h"

namespace KIVO {

AtlasLayout layoutAtlas(const std::vector<std::pair<int, int>>& sizes, int padding, int max_side) {
  AtlasLayout layout;
  layout.places.resize(sizes.size());
  const int gap = TEXT::ShelfPacker::GAP;
  auto fitsAlone = [&](const std::pair<int, int>& size) {
    return size.first > 0 && size.second > 0 && size.first + 2 * padding + gap <= max_side &&
           size.second + 2 * padding + gap <= max_side;
  };
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Tall first: each shelf is then opened by its tallest picture and wastes little.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sizes[a].second > sizes[b].second; });
  if (max_side < 1 || std::none_of(sizes.begin(), sizes.end(), fitsAlone)) {
    return layout;
  }
  for (int side = std::min(64, max_side);; side = std::min(side * 2, max_side)) {
    TEXT::ShelfPacker packer(side);
    std::vector<AtlasLayout::Place> places(sizes.size());
    bool all = true;
    for (size_t i : order) {
      if (!fitsAlone(sizes[i])) {
        continue;
      }
      int x = 0;
      int y = 0;
      if (packer.place(sizes[i].first + 2 * padding, sizes[i].second + 2 * padding, x, y)) {
        places[i] = AtlasLayout::Place{x + padding, y + padding};
      } else {
        all = false;
      }
    }
    if (all || side == max_side) {
      layout.width = side;
      layout.height = packer.usedHeight();
      layout.places = std::move(places);
      return layout;
    }
  }
}

void copyPadded(unsigned char* page, int page_width, const unsigned char* rgba, int width,
                int height, int x, int y, int padding) {
  const size_t row_bytes = static_cast<size_t>(width) * 4;
  for (int row = -padding; row < height + padding; ++row) {
    const int from_row = std::clamp(row, 0, height - 1);
    const unsigned char* source = rgba + static_cast<size_t>(from_row) * row_bytes;
    unsigned char* target =
        page + (static_cast<size_t>(y + row) * page_width + static_cast<size_t>(x)) * 4;
    std::memcpy(target, source, row_bytes);
    for (int column = 1; column <= padding; ++column) {
      std::memcpy(target - 4 * column, source, 4);
      std::memcpy(target + row_bytes + 4 * (column - 1), source + row_bytes - 4, 4);
    }
  }
}

} // namespace KIVO
