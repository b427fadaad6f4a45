#pragma once

#include <string>
#include <vector>

#include "AssetSink.h"

// The atlas example's fifty small pictures: each a shape (disc, square,
// diamond, ring, cross) in a hue of its own, so that no two are alike.
namespace ATLASART {
constexpr int PICTURES = 50;
constexpr int SIDE = 20; // pixels

// The pictures' paths below the data folder, in order.
const std::vector<std::string>& pictureNames();
// The opaque colour of picture `index`, as drawn.
Rgba colourOf(int index);
// Writes them; a failure is the sink's to report.
void drawPictures(AssetSink& sink);
} // namespace ATLASART
