/*
 * Lays pictures out in rows, each under its name. A first pass renders the labels and picks
 * positions, which settles the sheet's height; a second pass draws. The pictures, places and
 * labels lists share one index, so they must stay in step.
 */
#include "ContactSheet.h"

#include "Palette.h"

#include <algorithm>

namespace {

constexpr int SHEET_WIDTH = 2200;
constexpr int MARGIN = 16;
constexpr int LABEL_SIZE = 16; // pixels
constexpr int LABEL_GAP = 4;
constexpr int CHECKER = 8;
const Rgba SHEET_BACKGROUND = hex(0x101014);
const Rgba CHECKER_DARK = hex(0x2a2a30);
const Rgba CHECKER_LIGHT = hex(0x3a3a42);

struct Placement {
  int x;
  int y;
};

void checkerboard(Image& sheet, int x, int y, int w, int h) {
  for (int yy = 0; yy < h; ++yy) {
    for (int xx = 0; xx < w; ++xx) {
      const bool light = ((xx / CHECKER) + (yy / CHECKER)) % 2 == 0;
      sheet.set(x + xx, y + yy, light ? CHECKER_LIGHT : CHECKER_DARK);
    }
  }
}

} // namespace

Image buildContactSheet(const std::vector<AssetSink::Entry>& written, Lettering& lettering) {
  // The small pictures first, the room backgrounds after them.
  std::vector<AssetSink::Entry> pictures = written;
  // rfind limited to position 0 is a prefix test, and the stable partition keeps the written order
  // within both groups.
  std::stable_partition(pictures.begin(), pictures.end(),
                        [](const AssetSink::Entry& e) { return e.name.rfind("Rooms/", 0) != 0; });
  const int label_height = lettering.render("Ag", LABEL_SIZE, PALETTE::WHITE).height();
  // Shelf packing in the order the pictures were written.
  std::vector<Placement> places;
  std::vector<Image> labels;
  int x = MARGIN;
  int y = MARGIN;
  int shelf = 0;
  for (const auto& entry : pictures) {
    labels.push_back(lettering.render(entry.name, LABEL_SIZE, PALETTE::BONE));
    const int w = std::max(entry.image.width(), labels.back().width());
    const int h = label_height + LABEL_GAP + entry.image.height();
    // A width of 2168 just fits an empty shelf (16 + 2168 + 16 = 2200). Without the x > MARGIN
    // test, a wider item would wrap from a shelf that is still empty.
    if (x + w + MARGIN > SHEET_WIDTH && x > MARGIN) {
      x = MARGIN;
      y += shelf + MARGIN;
      shelf = 0;
    }
    places.push_back({x, y});
    x += w + MARGIN;
    shelf = std::max(shelf, h);
  }
  Image sheet(SHEET_WIDTH, y + shelf + MARGIN, SHEET_BACKGROUND);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Image& picture = pictures[i].image;
    const int top = places[i].y + label_height + LABEL_GAP;
    sheet.draw(labels[i], places[i].x, places[i].y);
    // Must come before the picture, which is blended over it.
    checkerboard(sheet, places[i].x, top, picture.width(), picture.height());
    sheet.draw(picture, places[i].x, top);
  }
  return sheet;
}
