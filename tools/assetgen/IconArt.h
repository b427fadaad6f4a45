#pragma once

#include "Image.h"

// The program's icon for desktop menus: the player standing in a framed
// dungeon tile.
namespace ICONART {
// Side of the square icon in pixels.
constexpr int ICON_SIZE = 64;
Image drawIcon();
} // namespace ICONART
