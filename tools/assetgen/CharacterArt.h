#pragma once

#include "AssetSink.h"

// The player and the three enemies, all facing the viewer.
namespace CHARACTERART {
void drawCharacters(AssetSink& sink);
// The player on the low-resolution grid, for pictures that show him.
Image playerSketch();
} // namespace CHARACTERART
