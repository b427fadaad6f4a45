#include "Engine/GameArea.h"

#include <algorithm>
#include <cmath>

namespace KIVO {

bool GameArea::fit(int game_w, int game_h, int window_w, int window_h, int framebuffer_w,
                   int framebuffer_h, Renderer::ScaleMode mode) {
  if (game_w <= 0 || game_h <= 0 || window_w <= 0 || window_h <= 0 || framebuffer_w <= 0 ||
      framebuffer_h <= 0) {
    return false;
  }
  game_width = game_w;
  game_height = game_h;
  window_width = window_w;
  window_height = window_h;
  framebuffer_width = framebuffer_w;
  framebuffer_height = framebuffer_h;
  if (mode == Renderer::STRETCH) {
    x = y = 0;
    width = framebuffer_w;
    height = framebuffer_h;
    return true;
  }
  const double scale = std::min(static_cast<double>(framebuffer_w) / game_w,
                                static_cast<double>(framebuffer_h) / game_h);
  width = std::clamp(static_cast<int>(std::lround(game_w * scale)), 1, framebuffer_w);
  height = std::clamp(static_cast<int>(std::lround(game_h * scale)), 1, framebuffer_h);
  x = (framebuffer_w - width) / 2;
  y = (framebuffer_h - height) / 2;
  return true;
}

void GameArea::toGame(double& xpos, double& ypos) const {
  // Window units to framebuffer pixels, then relative to the viewport, whose
  // top edge lies this far below the framebuffer's.
  const double pixel_x = xpos * framebuffer_width / window_width;
  const double pixel_y = ypos * framebuffer_height / window_height;
  const int top = framebuffer_height - (y + height);
  xpos = (pixel_x - x) * game_width / width;
  ypos = (pixel_y - top) * game_height / height;
}

bool GameArea::hasBars() const {
  return x != 0 || y != 0 || width != framebuffer_width || height != framebuffer_height;
}

} // namespace KIVO
