#include "Engine/FixedStep.h"

#include <cmath>

#include "Engine/DebugPrinter.h"

namespace KIVO {

FixedStep::FixedStep(double max_step, double max_frame) {
  const bool valid = std::isfinite(max_step) && std::isfinite(max_frame) && max_step > 0.0 &&
                     max_frame >= max_step && max_frame / max_step <= MAX_STEPS_PER_FRAME;
  if (!valid) {
    DebugPrinter() << "ERROR::FIXEDSTEP: cannot step by " << max_step << " s up to " << max_frame
                   << " s a frame; stepping by " << MAX_STEP << " s up to " << MAX_FRAME << " s"
                   << std::endl;
    return;
  }
  this->max_step = max_step;
  this->max_frame = max_frame;
}

void FixedStep::beginFrame(double seconds) {
  frame_seconds = seconds > 0.0 ? seconds : 0.0; // NaN compares false
  const double simulated_seconds = std::fmin(frame_seconds, max_frame);
  // The small margin keeps a frame of exactly n steps, give or take
  // rounding, from being split into n + 1.
  const double needed = std::ceil(simulated_seconds / max_step - 1e-9);
  step_count = needed > 1.0 ? static_cast<int>(needed) : 1;
  step_seconds = simulated_seconds / step_count;
  steps_taken = 0;
  frame_stopped = false;
}

void FixedStep::beginFrame(const GameTime& time) {
  beginFrame(time.delta.count() / 1000.0);
}

bool FixedStep::nextStep() {
  if (frame_stopped || steps_taken >= step_count) {
    return false;
  }
  ++steps_taken;
  return true;
}

void FixedStep::stopFrame() {
  frame_stopped = true;
}

double FixedStep::dropped() const {
  const double over_cap = frame_seconds > max_frame ? frame_seconds - max_frame : 0.0;
  const int stopped_steps = frame_stopped ? step_count - steps_taken : 0;
  return over_cap + step_seconds * stopped_steps;
}

} // namespace KIVO
