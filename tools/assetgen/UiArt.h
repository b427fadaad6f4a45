#pragma once

#include "AssetSink.h"
#include "Lettering.h"

// Menu titles and buttons, shop cards, power-up icons, the health bar and the
// two full-window screens.
namespace UIART {
void drawInterface(AssetSink& sink, Lettering& lettering);
} // namespace UIART
