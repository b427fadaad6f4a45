#pragma once

/// @file
/// Fixed simulation steps out of variable frames.

#include "Engine/GameTime.h"

namespace KIVO {
/// Hands out the simulation steps of each frame, in one of two modes:
///
/// @code
///   fixed_step.beginFrame(game_time);
///   while (fixed_step.nextStep()) {
///     simulate(fixed_step.step());
///   }
/// @endcode
///
/// Splitting (the default): each frame is split into equal steps of at most
/// maxStep() seconds, at most maxFrame() seconds a frame, so the steps follow
/// the frame rate and nothing is carried from frame to frame.
///
/// Constant (FixedStep::constant): every step lasts exactly step() seconds
/// whatever the frame rate; the time a frame leaves over is carried to the
/// next, and alpha() tells how far into the next step the frame ends, for
/// drawing between the last two states. The same input then gives the same
/// positions, bit for bit, at any frame rate.
///
/// Movement followed by a push-out is only sound for short steps: in one long
/// step a body can cross the middle of a wall and is then pushed out of its
/// far side. A frame longer than maxFrame() (the machine stalled, the window
/// was dragged, the process was stopped) loses the rest, so the game carries
/// on from where it was instead of racing through the missed time.
class FixedStep {
public:
  static constexpr double MAX_STEP = 1.0 / 60.0; ///< seconds
  static constexpr double MAX_FRAME = 0.25;      ///< seconds
  /// Keeps a frame's step count small enough to count in an int.
  static constexpr int MAX_STEPS_PER_FRAME = 100000;

  /// Splitting, with steps of at most MAX_STEP in frames of at most MAX_FRAME.
  FixedStep() = default;
  /// Other limits, in seconds. Both must be positive and finite, max_frame at
  /// least max_step and at most MAX_STEPS_PER_FRAME steps long; otherwise the
  /// defaults are used and one line is logged.
  FixedStep(double max_step, double max_frame);
  ///@{
  /// The constant mode: steps of exactly `step` seconds, at most `max_steps`
  /// of them a frame (by default as many as MAX_FRAME holds). A step that is
  /// not positive and finite, or a cap below one step or over
  /// MAX_STEPS_PER_FRAME, keeps the defaults (a 60th of a second, up to
  /// MAX_FRAME) and logs one line.
  static FixedStep constant(double step);
  static FixedStep constant(double step, int max_steps);
  ///@}

  /// Starts a frame lasting `seconds`. Splitting: a frame of no positive
  /// length (zero, negative, not a number) simulates nothing but still has one
  /// step of zero seconds, so that input waiting for the frame is handled.
  /// Constant: the frame's time joins what the last frame carried, and the
  /// frame has as many whole steps as that holds (none, when it holds less
  /// than a step), up to the cap. Steps of the previous frame not taken by
  /// then are dropped.
  void beginFrame(double seconds);
  /// The same, from GameTime::delta (milliseconds).
  void beginFrame(const GameTime& time);

  /// True while the frame has a step left; each true counts one step taken.
  bool nextStep();
  /// The frame's remaining steps wait for the next frame: nextStep() is false
  /// until the next beginFrame. Their time is dropped, not carried over.
  /// For a step that changes what the player sees (a new screen, a countdown
  /// that starts or ends): the new state begins with a frame of its own.
  void stopFrame();
  /// True once stopFrame ended this frame.
  bool stopped() const { return frame_stopped; }

  int count() const { return step_count; }                        ///< steps in the frame
  int taken() const { return steps_taken; }                       ///< steps handed out so far
  double step() const { return step_seconds; }                    ///< seconds per step
  double total() const { return step_seconds * step_count; }      ///< seconds
  double simulated() const { return step_seconds * steps_taken; } ///< seconds
  /// Seconds of the frame that are not simulated: what is over maxFrame()
  /// (constant: over the cap of steps), plus the steps stopped by stopFrame()
  /// and, constant, the time it would have carried.
  double dropped() const;

  /// True for the constant mode, false for splitting.
  bool isConstant() const { return constant_step; }
  /// Constant: the seconds this frame carries to the next, less than a step
  /// (none once the frame is stopped). Splitting: always 0.
  double carried() const;
  /// Constant: carried() as a fraction of a step, from 0 up to (not
  /// including) 1; draw each body at previous + (current - previous) * alpha().
  /// Splitting: always 0, the steps end with the frame.
  double alpha() const;

  double maxStep() const { return max_step; }   ///< seconds
  double maxFrame() const { return max_frame; } ///< seconds

private:
  void beginConstantFrame();
  /// Constant: the frame's time once all its steps are taken.
  double leftover() const;

  double max_step = MAX_STEP;
  double max_frame = MAX_FRAME;
  double frame_seconds = 0.0; ///< the frame's length as given, when positive
  double step_seconds = 0.0;
  int step_count = 0; ///< none until the first frame begins
  int steps_taken = 0;
  bool frame_stopped = false;
  bool constant_step = false;
  double accumulated = 0.0; ///< seconds; constant: what the frame holds before its steps
  double over_cap = 0.0;    ///< seconds; constant: what the cap of steps left out
};
} // namespace KIVO
