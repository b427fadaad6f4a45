#pragma once

#include <cmath>

// How the seconds of one frame are simulated: in equal steps of at most
// MAX_STEP, and never more than MAX_FRAME in all. Movement and collisions are
// only sound for short steps: in one long step an actor can cross the middle
// of a wall or a crate, and the push-out then takes the far side. A frame
// longer than MAX_FRAME (the machine stalled, the window was dragged, the
// process was stopped) loses the rest; a frozen game picks up where it was.
class FrameSteps {
public:
  static constexpr double MAX_STEP = 1.0 / 60.0; // seconds
  static constexpr double MAX_FRAME = 0.25;      // seconds

  // A frame of no positive length (zero, negative, not a number) simulates
  // nothing, but still runs one step of zero seconds, so that input waiting
  // for it is handled.
  explicit FrameSteps(double frame_seconds) {
    const double seconds = frame_seconds > 0.0 ? std::fmin(frame_seconds, MAX_FRAME) : 0.0;
    // The small margin keeps a frame of exactly n steps, give or take
    // rounding, from being split into n + 1.
    const double needed = std::ceil(seconds / MAX_STEP - 1e-9);
    step_count = needed > 1.0 ? static_cast<int>(needed) : 1;
    step_seconds = seconds / step_count;
  }

  int count() const { return step_count; }
  double step() const { return step_seconds; }               // seconds
  double total() const { return step_seconds * step_count; } // seconds

private:
  int step_count = 1;
  double step_seconds = 0.0;
};
