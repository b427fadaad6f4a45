#include "IconArt.h"

#include "ArtKit.h"
#include "CharacterArt.h"
#include "Palette.h"

namespace ICONART {
namespace {
namespace P = PALETTE;

constexpr int LOW = ICON_SIZE / ARTKIT::PIXEL; // side on the low-resolution grid
constexpr int FRAME = 3;                       // wall thickness around the floor

// Floor tiles with a little noise, as in the rooms.
void floorTiles(Image& low) {
  for (int y = FRAME; y < LOW - FRAME; ++y) {
    for (int x = FRAME; x < LOW - FRAME; ++x) {
      const bool grout = (x - FRAME) % 6 == 5 || (y - FRAME) % 6 == 5;
      const int shade = ARTKIT::pick(x, y, 7, 5);
      low.set(x, y, grout ? P::FLOOR_GROUT : shade == 0 ? P::FLOOR_LIGHT : P::FLOOR_MID);
    }
  }
}
} // namespace

Image drawIcon() {
  Image low(LOW, LOW);
  // A square with its corners cut, so the icon reads as a tile, not a photo.
  low.fillRect(1, 0, LOW - 2, LOW, P::WALL_DARK);
  low.fillRect(0, 1, LOW, LOW - 2, P::WALL_DARK);
  low.frameRect(1, 1, LOW - 2, LOW - 2, P::WALL_RIM);
  low.frameRect(2, 2, LOW - 4, LOW - 4, P::WALL_MORTAR);
  floorTiles(low);
  const Image player = CHARACTERART::playerSketch().trimmed();
  low.draw(player, (LOW - player.width()) / 2, (LOW - player.height()) / 2);
  return ARTKIT::finish(low, ICON_SIZE, ICON_SIZE);
}

} // namespace ICONART
