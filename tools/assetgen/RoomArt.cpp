#include "RoomArt.h"

#include "ArtKit.h"
#include "Palette.h"

#include <cmath>
#include <string>

namespace ROOMART {
namespace {

using ARTKIT::pick;
using ARTKIT::PIXEL;

// Room geometry in screen pixels: every room is drawn over the whole game area
// with a wall around it and a door gap in the middle of each wall; the game's
// collision boxes assume exactly these numbers.
constexpr int ROOM_WIDTH = 1056;
constexpr int ROOM_HEIGHT = 672;
constexpr int WALL = 96;   // wall thickness
constexpr int GAP = 96;    // door gap width
constexpr int GAP_X = 480; // north and south gaps start here
constexpr int GAP_Y = 288; // east and west gaps start here

// The same numbers on the low-resolution drawing grid.
constexpr int W = ROOM_WIDTH / PIXEL;
constexpr int H = ROOM_HEIGHT / PIXEL;
constexpr int T = WALL / PIXEL;
constexpr int G = GAP / PIXEL;
constexpr int GX = GAP_X / PIXEL;
constexpr int GY = GAP_Y / PIXEL;

constexpr int TILE = 16; // flagstone size
constexpr int BRICK_W = 12;
constexpr int BRICK_H = 6;
constexpr int FRAME = 7;         // door pillar width
constexpr int PILLAR_BLOCK = 12; // length of one pillar stone
constexpr int DOORWAY_FADE = 10; // the gap darkens towards the outside over this many pixels

struct Doors {
  bool north, east, south, west;
};

// What lies on the floor besides the flagstones.
enum class Centrepiece { NONE, RUG, RUNE_CIRCLE };

struct Look {
  int seed;
  Centrepiece centre;
  bool moss;
  int bones; // how many bone piles
  bool puddle;
};

// Floor spots for small remains, clear of the doorways (grid pixels).
constexpr int REMAINS_SPOTS[][2] = {{108, 248}, {370, 78}, {88, 78},
                                    {390, 238}, {200, 92}, {320, 252}};
constexpr int REMAINS_SPOT_COUNT = 6;

bool inWall(int x, int y) {
  return x < T || y < T || x >= W - T || y >= H - T;
}

bool inGap(int x, int y, const Doors& doors) {
  const bool across = x >= GX && x < GX + G;
  const bool down = y >= GY && y < GY + G;
  return (doors.north && across && y < T) || (doors.south && across && y >= H - T) ||
         (doors.west && down && x < T) || (doors.east && down && x >= W - T);
}

Rgba floorTile(int x, int y, int seed) {
  const int tx = x / TILE;
  const int ty = y / TILE;
  const int lx = x % TILE;
  const int ly = y % TILE;
  if (lx == 0 || ly == 0) {
    return PALETTE::FLOOR_GROUT;
  }
  // Mostly mid-tone slabs with a few darker and lighter ones.
  static const Rgba shades[] = {PALETTE::FLOOR_DARK, PALETTE::FLOOR_MID, PALETTE::FLOOR_MID,
                                PALETTE::FLOOR_MID,  PALETTE::FLOOR_MID, PALETTE::FLOOR_LIGHT};
  const Rgba base = shades[pick(tx, ty, seed, 6)];
  // A worn lower-right edge and a few specks give each slab some volume.
  if ((lx == TILE - 1 || ly == TILE - 1) && base != PALETTE::FLOOR_DARK) {
    return PALETTE::FLOOR_DARK;
  }
  if (pick(x, y, seed + 7, 41) == 0) {
    return base == PALETTE::FLOOR_DARK ? PALETTE::FLOOR_MID : PALETTE::FLOOR_DARK;
  }
  return base;
}

Rgba wallBrick(int x, int y, int seed) {
  const int row = y / BRICK_H;
  const int shift = (row % 2) * (BRICK_W / 2);
  const int col = (x + shift) / BRICK_W;
  const int lx = (x + shift) % BRICK_W;
  const int ly = y % BRICK_H;
  if (lx == 0 || ly == 0) {
    return PALETTE::WALL_MORTAR;
  }
  static const Rgba shades[] = {PALETTE::WALL_DARK, PALETTE::WALL_MID, PALETTE::WALL_MID,
                                PALETTE::WALL_LIGHT};
  const Rgba base = shades[pick(col, row, seed, 4)];
  if (ly == 1 && base != PALETTE::WALL_DARK) {
    return PALETTE::WALL_LIGHT;
  }
  if (ly == BRICK_H - 1) {
    return PALETTE::WALL_DARK;
  }
  return base;
}

void paintBase(Image& room, const Doors& doors, int seed) {
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const bool floor = !inWall(x, y) || inGap(x, y, doors);
      room.set(x, y, floor ? floorTile(x, y, seed) : wallBrick(x, y, seed));
    }
  }
}

// The ledge where wall meets floor, and the wall's shadow on the floor.
void paintRim(Image& room) {
  for (int i = 0; i < 3; ++i) {
    const Rgba shade = PALETTE::FLOOR_SHADOW.withAlpha(static_cast<std::uint8_t>(170 - 50 * i));
    room.fillRect(T, T + i, W - 2 * T, 1, shade);
    room.fillRect(T + i, T, 1, H - 2 * T, shade);
  }
  room.fillRect(T - 2, T - 2, W - 2 * T + 4, 2, PALETTE::WALL_RIM);
  room.fillRect(T - 2, H - T, W - 2 * T + 4, 2, PALETTE::WALL_RIM);
  room.fillRect(T - 2, T - 2, 2, H - 2 * T + 4, PALETTE::WALL_RIM);
  room.fillRect(W - T, T - 2, 2, H - 2 * T + 4, PALETTE::WALL_RIM);
  room.fillRect(T - 2, T - 2, W - 2 * T + 4, 1, PALETTE::WALL_RIM_LIGHT);
  room.fillRect(T - 2, H - T, W - 2 * T + 4, 1, PALETTE::WALL_RIM_LIGHT);
  // The outer edge of the map fades into darkness.
  for (int i = 0; i < 3; ++i) {
    const Rgba dark = PALETTE::INK.withAlpha(static_cast<std::uint8_t>(230 - 70 * i));
    room.frameRect(i, i, W - 2 * i, H - 2 * i, dark);
  }
}

// The next darker colour of the wall ramp, for shading without new colours.
Rgba darker(Rgba c) {
  const Rgba ramp[] = {
      PALETTE::WALL_RIM_LIGHT, PALETTE::WALL_RIM,    PALETTE::WALL_LIGHT, PALETTE::WALL_MID,
      PALETTE::WALL_DARK,      PALETTE::WALL_MORTAR, PALETTE::INK};
  for (int i = 0; i + 1 < 7; ++i) {
    if (ramp[i] == c) {
      return ramp[i + 1];
    }
  }
  return c;
}

// Walls darken towards the corners of the window (ordered dithering keeps to
// the palette); the heads-up texts and the minimap sit there.
void paintWallShade(Image& room, const Doors& doors) {
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      if (!inWall(x, y) || inGap(x, y, doors)) {
        continue;
      }
      const double nx = (x - W / 2.0) / (W / 2.0);
      const double ny = (y - H / 2.0) / (H / 2.0);
      const double depth = (std::sqrt(nx * nx + ny * ny) - 0.95) / 0.4; // 0 to about 1.2
      const int levels = static_cast<int>(depth * 32.0);
      Rgba c = room.get(x, y);
      for (int level = 0; level < 2; ++level) {
        if (levels - level * 16 > bayer[y % 4][x % 4]) {
          c = darker(c);
        }
      }
      room.set(x, y, c);
    }
  }
}

// A dressed stone block with a lit top-left edge, as used for pillars.
void stoneBlock(Image& room, int x, int y, int w, int h) {
  room.fillRect(x, y, w, h, PALETTE::WALL_RIM);
  room.fillRect(x, y, w, 1, PALETTE::WALL_RIM_LIGHT);
  room.fillRect(x, y, 1, h, PALETTE::WALL_RIM_LIGHT);
  room.fillRect(x, y + h - 1, w, 1, PALETTE::WALL_LIGHT);
  room.frameRect(x - 1, y - 1, w + 2, h + 2, PALETTE::INK);
}

// The floor of a door gap, fading into the dark corridor on its outer side.
void gapFloor(Image& room, int x0, int y0, int w, int h, int seed) {
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      room.set(x, y, floorTile(x, y, seed));
    }
  }
}

void fadeLine(Image& room, int x, int y, int w, int h, int step) {
  const auto alpha = static_cast<std::uint8_t>(235 - step * 235 / DOORWAY_FADE);
  room.fillRect(x, y, w, h, PALETTE::NIGHT.withAlpha(alpha));
}

// A doorway in the north or south wall: pillars of stacked blocks on both
// sides, a stone sill on the room side and darkness beyond.
void horizontalDoorway(Image& room, int y0, bool north, int seed) {
  gapFloor(room, GX, y0, G, T, seed);
  for (int y = y0; y < y0 + T; y += PILLAR_BLOCK) {
    stoneBlock(room, GX - FRAME, y + 1, FRAME - 1, PILLAR_BLOCK - 2);
    stoneBlock(room, GX + G + 1, y + 1, FRAME - 1, PILLAR_BLOCK - 2);
  }
  for (int i = 0; i < DOORWAY_FADE; ++i) {
    fadeLine(room, GX, north ? y0 + i : y0 + T - 1 - i, G, 1, i);
  }
  const int sill = north ? y0 + T - 3 : y0;
  room.fillRect(GX, sill, G, 3, PALETTE::WALL_RIM);
  room.fillRect(GX, sill, G, 1, PALETTE::WALL_RIM_LIGHT);
}

void verticalDoorway(Image& room, int x0, bool west, int seed) {
  gapFloor(room, x0, GY, T, G, seed);
  for (int x = x0; x < x0 + T; x += PILLAR_BLOCK) {
    stoneBlock(room, x + 1, GY - FRAME, PILLAR_BLOCK - 2, FRAME - 1);
    stoneBlock(room, x + 1, GY + G + 1, PILLAR_BLOCK - 2, FRAME - 1);
  }
  for (int i = 0; i < DOORWAY_FADE; ++i) {
    fadeLine(room, west ? x0 + i : x0 + T - 1 - i, GY, 1, G, i);
  }
  const int sill = west ? x0 + T - 3 : x0;
  room.fillRect(sill, GY, 3, G, PALETTE::WALL_RIM);
  room.fillRect(sill, GY, 1, G, PALETTE::WALL_RIM_LIGHT);
}

void paintDoorways(Image& room, const Doors& doors, int seed) {
  if (doors.north) {
    horizontalDoorway(room, 0, true, seed);
  }
  if (doors.south) {
    horizontalDoorway(room, H - T, false, seed);
  }
  if (doors.west) {
    verticalDoorway(room, 0, true, seed);
  }
  if (doors.east) {
    verticalDoorway(room, W - T, false, seed);
  }
}

// A wall torch: iron bracket, flame and a warm glow on the bricks around it.
void paintTorch(Image& room, int cx, int cy) {
  for (int r = 14; r >= 4; r -= 2) {
    room.fillCircle(cx, cy - 2, r, PALETTE::SPARK_EDGE.withAlpha(18));
  }
  room.fillRect(cx - 2, cy + 2, 5, 2, PALETTE::IRON);
  room.fillRect(cx - 1, cy + 4, 3, 5, PALETTE::IRON);
  room.fillRect(cx - 1, cy + 4, 1, 5, PALETTE::IRON_LIGHT);
  room.fillEllipse(cx - 3, cy - 6, 7, 9, PALETTE::SPARK_EDGE);
  room.fillEllipse(cx - 2, cy - 4, 5, 6, PALETTE::SPARK);
  room.fillRect(cx, cy - 2, 1, 3, PALETTE::SPARK_CORE);
}

void paintTorches(Image& room) {
  // Kept clear of the corners, where the heads-up display and minimap sit.
  paintTorch(room, 176, 22);
  paintTorch(room, W - 176, 22);
  paintTorch(room, 176, H - 26);
  paintTorch(room, W - 176, H - 26);
}

void paintCornerBlocks(Image& room) {
  const int corners[4][2] = {
      {T - 6, T - 6}, {W - T - 2, T - 6}, {T - 6, H - T - 2}, {W - T - 2, H - T - 2}};
  for (const auto& c : corners) {
    room.fillRect(c[0], c[1], 8, 8, PALETTE::WALL_RIM);
    room.fillRect(c[0], c[1], 8, 1, PALETTE::WALL_RIM_LIGHT);
    room.fillRect(c[0], c[1], 1, 8, PALETTE::WALL_RIM_LIGHT);
    room.frameRect(c[0] - 1, c[1] - 1, 10, 10, PALETTE::INK);
  }
}

void paintCracks(Image& room, int seed) {
  for (int i = 0; i < 7; ++i) {
    int x = T + 12 + pick(i, 1, seed, W - 2 * T - 24);
    int y = T + 12 + pick(i, 2, seed, H - 2 * T - 24);
    for (int step = 0; step < 9; ++step) {
      room.set(x, y, PALETTE::FLOOR_GROUT);
      x += pick(i, step, seed + 3, 3) - 1;
      y += 1;
    }
  }
}

// Clumps of moss creeping out of the corners.
void paintMoss(Image& room, int seed) {
  const int spots[4][2] = {
      {T + 4, T + 6}, {W - T - 26, T + 6}, {T + 4, H - T - 20}, {W - T - 26, H - T - 20}};
  for (int s = 0; s < 4; ++s) {
    for (int i = 0; i < 9; ++i) {
      const int x = spots[s][0] + pick(s, i, seed, 22);
      const int y = spots[s][1] + pick(s, i, seed + 1, 14);
      const int r = 2 + pick(s, i, seed + 2, 3);
      room.fillCircle(x, y, r, PALETTE::MOSS);
      room.fillCircle(x - 1, y - 1, r / 2, PALETTE::MOSS_LIGHT);
    }
  }
}

void diamond(Image& room, int cx, int cy, int r, Rgba colour) {
  for (int dy = -r; dy <= r; ++dy) {
    const int half = r - (dy < 0 ? -dy : dy);
    room.fillRect(cx - half, cy + dy, 2 * half + 1, 1, colour);
  }
}

void paintRug(Image& room) {
  const int x = W / 2 - 70;
  const int y = H / 2 - 44;
  room.fillRect(x, y, 140, 88, PALETTE::RUG_DARK);
  room.fillRect(x + 3, y + 3, 134, 82, PALETTE::RUG);
  room.frameRect(x + 6, y + 6, 128, 76, PALETTE::RUG_TRIM);
  room.frameRect(x + 9, y + 9, 122, 70, PALETTE::RUG_DARK);
  // A medallion in the middle and a small diamond in each corner.
  diamond(room, W / 2, H / 2, 22, PALETTE::RUG_TRIM);
  diamond(room, W / 2, H / 2, 19, PALETTE::RUG_DARK);
  diamond(room, W / 2, H / 2, 12, PALETTE::RUG_TRIM);
  diamond(room, W / 2, H / 2, 9, PALETTE::RUG);
  diamond(room, W / 2, H / 2, 3, PALETTE::GOLD_LIGHT);
  const int corners[4][2] = {
      {x + 20, y + 20}, {x + 120, y + 20}, {x + 20, y + 68}, {x + 120, y + 68}};
  for (const auto& c : corners) {
    diamond(room, c[0], c[1], 5, PALETTE::RUG_TRIM);
    diamond(room, c[0], c[1], 2, PALETTE::RUG_DARK);
  }
  // Tassels along the short ends.
  for (int i = 2; i < 88; i += 4) {
    room.fillRect(x - 3, y + i, 3, 2, PALETTE::RUG_TRIM);
    room.fillRect(x + 140, y + i, 3, 2, PALETTE::RUG_TRIM);
  }
}

// A circle of inlaid stones with glyphs: an old summoning floor.
void paintRuneCircle(Image& room) {
  const int cx = W / 2;
  const int cy = H / 2;
  room.fillCircle(cx, cy, 46, PALETTE::WALL_RIM);
  room.fillCircle(cx, cy, 44, PALETTE::WALL_MID);
  room.fillCircle(cx, cy, 40, PALETTE::WALL_RIM);
  room.fillCircle(cx, cy, 38, PALETTE::FLOOR_SHADOW);
  for (int i = 0; i < 8; ++i) {
    const double angle = i * 0.7853981633974483;
    const int gx = cx + static_cast<int>(std::lround(42 * std::cos(angle)));
    const int gy = cy + static_cast<int>(std::lround(42 * std::sin(angle)));
    room.fillRect(gx - 1, gy - 1, 3, 3, PALETTE::GOLD_DARK);
    room.set(gx, gy, PALETTE::GOLD);
  }
  // A five-pointed star joining points on the inner ring.
  int px[5];
  int py[5];
  for (int i = 0; i < 5; ++i) {
    const double angle = -1.5707963267948966 + i * 1.2566370614359172;
    px[i] = cx + static_cast<int>(std::lround(36 * std::cos(angle)));
    py[i] = cy + static_cast<int>(std::lround(36 * std::sin(angle)));
  }
  for (int i = 0; i < 5; ++i) {
    const int j = (i + 2) % 5;
    room.line(px[i], py[i], px[j], py[j], PALETTE::GOLD_DARK);
  }
  room.fillCircle(cx, cy, 3, PALETTE::DEMON_DARK);
}

void paintBones(Image& room, int x, int y) {
  room.fillRect(x, y + 2, 10, 2, PALETTE::BONE);
  room.fillRect(x - 1, y + 1, 2, 2, PALETTE::BONE);
  room.fillRect(x - 1, y + 3, 2, 2, PALETTE::BONE);
  room.fillRect(x + 9, y + 1, 2, 2, PALETTE::BONE);
  room.fillRect(x + 9, y + 3, 2, 2, PALETTE::BONE);
  // A small skull beside the bone.
  room.fillEllipse(x + 14, y - 2, 8, 7, PALETTE::BONE);
  room.fillRect(x + 15, y + 4, 6, 2, PALETTE::BONE);
  room.fillRect(x + 16, y + 1, 2, 2, PALETTE::INK);
  room.fillRect(x + 19, y + 1, 2, 2, PALETTE::INK);
}

void paintPuddle(Image& room, int x, int y) {
  room.fillEllipse(x, y, 34, 14, PALETTE::FLOOR_SHADOW);
  room.fillEllipse(x + 3, y + 2, 28, 10, PALETTE::TUNIC_DARK.withAlpha(160));
  room.fillRect(x + 8, y + 4, 6, 1, PALETTE::SKY_LIGHT.withAlpha(140));
}

Image drawRoom(const Doors& doors, const Look& look) {
  Image room(W, H);
  paintBase(room, doors, look.seed);
  paintCracks(room, look.seed);
  if (look.moss) {
    paintMoss(room, look.seed);
  }
  if (look.centre == Centrepiece::RUG) {
    paintRug(room);
  }
  if (look.centre == Centrepiece::RUNE_CIRCLE) {
    paintRuneCircle(room);
  }
  if (look.puddle) {
    paintPuddle(room, W - T - 120 - pick(1, 1, look.seed, 60), H - T - 50);
  }
  const int first = pick(2, 2, look.seed, REMAINS_SPOT_COUNT);
  for (int i = 0; i < look.bones; ++i) {
    const auto& spot = REMAINS_SPOTS[(first + i * 2) % REMAINS_SPOT_COUNT];
    paintBones(room, spot[0], spot[1]);
  }
  paintRim(room);
  paintWallShade(room, doors);
  paintDoorways(room, doors, look.seed);
  paintCornerBlocks(room);
  paintTorches(room);
  return ARTKIT::finish(room, ROOM_WIDTH, ROOM_HEIGHT);
}

// The four door characters in the order north, east, south, west.
std::string doorName(const Doors& d) {
  return std::string(d.north ? "N" : "_") + (d.east ? "E" : "_") + (d.south ? "S" : "_") +
         (d.west ? "W" : "_");
}

Doors doorsOf(int pattern) {
  return {(pattern & 1) != 0, (pattern & 2) != 0, (pattern & 4) != 0, (pattern & 8) != 0};
}

constexpr int PATTERNS = 16; // every combination of four doors
// Patterns that also get a second look ("<doors>2.png"): the corridors and
// crossings, which the floor generator asks for most often.
bool hasSecondLook(int pattern) {
  const int doors =
      (pattern & 1) + ((pattern >> 1) & 1) + ((pattern >> 2) & 1) + ((pattern >> 3) & 1);
  return doors >= 2;
}

} // namespace

void drawRooms(AssetSink& sink) {
  // The game picks rooms from whatever this folder holds.
  sink.clearFolder("Rooms");
  for (int pattern = 1; pattern < PATTERNS; ++pattern) {
    const Doors doors = doorsOf(pattern);
    const std::string name = doorName(doors);
    const Look plain{pattern * 31 + 5, Centrepiece::NONE, pattern % 4 == 1, 1 + pattern % 3,
                     pattern % 3 == 0};
    sink.picture("Rooms/" + name + ".png", drawRoom(doors, plain));
    if (hasSecondLook(pattern)) {
      const Centrepiece centre = pattern % 2 == 0 ? Centrepiece::RUG : Centrepiece::RUNE_CIRCLE;
      const Look furnished{pattern * 57 + 11, centre, true, pattern % 2, false};
      sink.picture("Rooms/" + name + "2.png", drawRoom(doors, furnished));
    }
  }
}

void drawMiniMapCells(AssetSink& sink) {
  constexpr int CELL = 30;
  constexpr int C = CELL / PIXEL; // 15 grid pixels
  constexpr int MID = C / 2;
  for (int pattern = 1; pattern < PATTERNS; ++pattern) {
    const Doors doors = doorsOf(pattern);
    Image cell(C, C);
    // Near-white so the game's tint shows its own colour; dark edges keep the
    // cell readable on any background.
    cell.fillRect(2, 2, C - 4, C - 4, PALETTE::INK);
    cell.fillRect(3, 3, C - 6, C - 6, PALETTE::WHITE);
    cell.fillRect(4, 4, C - 8, C - 8, Rgba(232, 232, 232));
    if (doors.north) {
      cell.fillRect(MID - 2, 0, 5, 4, PALETTE::INK);
      cell.fillRect(MID - 1, 0, 3, 4, PALETTE::WHITE);
    }
    if (doors.south) {
      cell.fillRect(MID - 2, C - 4, 5, 4, PALETTE::INK);
      cell.fillRect(MID - 1, C - 4, 3, 4, PALETTE::WHITE);
    }
    if (doors.west) {
      cell.fillRect(0, MID - 2, 4, 5, PALETTE::INK);
      cell.fillRect(0, MID - 1, 4, 3, PALETTE::WHITE);
    }
    if (doors.east) {
      cell.fillRect(C - 4, MID - 2, 4, 5, PALETTE::INK);
      cell.fillRect(C - 4, MID - 1, 4, 3, PALETTE::WHITE);
    }
    sink.picture("MiniMap/" + doorName(doors) + ".png", ARTKIT::finish(cell, CELL, CELL));
  }
}

} // namespace ROOMART
