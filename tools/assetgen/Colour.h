/*
 * Defines the pixel value and its helpers as constexpr, so colours can be compile-time constants.
 * A default pixel is transparent black, while one built from three channels is opaque.
 */
#pragma once

#include <cstdint>

// One straight-alpha RGBA pixel, eight bits per channel.
struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Rgba() = default;
  constexpr Rgba(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255)
      : r(red), g(green), b(blue), a(alpha) {}

  constexpr Rgba withAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
  // Colour channels count even at alpha 0, so two invisible pixels can be unequal.
  constexpr bool operator==(const Rgba& other) const {
    return r == other.r && g == other.g && b == other.b && a == other.a;
  }
  constexpr bool operator!=(const Rgba& other) const { return !(*this == other); }
};

// A colour from a 0xRRGGBB literal, opaque.
constexpr Rgba hex(std::uint32_t rgb) {
  // Each cast keeps the low eight bits: 0x2a2a30 gives 0x2a, 0x2a and 0x30.
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
          static_cast<std::uint8_t>(rgb)};
}
