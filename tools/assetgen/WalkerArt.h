#pragma once

#include "AssetSink.h"

// The animation example's walker: a four-frame walk cycle drawn in code, as
// one picture and the sheet file that names its frames and tags the cycle.
namespace WALKERART {
// Frame size in the picture, in pixels.
constexpr int FRAME_WIDTH = 32;
constexpr int FRAME_HEIGHT = 48;
constexpr int FRAMES = 4;

// Writes Sheets/walker.png and Sheets/walker.json; a failure is the sink's to report.
void drawWalker(AssetSink& sink);
} // namespace WALKERART
