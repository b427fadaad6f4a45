#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace KIVO {
// The file name of a screenshot taken at `when` (local time), with the
// suffix "-2", "-3"... for the second, third... taken in the same second.
std::string screenshotName(std::time_t when, int attempt);

// Encodes the picture (RGB rows, top row first) as a PNG and writes it to the
// file system's write directory under a name by date and time that no file
// there has yet. False, with one log line saying why, when it cannot.
bool writeScreenshot(const unsigned char* rgb, int width, int height);

// The hash KIVO_SCREENSHOT_HASH logs for a picture's `size` bytes (RGB rows,
// top row first): 64-bit FNV-1a over the bytes taken as little-endian 8-byte
// words, each step's high half folded into its low half (h ^= h >> 32),
// then plain FNV-1a over the bytes left over. Not for security, only to tell
// two frames apart; a word at a time keeps up with the frames.
std::uint64_t screenshotHash(const unsigned char* bytes, std::size_t size);
} // namespace KIVO
