#pragma once

#include "Image.h"

#include <cstdint>

// Shared helpers for drawing pictures in the game's pixel style.
namespace ARTKIT {
// Every picture is drawn on a grid of PIXEL x PIXEL screen pixels.
constexpr int PIXEL = 2;

// A low-resolution canvas that enlarges to at least width x height.
Image canvasFor(int width, int height);
// Enlarges a low-resolution drawing and trims it to the exact final size.
Image finish(const Image& low, int width, int height);

// Deterministic pseudo-random bits for texture details (same on every run).
std::uint32_t hash(int x, int y, int seed);
// A value in [0, range) from hash().
int pick(int x, int y, int seed, int range);
} // namespace ARTKIT
