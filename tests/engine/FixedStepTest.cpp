#include "Engine/FixedStep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

namespace {

using KIVO::FixedStep;

// Takes every step of the frame, as a game's loop does; returns the seconds
// they add up to and checks that they are all the same length.
double runFrame(FixedStep& steps, int& taken) {
  double seconds = 0.0;
  taken = 0;
  const double first = steps.step();
  while (steps.nextStep()) {
    EXPECT_EQ(steps.step(), first);
    seconds += steps.step();
    ++taken;
  }
  return seconds;
}

TEST(FixedStepTest, SplitsAFrameIntoEqualStepsOfAtMostASixtiethUpToAQuarterSecond) {
  const struct {
    double frame;   // seconds
    int count;      // steps
    double total;   // seconds simulated
    double dropped; // seconds lost over the cap
  } table[] = {
      {0.0, 1, 0.0, 0.0},
      {-0.5, 1, 0.0, 0.0},
      {std::nan(""), 1, 0.0, 0.0},
      {0.001, 1, 0.001, 0.0},
      {1.0 / 120, 1, 1.0 / 120, 0.0},
      {1.0 / 60, 1, 1.0 / 60, 0.0},
      {0.02, 2, 0.02, 0.0},
      {0.05, 3, 0.05, 0.0},            // exactly three steps
      {10.0 / 60, 10, 10.0 / 60, 0.0}, // exactly ten
      {0.1, 6, 0.1, 0.0},
      {0.25, 15, 0.25, 0.0},
      {0.6, 15, 0.25, 0.35},
      {2.0, 15, 0.25, 1.75},
      {5.0, 15, 0.25, 4.75},
      {HUGE_VAL, 15, 0.25, HUGE_VAL},
  };
  FixedStep steps;
  for (const auto& row : table) {
    SCOPED_TRACE(row.frame);
    steps.beginFrame(row.frame);
    EXPECT_EQ(steps.count(), row.count);
    EXPECT_LE(steps.step(), FixedStep::MAX_STEP + 1e-12);
    EXPECT_NEAR(steps.total(), row.total, 1e-12);
    int taken = 0;
    EXPECT_NEAR(runFrame(steps, taken), row.total, 1e-12);
    EXPECT_EQ(taken, row.count);
    EXPECT_EQ(steps.taken(), row.count);
    EXPECT_NEAR(steps.simulated(), row.total, 1e-12);
    if (std::isinf(row.dropped)) {
      EXPECT_TRUE(std::isinf(steps.dropped()));
    } else {
      EXPECT_NEAR(steps.dropped(), row.dropped, 1e-12);
    }
    EXPECT_FALSE(steps.stopped());
  }
}

TEST(FixedStepTest, ReadsTheGameTimeDeltaInMilliseconds) {
  KIVO::GameTime time;
  time.delta = std::chrono::duration<double, std::milli>(100.0);
  FixedStep steps;
  steps.beginFrame(time);
  EXPECT_EQ(steps.count(), 6);
  EXPECT_NEAR(steps.step(), 1.0 / 60, 1e-12);
  time.delta = std::chrono::duration<double, std::milli>(1000.0);
  steps.beginFrame(time);
  EXPECT_EQ(steps.count(), 15);
  EXPECT_NEAR(steps.total(), 0.25, 1e-12);
}

TEST(FixedStepTest, NoStepBeforeTheFirstFrame) {
  FixedStep steps;
  EXPECT_EQ(steps.count(), 0);
  EXPECT_FALSE(steps.nextStep());
  EXPECT_EQ(steps.taken(), 0);
  EXPECT_EQ(steps.dropped(), 0.0);
}

// Stopped after `after` of a 0.1 s frame's six steps: the rest wait for the
// next frame, and their time is dropped rather than added to it.
TEST(FixedStepTest, AStoppedFrameTakesNoMoreStepsAndDropsTheirTime) {
  FixedStep steps;
  for (int after : {0, 1, 2, 5, 6}) {
    SCOPED_TRACE(after);
    steps.beginFrame(0.1);
    for (int i = 0; i < after; ++i) {
      ASSERT_TRUE(steps.nextStep());
    }
    steps.stopFrame();
    EXPECT_TRUE(steps.stopped());
    EXPECT_FALSE(steps.nextStep());
    EXPECT_FALSE(steps.nextStep());
    EXPECT_EQ(steps.taken(), after);
    EXPECT_NEAR(steps.simulated(), after / 60.0, 1e-12);
    EXPECT_NEAR(steps.dropped(), (6 - after) / 60.0, 1e-12);

    steps.beginFrame(0.1);
    EXPECT_FALSE(steps.stopped());
    int taken = 0;
    EXPECT_NEAR(runFrame(steps, taken), 0.1, 1e-12);
    EXPECT_EQ(taken, 6);
    EXPECT_NEAR(steps.dropped(), 0.0, 1e-12);
  }
  // A long frame, stopped: what is over the cap is lost as well.
  steps.beginFrame(1.0);
  ASSERT_TRUE(steps.nextStep());
  steps.stopFrame();
  EXPECT_NEAR(steps.dropped(), 0.75 + 14 / 60.0, 1e-12);
}

TEST(FixedStepTest, ANewFrameReplacesStepsNotTaken) {
  FixedStep steps;
  steps.beginFrame(0.25);
  ASSERT_TRUE(steps.nextStep());
  steps.beginFrame(1.0 / 60);
  EXPECT_EQ(steps.taken(), 0);
  int taken = 0;
  EXPECT_NEAR(runFrame(steps, taken), 1.0 / 60, 1e-12);
  EXPECT_EQ(taken, 1);
}

TEST(FixedStepTest, OtherLimits) {
  FixedStep steps(1.0 / 120, 0.1);
  EXPECT_EQ(steps.maxStep(), 1.0 / 120);
  EXPECT_EQ(steps.maxFrame(), 0.1);
  steps.beginFrame(1.0 / 60);
  EXPECT_EQ(steps.count(), 2);
  steps.beginFrame(1.0);
  EXPECT_EQ(steps.count(), 12);
  EXPECT_NEAR(steps.total(), 0.1, 1e-12);
  EXPECT_NEAR(steps.dropped(), 0.9, 1e-12);
  // One step per frame, however short the frame.
  FixedStep whole(0.25, 0.25);
  whole.beginFrame(0.2);
  EXPECT_EQ(whole.count(), 1);
  EXPECT_NEAR(whole.step(), 0.2, 1e-12);
}

TEST(FixedStepTest, UnusableLimitsKeepTheDefaultsAndLogOneLine) {
  const struct {
    double max_step;
    double max_frame;
  } table[] = {
      {0.0, 0.25},          {-1.0 / 60, 0.25},    {std::nan(""), 0.25}, {1.0 / 60, std::nan("")},
      {HUGE_VAL, HUGE_VAL}, {1.0 / 60, HUGE_VAL}, {0.1, 0.05},          {1e-9, 1.0},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(std::to_string(row.max_step) + ", " + std::to_string(row.max_frame));
    testing::internal::CaptureStdout();
    FixedStep steps(row.max_step, row.max_frame);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(steps.maxStep(), FixedStep::MAX_STEP);
    EXPECT_EQ(steps.maxFrame(), FixedStep::MAX_FRAME);
    EXPECT_EQ(log.rfind("KIVO STEP error: FixedStep: ", 0), 0u) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
    steps.beginFrame(1.0);
    EXPECT_EQ(steps.count(), 15);
  }
}

} // namespace
