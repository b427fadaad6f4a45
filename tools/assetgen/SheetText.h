#pragma once

#include <string>
#include <vector>

// The sheet file a sprite editor exports beside a picture of frames: the
// frames by name with their rectangles and times, and the tags that group them.
struct SheetFrame {
  std::string name;
  int x, y, w, h;   // pixels in the picture
  int milliseconds; // how long the frame shows
};

struct SheetTag {
  std::string name;
  int from, to; // frame numbers, both included, played forward
};

// The JSON text for `image` (a file name beside the sheet file), width x height pixels.
std::string sheetText(const std::string& image, int width, int height,
                      const std::vector<SheetFrame>& frames, const std::vector<SheetTag>& tags);
