#pragma once

#include <vector>

namespace KIVO {

// Reads the back buffer of the current context into a top-down RGB picture
// and writes it as a screenshot. The buffers are kept for the next shot.
class GLScreenshot {
public:
  // Reads width x height framebuffer pixels and saves them; false, with one
  // log line, when the read fails or the file cannot be written.
  bool save(int width, int height);

private:
  std::vector<unsigned char> rgba; // as GL returns it: bottom row first
  std::vector<unsigned char> rgb;  // as the picture is written: top row first
};

} // namespace KIVO
