#pragma once

namespace kivo_bench {

// Call before the engine opens its window: true gives the window the window
// library's default 24-bit depth and 8-bit stencil buffers.
void windowWithDepthStencil(bool on);

} // namespace kivo_bench
