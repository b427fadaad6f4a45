#pragma once

/// @file
/// The timing record of a frame.

#include <chrono>

namespace KIVO {
/// Timing record of one frame, handed to update and render.
struct GameTime {
  /// the moment the current frame began
  std::chrono::steady_clock::time_point frame_time = std::chrono::steady_clock::now();
  /// milliseconds since the previous frame began
  std::chrono::duration<double, std::milli> delta{0.0};
  /// whole milliseconds since the program started
  std::chrono::milliseconds elapsed{0};
};
} // namespace KIVO
