#include "ObjectArt.h"

#include "ArtKit.h"
#include "Palette.h"

namespace OBJECTART {
namespace {

namespace P = PALETTE;

// Pictures drawn at their own size in the game; their boxes follow them.
constexpr int CRATE_SIZE = 64;
constexpr int PICKUP_SIZE = 24;
constexpr int STAIRCASE_SIZE = 80;
constexpr int SHOT_SIZE = 10;
constexpr int ARROW_WIDTH = 150;
constexpr int ARROW_HEIGHT = 10;
constexpr int FLASH_SIZE = 8;
// A locked gate spans a 96-pixel door gap and reaches this far into it from
// the outside, where a player walking into the closed door stops.
constexpr int GATE_SPAN = 96;
constexpr int GATE_DEPTH = 32;
constexpr int PUFF_SIZE = 96;

Image crateBody() {
  Image c = ARTKIT::canvasFor(CRATE_SIZE, CRATE_SIZE); // 32 x 32
  c.fillRect(1, 1, 30, 30, P::WOOD);
  // Vertical boards.
  for (int x = 5; x < 27; x += 5) {
    c.fillRect(x, 4, 1, 24, P::WOOD_DARK);
    c.fillRect(x + 1, 4, 1, 24, P::WOOD_LIGHT);
  }
  // Diagonal brace.
  for (int i = 0; i < 3; ++i) {
    c.line(5 + i, 27, 26, 6 - i + 2, i == 1 ? P::WOOD_HIGHLIGHT : P::WOOD_LIGHT);
  }
  c.line(5, 26, 25, 6, P::WOOD_DARK);
  // Frame planks with lit top edges.
  c.frameRect(1, 1, 30, 30, P::WOOD_DARK);
  c.fillRect(2, 2, 28, 3, P::WOOD_LIGHT);
  c.fillRect(2, 27, 28, 3, P::WOOD_LIGHT);
  c.fillRect(2, 2, 3, 28, P::WOOD_LIGHT);
  c.fillRect(27, 2, 3, 28, P::WOOD_LIGHT);
  c.fillRect(2, 2, 28, 1, P::WOOD_HIGHLIGHT);
  c.fillRect(2, 2, 1, 28, P::WOOD_HIGHLIGHT);
  c.fillRect(2, 29, 28, 1, P::WOOD_DARK);
  c.fillRect(29, 2, 1, 28, P::WOOD_DARK);
  // Iron corner nails.
  const int nails[4][2] = {{3, 3}, {27, 3}, {3, 27}, {27, 27}};
  for (const auto& n : nails) {
    c.fillRect(n[0], n[1], 2, 2, P::IRON);
    c.set(n[0], n[1], P::IRON_LIGHT);
  }
  return c;
}

Image drawCrate() {
  Image c = crateBody();
  c.frameRect(0, 0, 32, 32, P::INK);
  return ARTKIT::finish(c, CRATE_SIZE, CRATE_SIZE);
}

// The same crate, split and splintered: shown once it has taken half damage.
Image drawDamagedCrate() {
  Image c = crateBody();
  c.frameRect(0, 0, 32, 32, P::INK);
  // A corner knocked off, with raw light wood along the break.
  for (int row = 0; row < 9; ++row) {
    c.eraseRect(0, row, 9 - row, 1);
    c.set(9 - row, row, P::WOOD_HIGHLIGHT);
    c.set(10 - row, row, P::WOOD_DARK);
  }
  // Cracks running through the boards, and a gap where a plank split.
  c.line(8, 5, 11, 12, P::NIGHT);
  c.line(11, 12, 9, 18, P::NIGHT);
  c.line(9, 18, 12, 25, P::NIGHT);
  c.line(20, 9, 22, 15, P::NIGHT);
  c.line(22, 15, 19, 21, P::NIGHT);
  c.fillRect(15, 17, 3, 8, P::NIGHT);
  c.set(15, 16, P::WOOD_HIGHLIGHT);
  c.set(17, 25, P::WOOD_HIGHLIGHT);
  c.set(14, 20, P::WOOD_HIGHLIGHT);
  // A nail sprung loose.
  c.fillRect(3, 27, 2, 2, P::WOOD_DARK);
  c.set(6, 28, P::IRON_LIGHT);
  c.outline(P::INK);
  return ARTKIT::finish(c, CRATE_SIZE, CRATE_SIZE);
}

Image drawCoin() {
  Image c = ARTKIT::canvasFor(PICKUP_SIZE, PICKUP_SIZE); // 12 x 12
  c.fillEllipse(1, 1, 10, 10, P::GOLD_DARK);
  c.fillEllipse(1, 1, 9, 9, P::GOLD);
  c.fillEllipse(3, 3, 6, 6, P::GOLD_DARK);
  c.fillEllipse(3, 3, 5, 5, P::GOLD);
  c.fillRect(5, 4, 1, 4, P::GOLD_LIGHT);
  c.set(3, 2, P::GOLD_LIGHT);
  c.set(2, 3, P::GOLD_LIGHT);
  c.set(2, 4, P::GOLD_LIGHT);
  c.outline(P::INK);
  return ARTKIT::finish(c, PICKUP_SIZE, PICKUP_SIZE);
}

Image drawHeart() {
  Image h = ARTKIT::canvasFor(PICKUP_SIZE, PICKUP_SIZE);
  h.fillCircle(3, 4, 2, P::HEART);
  h.fillCircle(7, 4, 2, P::HEART);
  h.fillRect(3, 3, 5, 3, P::HEART);
  for (int row = 0; row < 5; ++row) {
    h.fillRect(1 + row, 6 + row, 9 - 2 * row, 1, P::HEART);
  }
  h.fillRect(7, 6, 2, 2, P::HEART_DARK);
  h.fillRect(6, 8, 2, 1, P::HEART_DARK);
  h.fillRect(2, 3, 2, 2, P::HEART_LIGHT);
  h.set(2, 5, P::HEART_LIGHT);
  h.outline(P::INK);
  return ARTKIT::finish(h, PICKUP_SIZE, PICKUP_SIZE);
}

Image drawStaircase() {
  Image s = ARTKIT::canvasFor(STAIRCASE_SIZE, STAIRCASE_SIZE); // 40 x 40
  // Stone rim around a stairwell that sinks into darkness.
  s.fillRect(0, 0, 40, 40, P::WALL_RIM);
  s.fillRect(0, 0, 40, 2, P::WALL_RIM_LIGHT);
  s.fillRect(0, 0, 2, 40, P::WALL_RIM_LIGHT);
  s.fillRect(38, 0, 2, 40, P::WALL_MID);
  s.fillRect(0, 38, 40, 2, P::WALL_MID);
  s.fillRect(4, 4, 32, 32, P::INK);
  static const Rgba steps[] = {P::FLOOR_LIGHT,  P::FLOOR_MID,   P::FLOOR_DARK,
                               P::FLOOR_SHADOW, P::WALL_MORTAR, P::NIGHT};
  for (int i = 0; i < 6; ++i) {
    const int y = 5 + i * 5;
    s.fillRect(5, y, 30, 4, steps[i]);
    s.fillRect(5, y, 30, 1, i < 3 ? P::FLOOR_LIGHT : steps[i > 0 ? i - 1 : 0]);
  }
  // Side walls of the well narrow the deeper steps for perspective.
  for (int i = 0; i < 6; ++i) {
    s.fillRect(5, 5 + i * 5, i, 5, P::WALL_DARK);
    s.fillRect(35 - i, 5 + i * 5, i, 5, P::WALL_DARK);
  }
  s.frameRect(0, 0, 40, 40, P::INK);
  // A gold arrow on the rim pointing down the stairs.
  s.fillRect(19, 1, 2, 2, P::GOLD_LIGHT);
  return ARTKIT::finish(s, STAIRCASE_SIZE, STAIRCASE_SIZE);
}

Image drawProjectile() {
  Image p = ARTKIT::canvasFor(SHOT_SIZE, SHOT_SIZE); // 5 x 5
  p.fillRect(1, 0, 3, 5, P::SPARK_EDGE);
  p.fillRect(0, 1, 5, 3, P::SPARK_EDGE);
  p.fillRect(1, 1, 3, 3, P::SPARK);
  p.set(2, 2, P::SPARK_CORE);
  p.set(1, 1, P::SPARK_CORE);
  return ARTKIT::finish(p, SHOT_SIZE, SHOT_SIZE);
}

// The arrow turns about its centre, which sits on the player, so only the
// right half is drawn: a dotted guide ending in an arrow head.
Image drawAimingArrow() {
  Image a = ARTKIT::canvasFor(ARROW_WIDTH, ARROW_HEIGHT); // 75 x 5
  for (int x = 46; x < 68; x += 3) {
    a.fillRect(x, 2, 2, 1, P::SPARK.withAlpha(200));
  }
  a.fillRect(68, 2, 6, 1, P::SPARK_CORE);
  a.line(69, 0, 74, 2, P::SPARK);
  a.line(69, 4, 74, 2, P::SPARK);
  a.fillRect(70, 1, 3, 3, P::SPARK);
  a.set(72, 2, P::SPARK_CORE);
  return ARTKIT::finish(a, ARROW_WIDTH, ARROW_HEIGHT);
}

// Iron bars across a north or south door gap, seen from the room: upright
// bars joined by two crossbars, pointed at the room side.
Image gateAcross() {
  Image g = ARTKIT::canvasFor(GATE_SPAN, GATE_DEPTH); // 48 x 16
  for (int x = 2; x < 48; x += 6) {
    g.fillRect(x, 0, 2, 14, P::IRON);
    g.fillRect(x, 0, 1, 14, P::IRON_LIGHT);
    g.set(x, 14, P::IRON);
    g.set(x + 1, 14, P::IRON);
    g.set(x, 15, P::IRON_LIGHT);
  }
  for (int y : {3, 10}) {
    g.fillRect(0, y, 48, 2, P::IRON);
    g.fillRect(0, y, 48, 1, P::IRON_LIGHT);
  }
  // Rivets where the bars cross the beams.
  for (int x = 2; x < 48; x += 6) {
    g.set(x + 1, 4, P::INK);
    g.set(x + 1, 11, P::INK);
  }
  g.outline(P::INK);
  return g;
}

// The same gate turned for an east or west gap: the drawing's rows become
// columns, so its lit edges stay on the top and left.
Image transposed(const Image& image) {
  Image t(image.height(), image.width());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      t.set(y, x, image.get(x, y));
    }
  }
  return t;
}

// A cloud of dust where an enemy or crate fell; the game fades it out.
Image drawPuff() {
  Image p = ARTKIT::canvasFor(PUFF_SIZE, PUFF_SIZE); // 48 x 48
  const int blobs[][3] = {{24, 26, 11}, {15, 22, 8}, {33, 21, 8}, {19, 33, 7},
                          {31, 33, 7},  {24, 15, 7}, {11, 30, 5}, {37, 30, 5}};
  for (const auto& b : blobs) {
    p.fillCircle(b[0], b[1], b[2], P::WALL_RIM);
  }
  for (const auto& b : blobs) {
    p.fillCircle(b[0] - 1, b[1] - 1, b[2] - 2, P::WALL_RIM_LIGHT);
  }
  for (const auto& b : blobs) {
    p.fillCircle(b[0] - 2, b[1] - 2, b[2] / 3, P::BONE);
  }
  // Loose specks thrown outwards.
  const int specks[][2] = {{6, 16}, {42, 14}, {8, 41}, {40, 42}, {24, 5}, {3, 28}, {45, 27}};
  for (const auto& s : specks) {
    p.fillRect(s[0], s[1], 2, 2, P::WALL_RIM_LIGHT);
  }
  p.outline(P::WALL_DARK);
  return ARTKIT::finish(p, PUFF_SIZE, PUFF_SIZE);
}

} // namespace

void drawObjects(AssetSink& sink) {
  sink.picture("Objects/crate2.png", drawCrate());
  sink.picture("Objects/crate3.png", drawDamagedCrate());
  sink.picture("Items/coin.png", drawCoin());
  sink.picture("Items/heart.png", drawHeart());
  sink.picture("Items/staircase.png", drawStaircase());
  sink.picture("Projectile.png", drawProjectile());
  sink.picture("aiming_arrow.png", drawAimingArrow());
  sink.picture("white.png", Image(FLASH_SIZE, FLASH_SIZE, P::WHITE));
  const Image gate = gateAcross();
  sink.picture("Objects/gate.png", ARTKIT::finish(gate, GATE_SPAN, GATE_DEPTH));
  sink.picture("Objects/gate_side.png", ARTKIT::finish(transposed(gate), GATE_DEPTH, GATE_SPAN));
  sink.picture("Objects/puff.png", drawPuff());
}

} // namespace OBJECTART
