#pragma once

#include "Colour.h"

// The shared palette: every picture is drawn from these colours only, so the
// rooms, actors and menus read as one game.
namespace PALETTE {
constexpr Rgba CLEAR{0, 0, 0, 0};
constexpr Rgba INK = hex(0x140f1c); // outlines and the darkest shadow
constexpr Rgba NIGHT = hex(0x1f1a2b);
constexpr Rgba WHITE = hex(0xffffff);
constexpr Rgba BONE = hex(0xf2ecd8);

// Walls: cool violet stone bricks.
constexpr Rgba WALL_MORTAR = hex(0x231d2e);
constexpr Rgba WALL_DARK = hex(0x322a40);
constexpr Rgba WALL_MID = hex(0x3e354f);
constexpr Rgba WALL_LIGHT = hex(0x4d4361);
constexpr Rgba WALL_RIM = hex(0x6e6385);
constexpr Rgba WALL_RIM_LIGHT = hex(0x8c82a3);

// Floor: slate flagstones with a green-grey cast.
constexpr Rgba FLOOR_GROUT = hex(0x3a4646);
constexpr Rgba FLOOR_DARK = hex(0x4b5a58);
constexpr Rgba FLOOR_MID = hex(0x566764);
constexpr Rgba FLOOR_LIGHT = hex(0x627571);
constexpr Rgba FLOOR_SHADOW = hex(0x37413f);
constexpr Rgba MOSS = hex(0x4f7048);
constexpr Rgba MOSS_LIGHT = hex(0x6a8f55);
constexpr Rgba RUG_DARK = hex(0x5a1f2a);
constexpr Rgba RUG = hex(0x7d2c36);
constexpr Rgba RUG_TRIM = hex(0xc9a24a);

// Wood for crates, doors and the shop cards.
constexpr Rgba WOOD_DARK = hex(0x5c3318);
constexpr Rgba WOOD = hex(0x8a5427);
constexpr Rgba WOOD_LIGHT = hex(0xb3773a);
constexpr Rgba WOOD_HIGHLIGHT = hex(0xd69a55);
constexpr Rgba IRON = hex(0x6f7380);
constexpr Rgba IRON_LIGHT = hex(0xa4a9b5);

// Metals and treasure.
constexpr Rgba GOLD_DARK = hex(0xa0620f);
constexpr Rgba GOLD = hex(0xe8b21e);
constexpr Rgba GOLD_LIGHT = hex(0xffe16b);

// Actors.
constexpr Rgba SKIN_SHADOW = hex(0xc07a5a);
constexpr Rgba SKIN = hex(0xeeb48c);
constexpr Rgba HAIR = hex(0x6b3a1e);
constexpr Rgba HAIR_LIGHT = hex(0x94552b);
constexpr Rgba TUNIC_DARK = hex(0x23408f);
constexpr Rgba TUNIC = hex(0x3461c9);
constexpr Rgba TUNIC_LIGHT = hex(0x5d8ce8);
constexpr Rgba LEATHER = hex(0x4a2c1a);
constexpr Rgba DEMON_DARK = hex(0x6e1020);
constexpr Rgba DEMON = hex(0xb3202e);
constexpr Rgba DEMON_LIGHT = hex(0xe04a3c);
constexpr Rgba HORN = hex(0xe8dcb8);
constexpr Rgba EYE_GLOW = hex(0xffe23d);
constexpr Rgba GHOST_SHADOW = hex(0x8fb2d6);
constexpr Rgba GHOST = hex(0xd8ecff);
constexpr Rgba GHOST_LIGHT = hex(0xffffff);
constexpr Rgba BRUTE_CLOTH = hex(0x4e4a3a);
constexpr Rgba BRUTE_CLOTH_LIGHT = hex(0x6d684f);
constexpr Rgba BLOOD = hex(0x9e1b1b);

// Magic, hearts and interface accents.
constexpr Rgba SPARK_CORE = hex(0xfffbe0);
constexpr Rgba SPARK = hex(0xffe86b);
constexpr Rgba SPARK_EDGE = hex(0xff9f1c);
constexpr Rgba HEART_DARK = hex(0x9c1030);
constexpr Rgba HEART = hex(0xe8334a);
constexpr Rgba HEART_LIGHT = hex(0xff8a8a);
constexpr Rgba HEALTH_DARK = hex(0x2f8a2c);
constexpr Rgba HEALTH = hex(0x4fc83a);
constexpr Rgba HEALTH_LIGHT = hex(0x9cf06a);
constexpr Rgba SKY = hex(0x4aa8ff);
constexpr Rgba SKY_LIGHT = hex(0x9bd6ff);
constexpr Rgba PANEL = hex(0x2b2438);
constexpr Rgba PANEL_LIGHT = hex(0x433a56);
} // namespace PALETTE
