/*
 * Supplies the coarse canvas that pictures start on, the scaling that ends them, and repeatable
 * noise.
 */
#include "ArtKit.h"

namespace ARTKIT {

Image canvasFor(int width, int height) {
  // Rounds up so that finish has enough to trim: a height of 49 gives 25 rows, enlarged to 50.
  return Image((width + PIXEL - 1) / PIXEL, (height + PIXEL - 1) / PIXEL);
}

Image finish(const Image& low, int width, int height) {
  return low.enlarged(PIXEL).cropped(0, 0, width, height);
}

std::uint32_t hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                    static_cast<std::uint32_t>(y) * 0xd8163841u ^
                    static_cast<std::uint32_t>(seed) * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

int pick(int x, int y, int seed, int range) {
  return static_cast<int>(hash(x, y, seed) % static_cast<std::uint32_t>(range));
}

} // namespace ARTKIT
