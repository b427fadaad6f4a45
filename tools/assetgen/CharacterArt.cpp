#include "CharacterArt.h"

#include "ArtKit.h"
#include "Palette.h"
#include "SheetText.h"

#include <string>
#include <vector>

namespace CHARACTERART {
namespace {

namespace P = PALETTE;

// Sizes the game relies on: the player's box comes from its picture, and the
// enemies are drawn at 92 x 92.
constexpr int PLAYER_WIDTH = 34;
constexpr int PLAYER_HEIGHT = 49;
constexpr int ENEMY_SIZE = 92;

// One frame of a walk, on the low-resolution grid: how far each foot is off
// the ground, how far the body sinks onto its legs, and which way the arms
// swing (+1: the left hand forward, down a pixel, the right one back).
struct Stride {
  int left_lift;
  int right_lift;
  int bob;
  int arm;
};
constexpr Stride STILL = {0, 0, 0, 0};
// Lift, land, lift the other foot, land: the contact frames differ by the
// foot still settling, so that no two frames are alike.
constexpr int WALK_FRAMES = 4;
constexpr Stride WALK[WALK_FRAMES] = {
    {2, 0, 0, -1},
    {1, 0, 1, 0},
    {0, 2, 0, 1},
    {0, 1, 1, 0},
};
constexpr int IDLE_MILLISECONDS = 1000;
constexpr int WALK_MILLISECONDS = 120;

// The ghost's hem: still, the scallops hang level; walking, every other one
// hangs a pixel lower, and they change places with the other foot's step.
int hemWave(const Stride& pose, int scallop) {
  if (pose.left_lift == 0 && pose.right_lift == 0) {
    return 0;
  }
  const int phase = pose.left_lift > pose.right_lift ? 0 : 1;
  return (scallop + phase) % 2;
}

// The player, pixel by pixel: too small for shapes, so drawn from a map.
Rgba orrinColour(char key) {
  switch (key) {
  case 'h':
    return P::HAIR;
  case 'H':
    return P::HAIR_LIGHT;
  case 's':
    return P::SKIN;
  case 'S':
    return P::SKIN_SHADOW;
  case 'w':
    return P::WHITE;
  case 'e':
    return P::INK;
  case 't':
    return P::TUNIC;
  case 'T':
    return P::TUNIC_LIGHT;
  case 'd':
    return P::TUNIC_DARK;
  case 'r':
    return P::RUG;
  case 'R':
    return P::RUG_DARK;
  case 'c':
    return P::HEART;
  case 'l':
    return P::LEATHER;
  case 'g':
    return P::GOLD;
  case 'b':
    return P::WOOD_DARK;
  case 'p':
    return P::SPARK;
  default:
    return P::CLEAR;
  }
}

// Row ranges of the player's map: the legs and boots are drawn per pose.
constexpr int ORRIN_LEG_TOP = 18;
constexpr int ORRIN_LEG_BOTTOM = 22;
constexpr int ORRIN_LEFT_LEG_END = 8; // columns below this are the left leg
constexpr int ORRIN_HAND_ROW = 15;
constexpr int ORRIN_LEFT_HAND = 3;   // column of the bare hand
constexpr int ORRIN_RIGHT_HAND = 13; // column of the hand holding the spark

const char* const ORRIN_ROWS[] = {
    ".................", "......hhhhh......", "....hhHHHHHhh....", "...hhHHhhhHHhh...",
    "..hhhhhhhhhhhhh..", "..hhhhshhhshhhh..", "..hhssssssssshh..", "..hhswesssewshh..",
    "..hhswesssewshh..", "..hhssssssssshh..", "...hssssSssssh...", "...rrcccccccrr...",
    "..rdTTTTdTTTTdr..", "..rdtTTtdtTTtdr..", "..rdttttdttttdr..", "..rsllllgllllpr..",
    "..rRttttdttttRr..", "..rRdddddddddRr..", "..RR.lll.lll.RR..", ".....lll.lll.....",
    ".....lll.lll.....", "....bbbb.bbbb....", "....bbbb.bbbb....", ".................",
    ".................",
};

bool isOrrinLeg(int x, int y) {
  const char key = ORRIN_ROWS[y][x];
  return y >= ORRIN_LEG_TOP && y <= ORRIN_LEG_BOTTOM && (key == 'l' || key == 'b');
}

Image sketchOrrin(const Stride& pose) {
  Image o = ARTKIT::canvasFor(PLAYER_WIDTH, PLAYER_HEIGHT); // 17 x 25
  // Legs first, each lifted on its own; the body rides over them.
  for (int y = ORRIN_LEG_TOP; y <= ORRIN_LEG_BOTTOM; ++y) {
    for (int x = 0; x < o.width(); ++x) {
      if (isOrrinLeg(x, y)) {
        const int lift = x < ORRIN_LEFT_LEG_END ? pose.left_lift : pose.right_lift;
        o.set(x, y - lift, orrinColour(ORRIN_ROWS[y][x]));
      }
    }
  }
  for (int y = 0; y < o.height(); ++y) {
    for (int x = 0; x < o.width(); ++x) {
      const char key = ORRIN_ROWS[y][x];
      if (key != '.' && !isOrrinLeg(x, y)) {
        o.set(x, y + pose.bob, orrinColour(key));
      }
    }
  }
  // The hands swing against each other.
  if (pose.arm != 0) {
    const int row = ORRIN_HAND_ROW + pose.bob;
    o.set(ORRIN_LEFT_HAND, row, P::TUNIC_DARK);
    o.set(ORRIN_RIGHT_HAND, row, P::TUNIC_DARK);
    o.set(ORRIN_LEFT_HAND, row + pose.arm, P::SKIN);
    o.set(ORRIN_RIGHT_HAND, row - pose.arm, P::SPARK);
  }
  o.outline(P::INK);
  return o;
}

Image sketchOrrin() {
  return sketchOrrin(STILL);
}

Image drawOrrin(const Stride& pose) {
  return ARTKIT::finish(sketchOrrin(pose), PLAYER_WIDTH, PLAYER_HEIGHT);
}

// The right-hand copy of a rectangle on a canvas `width` wide.
int mirroredX(int width, int x, int w) {
  return width - x - w;
}

Image drawDemon(const Stride& pose) {
  constexpr int W = ENEMY_SIZE / ARTKIT::PIXEL; // 46
  // Legs and clawed feet, behind the body; each lifts on its own.
  Image legs = ARTKIT::canvasFor(ENEMY_SIZE, ENEMY_SIZE);
  const int lifts[2] = {pose.left_lift, pose.right_lift};
  for (int side = 0; side < 2; ++side) {
    const int up = lifts[side];
    const auto x = [&](int left, int w) { return side == 0 ? left : mirroredX(W, left, w); };
    legs.fillRect(x(15, 5), 34 - up, 5, 7, P::DEMON_DARK);
    legs.fillRect(x(13, 7), 40 - up, 7, 3, P::DEMON_DARK);
    legs.set(x(13, 1), 43 - up, P::HORN);
    legs.set(x(15, 1), 43 - up, P::HORN);
  }
  Image d = ARTKIT::canvasFor(ENEMY_SIZE, ENEMY_SIZE); // 46 x 46
  // Bat wings behind the body (left half, mirrored later).
  for (int i = 0; i < 12; ++i) {
    d.line(21, 16, 2 + i / 2, 8 + i * 2, P::DEMON_DARK);
  }
  d.line(21, 15, 2, 7, P::DEMON);
  d.line(2, 7, 2, 30, P::DEMON);
  d.line(2, 30, 6, 26, P::DEMON_DARK);
  d.line(6, 26, 9, 31, P::DEMON_DARK);
  // Body and belly.
  d.fillEllipse(12, 17, 22, 20, P::DEMON);
  d.fillEllipse(16, 24, 14, 11, P::DEMON_LIGHT);
  // Head with horns.
  d.fillEllipse(13, 3, 20, 17, P::DEMON);
  d.fillRect(15, 4, 6, 2, P::DEMON_LIGHT);
  d.line(14, 6, 10, 1, P::HORN);
  d.line(15, 6, 11, 1, P::HORN);
  d.line(15, 7, 12, 3, P::HORN);
  d.set(10, 0, P::HORN);
  // Angry glowing eyes and fangs.
  d.fillRect(16, 9, 5, 3, P::EYE_GLOW);
  d.fillRect(19, 10, 2, 2, P::INK);
  d.line(15, 8, 20, 9, P::INK);
  d.fillRect(17, 14, 6, 2, P::INK);
  d.set(18, 16, P::HORN);
  d.mirrorLeftToRight();
  // Arms with claws, swinging against each other.
  for (int side = 0; side < 2; ++side) {
    const int swing = side == 0 ? pose.arm : -pose.arm;
    const int x = side == 0 ? 9 : mirroredX(W, 9, 4);
    d.fillRect(x, 20 + swing, 4, 11, P::DEMON);
    d.fillRect(x, 30 + swing, 4, 3, P::DEMON_DARK);
    d.set(side == 0 ? 9 : mirroredX(W, 9, 1), 33 + swing, P::HORN);
    d.set(side == 0 ? 11 : mirroredX(W, 11, 1), 33 + swing, P::HORN);
  }
  // Tail curling out to the right.
  d.line(32, 34, 38, 38, P::DEMON_DARK);
  d.line(38, 38, 42, 35, P::DEMON_DARK);
  d.fillRect(41, 33, 3, 3, P::DEMON);
  legs.draw(d, 0, pose.bob);
  legs.outline(P::INK);
  return ARTKIT::finish(legs, ENEMY_SIZE, ENEMY_SIZE);
}

// The ghost has no legs: its hem ripples, it sways and its arms wave.
Image drawGhost(const Stride& pose) {
  Image g = ARTKIT::canvasFor(ENEMY_SIZE, ENEMY_SIZE);
  // Sheet: round top, straight sides, wavy hem.
  g.fillEllipse(9, 4, 28, 26, P::GHOST);
  g.fillRect(9, 17, 28, 20, P::GHOST);
  for (int i = 0; i < 4; ++i) {
    g.fillEllipse(9 + i * 7, 33 + hemWave(pose, i), 7, 8, P::GHOST);
  }
  // Shading on the left and along the hem, highlight top right.
  g.fillRect(9, 18, 3, 18, P::GHOST_SHADOW);
  g.fillEllipse(27, 7, 6, 5, P::GHOST_LIGHT);
  for (int i = 0; i < 4; ++i) {
    g.fillRect(10 + i * 7, 37 + hemWave(pose, i), 5, 2, P::GHOST_SHADOW);
  }
  // Arms raised to either side.
  g.fillEllipse(3, 16 + pose.arm, 9, 6, P::GHOST);
  g.fillEllipse(34, 16 - pose.arm, 9, 6, P::GHOST);
  g.fillRect(3, 19 + pose.arm, 3, 2, P::GHOST_SHADOW);
  // Hollow eyes and a wailing mouth.
  g.fillEllipse(15, 13, 5, 7, P::NIGHT);
  g.fillEllipse(26, 13, 5, 7, P::NIGHT);
  g.set(16, 14, P::SKY_LIGHT);
  g.set(27, 14, P::SKY_LIGHT);
  g.fillEllipse(20, 22, 6, 7, P::NIGHT);
  g.outline(P::TUNIC_DARK);
  // A faint cold glow behind the sheet.
  Image glow = ARTKIT::canvasFor(ENEMY_SIZE, ENEMY_SIZE);
  glow.fillEllipse(2, 1, 42, 44, P::GHOST_SHADOW.withAlpha(36));
  glow.fillEllipse(5, 3, 36, 40, P::GHOST_SHADOW.withAlpha(36));
  glow.draw(g, 0, pose.bob);
  return ARTKIT::finish(glow, ENEMY_SIZE, ENEMY_SIZE);
}

Image drawAxeMan(const Stride& pose) {
  // Boots and legs, behind the body; a lifted foot rises over its leg.
  Image a = ARTKIT::canvasFor(ENEMY_SIZE, ENEMY_SIZE);
  a.fillRect(13, 37 - pose.left_lift, 8, 6, P::LEATHER);
  a.fillRect(25, 37 - pose.right_lift, 8, 6, P::LEATHER);
  a.fillRect(14, 32, 6, 6 - pose.left_lift, P::BRUTE_CLOTH);
  a.fillRect(26, 32, 6, 6 - pose.right_lift, P::BRUTE_CLOTH);
  Image b = ARTKIT::canvasFor(ENEMY_SIZE, ENEMY_SIZE);
  // Broad body in a stained apron.
  b.fillEllipse(9, 14, 28, 22, P::BRUTE_CLOTH);
  b.fillRect(15, 19, 16, 16, P::BONE);
  b.fillRect(15, 19, 16, 2, P::IRON_LIGHT);
  b.fillEllipse(17, 24, 6, 5, P::BLOOD);
  b.fillRect(25, 29, 3, 4, P::BLOOD);
  b.fillRect(20, 31, 2, 2, P::BLOOD);
  // Arms, swinging against each other.
  b.fillRect(6, 17 + pose.arm, 5, 13, P::BRUTE_CLOTH_LIGHT);
  b.fillRect(35, 17 - pose.arm, 5, 10, P::BRUTE_CLOTH_LIGHT);
  b.fillRect(6, 29 + pose.arm, 5, 4, P::SKIN_SHADOW);
  b.fillRect(35, 26 - pose.arm, 5, 4, P::SKIN_SHADOW);
  // Sack hood with crude eye holes and stitches.
  b.fillEllipse(14, 1, 18, 17, P::WOOD_LIGHT);
  b.fillRect(14, 12, 18, 4, P::WOOD);
  b.fillRect(17, 7, 4, 3, P::INK);
  b.fillRect(25, 7, 4, 3, P::INK);
  b.set(18, 8, P::EYE_GLOW);
  b.set(27, 8, P::EYE_GLOW);
  b.line(18, 12, 28, 12, P::WOOD_DARK);
  for (int x = 19; x < 28; x += 2) {
    b.set(x, 11, P::WOOD_DARK);
    b.set(x, 13, P::WOOD_DARK);
  }
  b.fillRect(22, 0, 2, 3, P::WOOD_DARK);
  // The axe: long haft across the body, heavy bloody blade up right.
  b.line(8, 36, 37, 7, P::WOOD_DARK);
  b.line(9, 36, 38, 7, P::WOOD);
  b.line(9, 37, 38, 8, P::WOOD_DARK);
  b.fillEllipse(33, 1, 12, 14, P::IRON);
  b.eraseRect(33, 1, 5, 14);
  b.fillEllipse(35, 2, 9, 12, P::IRON_LIGHT);
  b.fillRect(35, 2, 3, 12, P::IRON);
  b.fillRect(42, 5, 2, 5, P::BLOOD);
  b.fillRect(39, 11, 2, 2, P::BLOOD);
  a.draw(b, 0, pose.bob);
  a.outline(P::INK);
  return ARTKIT::finish(a, ENEMY_SIZE, ENEMY_SIZE);
}

// One character's sheet: the still frame, then the walk, in one row, and the
// sheet file naming them with the tags "idle" and "walk". A failure is the
// sink's to report.
template <typename Draw>
void writeSheet(AssetSink& sink, const std::string& name, int width, int height, Draw draw) {
  Image picture((1 + WALK_FRAMES) * width, height);
  picture.draw(draw(STILL), 0, 0);
  for (int i = 0; i < WALK_FRAMES; ++i) {
    picture.draw(draw(WALK[i]), (1 + i) * width, 0);
  }
  std::vector<SheetFrame> frames = {{"idle", 0, 0, width, height, IDLE_MILLISECONDS}};
  for (int i = 0; i < WALK_FRAMES; ++i) {
    frames.push_back(
        {"walk " + std::to_string(i), (1 + i) * width, 0, width, height, WALK_MILLISECONDS});
  }
  const std::vector<SheetTag> tags = {{"idle", 0, 0}, {"walk", 1, WALK_FRAMES}};
  const std::string folder = "Characters/Sheets/";
  sink.picture(folder + name + ".png", picture);
  const std::string text =
      sheetText(name + ".png", picture.width(), picture.height(), frames, tags);
  sink.bytes(folder + name + ".json", std::vector<unsigned char>(text.begin(), text.end()));
}

} // namespace

void drawCharacters(AssetSink& sink) {
  // The single pictures are the still frames: the game and its tests read them.
  sink.picture("Characters/Orrin.png", drawOrrin(STILL));
  sink.picture("Characters/Demon.png", drawDemon(STILL));
  sink.picture("Characters/Ghost.png", drawGhost(STILL));
  sink.picture("Characters/axe-man.png", drawAxeMan(STILL));
  writeSheet(sink, "Orrin", PLAYER_WIDTH, PLAYER_HEIGHT,
             [](const Stride& pose) { return drawOrrin(pose); });
  writeSheet(sink, "Demon", ENEMY_SIZE, ENEMY_SIZE,
             [](const Stride& pose) { return drawDemon(pose); });
  writeSheet(sink, "Ghost", ENEMY_SIZE, ENEMY_SIZE,
             [](const Stride& pose) { return drawGhost(pose); });
  writeSheet(sink, "axe-man", ENEMY_SIZE, ENEMY_SIZE,
             [](const Stride& pose) { return drawAxeMan(pose); });
}

Image playerSketch() {
  return sketchOrrin();
}

} // namespace CHARACTERART
