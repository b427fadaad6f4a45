#include "AtlasArt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Image.h"

namespace ATLASART {
namespace {

constexpr int SHAPES = 5;
constexpr int MIDDLE = SIDE / 2;

Image drawPicture(int index) {
  Image p(SIDE, SIDE);
  const Rgba colour = colourOf(index);
  switch (index % SHAPES) {
  case 0: // disc
    p.fillCircle(MIDDLE, MIDDLE, 8, colour);
    break;
  case 1: // square
    p.fillRect(3, 3, SIDE - 6, SIDE - 6, colour);
    break;
  case 2: // diamond
    for (int y = 0; y < SIDE; ++y) {
      for (int x = 0; x < SIDE; ++x) {
        if (std::abs(x - MIDDLE) + std::abs(y - MIDDLE) <= 8) {
          p.set(x, y, colour);
        }
      }
    }
    break;
  case 3: // ring with a dot
    p.fillCircle(MIDDLE, MIDDLE, 9, colour);
    p.fillCircle(MIDDLE, MIDDLE, 5, Rgba());
    p.fillCircle(MIDDLE, MIDDLE, 2, colour);
    break;
  default: // cross
    p.fillRect(MIDDLE - 3, 1, 6, SIDE - 2, colour);
    p.fillRect(1, MIDDLE - 3, SIDE - 2, 6, colour);
    break;
  }
  return p;
}

} // namespace

const std::vector<std::string>& pictureNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (int i = 0; i < PICTURES; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Pictures/p%02d.png", i);
      list.emplace_back(name);
    }
    return list;
  }();
  return names;
}

Rgba colourOf(int index) {
  // Hues 7.2 degrees apart at full saturation: neighbours differ by at
  // least 30 in one channel.
  const double hue = 360.0 * index / PICTURES;
  const double sector = hue / 60.0;
  const double f = sector - std::floor(sector);
  const int up = static_cast<int>(std::lround(255 * f));
  const int down = 255 - up;
  switch (static_cast<int>(sector) % 6) {
  case 0:
    return Rgba(255, static_cast<std::uint8_t>(up), 0);
  case 1:
    return Rgba(static_cast<std::uint8_t>(down), 255, 0);
  case 2:
    return Rgba(0, 255, static_cast<std::uint8_t>(up));
  case 3:
    return Rgba(0, static_cast<std::uint8_t>(down), 255);
  case 4:
    return Rgba(static_cast<std::uint8_t>(up), 0, 255);
  default:
    return Rgba(255, 0, static_cast<std::uint8_t>(down));
  }
}

void drawPictures(AssetSink& sink) {
  for (int i = 0; i < PICTURES; ++i) {
    sink.picture(pictureNames()[static_cast<size_t>(i)], drawPicture(i));
  }
}

} // namespace ATLASART
