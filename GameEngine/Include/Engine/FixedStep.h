#pragma once

#include "Engine/GameTime.h"

namespace KIVO {
// Splits the time of each frame into equal simulation steps of at most
// maxStep() seconds, and simulates at most maxFrame() seconds per frame:
//
//   fixed_step.beginFrame(game_time);
//   while (fixed_step.nextStep()) {
//     simulate(fixed_step.step());
//   }
//
// Movement followed by a push-out is only sound for short steps: in one long
// step a body can cross the middle of a wall and is then pushed out of its
// far side. A frame longer than maxFrame() (the machine stalled, the window
// was dragged, the process was stopped) loses the rest, so the game carries
// on from where it was instead of racing through the missed time.
class FixedStep {
public:
  static constexpr double MAX_STEP = 1.0 / 60.0; // seconds
  static constexpr double MAX_FRAME = 0.25;      // seconds
  // Keeps a frame's step count small enough to count in an int.
  static constexpr int MAX_STEPS_PER_FRAME = 100000;

  FixedStep() = default;
  // Other limits, in seconds. Both must be positive and finite, max_frame at
  // least max_step and at most MAX_STEPS_PER_FRAME steps long; otherwise the
  // defaults are used and one line is logged.
  FixedStep(double max_step, double max_frame);

  // Starts a frame lasting `seconds`. A frame of no positive length (zero,
  // negative, not a number) simulates nothing but still has one step of zero
  // seconds, so that input waiting for the frame is handled. Steps of the
  // previous frame not taken by then are dropped.
  void beginFrame(double seconds);
  // The same, from GameTime::delta (milliseconds).
  void beginFrame(const GameTime& time);

  // True while the frame has a step left; each true counts one step taken.
  bool nextStep();
  // The frame's remaining steps wait for the next frame: nextStep() is false
  // until the next beginFrame. Their time is dropped, not carried over.
  // For a step that changes what the player sees (a new screen, a countdown
  // that starts or ends): the new state begins with a frame of its own.
  void stopFrame();
  bool stopped() const { return frame_stopped; }

  int count() const { return step_count; }                        // steps in the frame
  int taken() const { return steps_taken; }                       // steps handed out so far
  double step() const { return step_seconds; }                    // seconds per step
  double total() const { return step_seconds * step_count; }      // seconds
  double simulated() const { return step_seconds * steps_taken; } // seconds
  // Seconds of the frame that are not simulated: what is over maxFrame(),
  // plus the steps stopped by stopFrame().
  double dropped() const;

  double maxStep() const { return max_step; }   // seconds
  double maxFrame() const { return max_frame; } // seconds

private:
  double max_step = MAX_STEP;
  double max_frame = MAX_FRAME;
  double frame_seconds = 0.0; // the frame's length as given, when positive
  double step_seconds = 0.0;
  int step_count = 0; // none until the first frame begins
  int steps_taken = 0;
  bool frame_stopped = false;
};
} // namespace KIVO
