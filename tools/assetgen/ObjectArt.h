#pragma once

#include "AssetSink.h"

// Crates, pick-ups, the staircase, the shot, the aiming arrow and the flash.
namespace OBJECTART {
void drawObjects(AssetSink& sink);
} // namespace OBJECTART
