#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/FileIO.h"

// Reading the generated game files the way the game does: through the
// virtual file system, with the data folder beside the test program mounted
// at "/data".
namespace kivotest {
// Mounts the generated data folder; false when it is missing.
bool mountData();
void unmountData();

// The whole file; an empty buffer when it cannot be opened or read.
KIVO::FILEIO::IOBuffer readFile(const std::string& path);

struct Colour {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 0;
};

// A decoded picture as 8-bit RGBA rows.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  bool empty() const { return rgba.empty(); }
  Colour pixel(int x, int y) const;
  // Mean colour of the opaque and translucent pixels of a rectangle.
  Colour mean(int x, int y, int w, int h) const;
};

// Decodes a PNG read through the virtual file system; empty on failure.
Picture loadPicture(const std::string& path);
// The same for a file of the real file system, outside the data folder.
Picture loadPictureFile(const std::string& file);

double distance(const Colour& a, const Colour& b);
// Relative luminance of an sRGB colour (0 black, 1 white).
double luminance(const Colour& c);
// Contrast ratio between two colours, from 1 (none) to 21.
double contrast(const Colour& a, const Colour& b);
} // namespace kivotest
