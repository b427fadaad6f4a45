#pragma once

namespace KIVO {

class Renderer;

// The debug overlay: the batch's sort mode and the frame's draw count so
// far, in pink below the FPS figure, in the built-in font. Drawn through the
// public calls, so any renderer shows it; the active font is kept.
void drawDebugOverlay(Renderer& renderer);

} // namespace KIVO
