#include "CharacterArt.h"

#include "ArtKit.h"
#include "Palette.h"

namespace CHARACTERART {
namespace {

namespace P = PALETTE;

// Sizes the game relies on: the player's box comes from its picture, and the
// enemies are drawn at 92 x 92.
constexpr int PLAYER_WIDTH = 34;
constexpr int PLAYER_HEIGHT = 49;
constexpr int ENEMY_SIZE = 92;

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

Image sketchOrrin() {
  static const char* const rows[] = {
      ".................", "......hhhhh......", "....hhHHHHHhh....", "...hhHHhhhHHhh...",
      "..hhhhhhhhhhhhh..", "..hhhhshhhshhhh..", "..hhssssssssshh..", "..hhswesssewshh..",
      "..hhswesssewshh..", "..hhssssssssshh..", "...hssssSssssh...", "...rrcccccccrr...",
      "..rdTTTTdTTTTdr..", "..rdtTTtdtTTtdr..", "..rdttttdttttdr..", "..rsllllgllllpr..",
      "..rRttttdttttRr..", "..rRdddddddddRr..", "..RR.lll.lll.RR..", ".....lll.lll.....",
      ".....lll.lll.....", "....bbbb.bbbb....", "....bbbb.bbbb....", ".................",
      ".................",
  };
  Image o = ARTKIT::canvasFor(PLAYER_WIDTH, PLAYER_HEIGHT); // 17 x 25
  for (int y = 0; y < o.height(); ++y) {
    for (int x = 0; x < o.width(); ++x) {
      o.set(x, y, orrinColour(rows[y][x]));
    }
  }
  o.outline(P::INK);
  return o;
}

Image drawOrrin() {
  return ARTKIT::finish(sketchOrrin(), PLAYER_WIDTH, PLAYER_HEIGHT);
}

Image drawDemon() {
  Image d = ARTKIT::canvasFor(ENEMY_SIZE, ENEMY_SIZE); // 46 x 46
  // Bat wings behind the body (left half, mirrored later).
  for (int i = 0; i < 12; ++i) {
    d.line(21, 16, 2 + i / 2, 8 + i * 2, P::DEMON_DARK);
  }
  d.line(21, 15, 2, 7, P::DEMON);
  d.line(2, 7, 2, 30, P::DEMON);
  d.line(2, 30, 6, 26, P::DEMON_DARK);
  d.line(6, 26, 9, 31, P::DEMON_DARK);
  // Legs and clawed feet.
  d.fillRect(15, 34, 5, 7, P::DEMON_DARK);
  d.fillRect(13, 40, 7, 3, P::DEMON_DARK);
  d.set(13, 43, P::HORN);
  d.set(15, 43, P::HORN);
  // Body and belly.
  d.fillEllipse(12, 17, 22, 20, P::DEMON);
  d.fillEllipse(16, 24, 14, 11, P::DEMON_LIGHT);
  // Arms with claws.
  d.fillRect(9, 20, 4, 11, P::DEMON);
  d.fillRect(9, 30, 4, 3, P::DEMON_DARK);
  d.set(9, 33, P::HORN);
  d.set(11, 33, P::HORN);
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
  // Tail curling out to the right.
  d.line(32, 34, 38, 38, P::DEMON_DARK);
  d.line(38, 38, 42, 35, P::DEMON_DARK);
  d.fillRect(41, 33, 3, 3, P::DEMON);
  d.outline(P::INK);
  return ARTKIT::finish(d, ENEMY_SIZE, ENEMY_SIZE);
}

Image drawGhost() {
  Image g = ARTKIT::canvasFor(ENEMY_SIZE, ENEMY_SIZE);
  // Sheet: round top, straight sides, wavy hem.
  g.fillEllipse(9, 4, 28, 26, P::GHOST);
  g.fillRect(9, 17, 28, 20, P::GHOST);
  for (int i = 0; i < 4; ++i) {
    g.fillEllipse(9 + i * 7, 33, 7, 8, P::GHOST);
  }
  // Shading on the left and along the hem, highlight top right.
  g.fillRect(9, 18, 3, 18, P::GHOST_SHADOW);
  g.fillEllipse(27, 7, 6, 5, P::GHOST_LIGHT);
  for (int i = 0; i < 4; ++i) {
    g.fillRect(10 + i * 7, 37, 5, 2, P::GHOST_SHADOW);
  }
  // Arms raised to either side.
  g.fillEllipse(3, 16, 9, 6, P::GHOST);
  g.fillEllipse(34, 16, 9, 6, P::GHOST);
  g.fillRect(3, 19, 3, 2, P::GHOST_SHADOW);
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
  glow.draw(g, 0, 0);
  return ARTKIT::finish(glow, ENEMY_SIZE, ENEMY_SIZE);
}

Image drawAxeMan() {
  Image a = ARTKIT::canvasFor(ENEMY_SIZE, ENEMY_SIZE);
  // Boots and legs.
  a.fillRect(13, 37, 8, 6, P::LEATHER);
  a.fillRect(25, 37, 8, 6, P::LEATHER);
  a.fillRect(14, 32, 6, 6, P::BRUTE_CLOTH);
  a.fillRect(26, 32, 6, 6, P::BRUTE_CLOTH);
  // Broad body in a stained apron.
  a.fillEllipse(9, 14, 28, 22, P::BRUTE_CLOTH);
  a.fillRect(15, 19, 16, 16, P::BONE);
  a.fillRect(15, 19, 16, 2, P::IRON_LIGHT);
  a.fillEllipse(17, 24, 6, 5, P::BLOOD);
  a.fillRect(25, 29, 3, 4, P::BLOOD);
  a.fillRect(20, 31, 2, 2, P::BLOOD);
  // Arms.
  a.fillRect(6, 17, 5, 13, P::BRUTE_CLOTH_LIGHT);
  a.fillRect(35, 17, 5, 10, P::BRUTE_CLOTH_LIGHT);
  a.fillRect(6, 29, 5, 4, P::SKIN_SHADOW);
  a.fillRect(35, 26, 5, 4, P::SKIN_SHADOW);
  // Sack hood with crude eye holes and stitches.
  a.fillEllipse(14, 1, 18, 17, P::WOOD_LIGHT);
  a.fillRect(14, 12, 18, 4, P::WOOD);
  a.fillRect(17, 7, 4, 3, P::INK);
  a.fillRect(25, 7, 4, 3, P::INK);
  a.set(18, 8, P::EYE_GLOW);
  a.set(27, 8, P::EYE_GLOW);
  a.line(18, 12, 28, 12, P::WOOD_DARK);
  for (int x = 19; x < 28; x += 2) {
    a.set(x, 11, P::WOOD_DARK);
    a.set(x, 13, P::WOOD_DARK);
  }
  a.fillRect(22, 0, 2, 3, P::WOOD_DARK);
  // The axe: long haft across the body, heavy bloody blade up right.
  a.line(8, 36, 37, 7, P::WOOD_DARK);
  a.line(9, 36, 38, 7, P::WOOD);
  a.line(9, 37, 38, 8, P::WOOD_DARK);
  a.fillEllipse(33, 1, 12, 14, P::IRON);
  a.eraseRect(33, 1, 5, 14);
  a.fillEllipse(35, 2, 9, 12, P::IRON_LIGHT);
  a.fillRect(35, 2, 3, 12, P::IRON);
  a.fillRect(42, 5, 2, 5, P::BLOOD);
  a.fillRect(39, 11, 2, 2, P::BLOOD);
  a.outline(P::INK);
  return ARTKIT::finish(a, ENEMY_SIZE, ENEMY_SIZE);
}

} // namespace

void drawCharacters(AssetSink& sink) {
  sink.picture("Characters/Orrin.png", drawOrrin());
  sink.picture("Characters/Demon.png", drawDemon());
  sink.picture("Characters/Ghost.png", drawGhost());
  sink.picture("Characters/axe-man.png", drawAxeMan());
}

Image playerSketch() {
  return sketchOrrin();
}

} // namespace CHARACTERART
