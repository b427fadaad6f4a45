#include "Engine/FixedStep.h"

#include <cmath>

#include "Engine/DebugPrinter.h"

namespace KIVO {

FixedStep::FixedStep(double max_step, double max_frame) {
  const bool valid = std::isfinite(max_step) && std::isfinite(max_frame) && max_step > 0.0 &&
                     max_frame >= max_step && max_frame / max_step <= MAX_STEPS_PER_FRAME;
  if (!valid) {
    DebugPrinter() << "KIVO STEP error: FixedStep: cannot step by " << max_step << " s up to "
                   << max_frame << " s a frame; stepping by " << MAX_STEP << " s up to "
                   << MAX_FRAME << " s" << std::endl;
    return;
  }
  this->max_step = max_step;
  this->max_frame = max_frame;
}

namespace {
// Lets a sum of frames that is a whole number of steps, give or take the
// rounding of the additions, count as that many steps, so that every frame
// rate reaches the same step at the same moment.
constexpr double ROUNDING = 1e-9; // steps
} // namespace

FixedStep FixedStep::constant(double step) {
  const double steps =
      std::isfinite(step) && step > 0.0 ? std::floor(MAX_FRAME / step + ROUNDING) : 1.0;
  return constant(step, steps < 1.0                   ? 1
                        : steps > MAX_STEPS_PER_FRAME ? MAX_STEPS_PER_FRAME
                                                      : static_cast<int>(steps));
}

FixedStep FixedStep::constant(double step, int max_steps) {
  FixedStep fixed;
  fixed.constant_step = true;
  const bool valid = std::isfinite(step) && step > 0.0 && max_steps >= 1 &&
                     max_steps <= MAX_STEPS_PER_FRAME && std::isfinite(step * max_steps);
  if (!valid) {
    DebugPrinter() << "KIVO STEP error: FixedStep::constant: cannot step by exactly " << step
                   << " s, up to " << max_steps << " steps a frame; stepping by " << MAX_STEP
                   << " s up to " << MAX_FRAME << " s" << std::endl;
    step = MAX_STEP;
    max_steps = static_cast<int>(std::lround(MAX_FRAME / MAX_STEP));
  }
  fixed.max_step = step;
  fixed.max_frame = step * max_steps;
  fixed.step_seconds = step;
  return fixed;
}

void FixedStep::beginFrame(double seconds) {
  frame_seconds = seconds > 0.0 ? seconds : 0.0; // NaN compares false
  if (constant_step) {
    // Only the last frame's leftover is carried: its untaken steps, or all
    // of it once stopped, are dropped.
    accumulated = frame_stopped ? 0.0 : leftover();
    steps_taken = 0;
    frame_stopped = false;
    beginConstantFrame();
    return;
  }
  steps_taken = 0;
  frame_stopped = false;
  const double simulated_seconds = std::fmin(frame_seconds, max_frame);
  // The small margin keeps a frame of exactly n steps, give or take
  // rounding, from being split into n + 1.
  const double needed = std::ceil(simulated_seconds / max_step - 1e-9);
  step_count = needed > 1.0 ? static_cast<int>(needed) : 1;
  step_seconds = simulated_seconds / step_count;
}

void FixedStep::beginConstantFrame() {
  const int max_steps = static_cast<int>(std::lround(max_frame / max_step));
  const double total = accumulated + frame_seconds;
  const double whole = std::floor(total / max_step + ROUNDING);
  over_cap = 0.0;
  if (whole <= max_steps) {
    step_count = static_cast<int>(whole);
    accumulated = total;
    return;
  }
  // Over the cap the whole steps beyond it are dropped and the fraction of a
  // step is still carried; for a frame so long that its fraction is lost in
  // rounding (or an infinite one), nothing is.
  step_count = max_steps;
  double carry = total - max_step * whole;
  if (!(carry >= 0.0 && carry < max_step)) {
    carry = 0.0;
  }
  over_cap = total - max_step * max_steps - carry;
  accumulated = max_step * max_steps + carry;
}

void FixedStep::beginFrame(const GameTime& time) {
  beginFrame(time.delta.count() / 1000.0);
}

bool FixedStep::nextStep() {
  if (frame_stopped || steps_taken >= step_count) {
    return false;
  }
  ++steps_taken;
  if (constant_step) {
    accumulated -= step_seconds;
  }
  return true;
}

void FixedStep::stopFrame() {
  frame_stopped = true;
}

double FixedStep::dropped() const {
  const int stopped_steps = frame_stopped ? step_count - steps_taken : 0;
  if (constant_step) {
    // A stopped frame carries nothing: its steps and its leftover both go.
    return over_cap + (frame_stopped ? step_seconds * stopped_steps + leftover() : 0.0);
  }
  const double over = frame_seconds > max_frame ? frame_seconds - max_frame : 0.0;
  return over + step_seconds * stopped_steps;
}

double FixedStep::carried() const {
  return frame_stopped ? 0.0 : leftover();
}

double FixedStep::leftover() const {
  if (!constant_step) {
    return 0.0;
  }
  // What is left once every step of the frame is taken.
  const double left = accumulated - step_seconds * (step_count - steps_taken);
  return left > 0.0 ? left : 0.0;
}

double FixedStep::alpha() const {
  const double fraction = carried() / max_step;
  return fraction < 1.0 ? fraction : std::nextafter(1.0, 0.0);
}

} // namespace KIVO
