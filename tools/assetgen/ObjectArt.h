#pragma once

#include "AssetSink.h"

// Crates, pick-ups, the staircase, the shot, the aiming arrow, the flash, the
// locked gates and the dust of a fallen enemy.
namespace OBJECTART {
void drawObjects(AssetSink& sink);
} // namespace OBJECTART
