#pragma once

#include "AssetSink.h"

// Room backgrounds (every door pattern, some with a second look) and the
// minimap cells, one per door pattern.
namespace ROOMART {
void drawRooms(AssetSink& sink);
void drawMiniMapCells(AssetSink& sink);
} // namespace ROOMART
