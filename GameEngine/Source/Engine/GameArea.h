#pragma once

#include "Engine/Renderer.h"

namespace KIVO {

// Where the game area lies on a window's framebuffer, and how a window
// position maps back to game coordinates. Window positions (the cursor) come
// in screen units, drawing happens in framebuffer pixels, and on some
// displays the two differ; both sizes are given here, so the arithmetic is
// the same for every window system.
struct GameArea {
  // Fits a game_width x game_height game into a window of window_width x
  // window_height units whose framebuffer is framebuffer_width x
  // framebuffer_height pixels. False, leaving the area unchanged, when a size
  // is not positive (a minimised window has a 0 x 0 framebuffer).
  bool fit(int game_w, int game_h, int window_w, int window_h, int framebuffer_w, int framebuffer_h,
           Renderer::ScaleMode mode);
  // A window position to game coordinates, in place. Positions over the
  // bars map outside 0 .. game size.
  void toGame(double& xpos, double& ypos) const;
  // True when the viewport leaves part of the framebuffer uncovered.
  bool hasBars() const;

  int game_width = 1;
  int game_height = 1;
  int window_width = 1;
  int window_height = 1;
  int framebuffer_width = 1;
  int framebuffer_height = 1;
  // The viewport in framebuffer pixels, origin bottom-left as GL takes it.
  int x = 0;
  int y = 0;
  int width = 1;
  int height = 1;
};

} // namespace KIVO
