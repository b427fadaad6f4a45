/*
 * Tests the constant mode of FixedStep, which cuts frame time into equal steps and carries the
 * remainder into the next frame. beginFrame takes in a frame's time, nextStep grants its steps one
 * at a time until it returns false, and carried, alpha and dropped account for the time not
 * simulated. A bouncing ball shows that frame rate does not alter the simulation, and tables of
 * frame times pin down the carry, the cap and the fallback for unusable arguments. The last test
 * contrasts this with a default-constructed FixedStep, which splits a frame and carries nothing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/FixedStep.h"

namespace {

using KIVO::FixedStep;

constexpr double STEP = 1.0 / 120; // seconds

// A ball thrown up and to the right, falling and bouncing off the floor:
// its next state depends on the last one, as a game's does.
struct Ball {
  double x = 0.0, y = 100.0;     // pixels
  double vx = 90.0, vy = -250.0; // pixels per second

  // Velocity changes before position, so the result depends on how the time is cut, not just on
  // its total. A bounce mirrors the overshoot: y = 205 becomes 195, and vy = 300 becomes -240.
  void simulate(double seconds) {
    vy += 600.0 * seconds; // gravity, pixels per second squared
    x += vx * seconds;
    y += vy * seconds;
    if (y > 200.0) {
      y = 400.0 - y;
      vy = -vy * 0.8;
    }
  }
  // Exact comparison is intended: the same operations in the same order must give the same bits,
  // so a tolerance would hide a differing step.
  bool operator==(const Ball& other) const {
    return x == other.x && y == other.y && vx == other.vx && vy == other.vy;
  }
};

// The ball after each whole step, the steps taken straight one after another.
std::vector<Ball> stepByStep(int steps) {
  // Starts with the untouched ball, so index n holds the state after n steps and the result has
  // steps + 1 entries.
  std::vector<Ball> states(1);
  for (int i = 0; i < steps; ++i) {
    Ball next = states.back();
    next.simulate(STEP);
    states.push_back(next);
  }
  return states;
}

TEST(FixedStepConstantTest, TheSameThrowGivesTheSamePositionsBitForBitAtAnyFrameRate) {
  constexpr int SECONDS = 3;
  const std::vector<Ball> expected = stepByStep(SECONDS * 120);
  // The rates cover whole steps per frame (30 gives 4, 60 gives 2), frames shorter than a step
  // (144, 300) and an uneven ratio (47, about 2.55).
  for (const int rate : {30, 60, 144, 300, 47}) {
    SCOPED_TRACE(rate);
    FixedStep fixed = FixedStep::constant(STEP);
    KIVO::GameTime time;
    time.delta = std::chrono::duration<double, std::milli>(1000.0 / rate);
    Ball ball;
    int steps = 0;
    for (int frame = 1; frame <= SECONDS * rate; ++frame) {
      fixed.beginFrame(time);
      while (fixed.nextStep()) {
        EXPECT_EQ(fixed.step(), STEP);
        ball.simulate(fixed.step());
        ++steps;
      }
      // Must come before the lookup below: expected ends at index 360, and a failed ASSERT leaves
      // the test.
      ASSERT_LE(steps, SECONDS * 120);
      // Every frame ends on exactly the state of its step count.
      ASSERT_TRUE(ball == expected[static_cast<size_t>(steps)]) << "frame " << frame;
      ASSERT_GE(fixed.alpha(), 0.0);
      ASSERT_LT(fixed.alpha(), 1.0);
      EXPECT_EQ(fixed.dropped(), 0.0);
      // At whole seconds the rounded frame times must still add up to full steps: at rate 47,
      // frame 47 must reach 120, not 119.
      if (frame % rate == 0) {
        EXPECT_EQ(steps, frame / rate * 120) << "after " << frame / rate << " s";
      }
    }
    EXPECT_TRUE(ball == expected.back());
  }
}

TEST(FixedStepConstantTest, ATimeShorterThanAStepIsCarriedToTheNextFrame) {
  // Rows depend on their order, since one FixedStep runs through them all. The third frame makes
  // 0.012 in total, giving one step and 0.002 carried; negative and NaN times add nothing.
  const struct {
    double frame;   // seconds
    int count;      // steps in the frame
    double carried; // seconds left for the next frame
  } table[] = {
      {0.004, 0, 0.004}, {0.004, 0, 0.008}, {0.004, 1, 0.002}, {0.0, 0, 0.002},
      {-1.0, 0, 0.002},  {0.018, 2, 0.0},   {0.035, 3, 0.005}, {std::nan(""), 0, 0.005},
  };
  FixedStep fixed = FixedStep::constant(0.01);
  EXPECT_TRUE(fixed.isConstant());
  for (const auto& row : table) {
    SCOPED_TRACE(row.frame);
    fixed.beginFrame(row.frame);
    EXPECT_EQ(fixed.count(), row.count);
    int taken = 0;
    while (fixed.nextStep()) {
      EXPECT_EQ(fixed.step(), 0.01);
      ++taken;
    }
    EXPECT_EQ(taken, row.count);
    EXPECT_NEAR(fixed.carried(), row.carried, 1e-12);
    // alpha is the carry as a fraction of a step: 0.002 of 0.01 gives 0.2.
    EXPECT_NEAR(fixed.alpha(), row.carried / 0.01, 1e-9);
    EXPECT_EQ(fixed.dropped(), 0.0);
  }
}

TEST(FixedStepConstantTest, ALongFrameTakesAtMostTheCapOfStepsAndReportsTheTimeDropped) {
  // Only whole steps beyond the cap are dropped: 0.0655 holds six steps and 0.0055, so five run,
  // 0.01 is dropped and 0.0055 is carried.
  const struct {
    double frame;   // seconds, after a frame that carried nothing
    int count;      // steps
    double dropped; // seconds
    double carried; // seconds
  } table[] = {
      {0.05, 5, 0.0, 0.0},          {0.0555, 5, 0.0, 0.0055}, {0.0655, 5, 0.01, 0.0055},
      {0.2, 5, 0.15, 0.0},          {10.0, 5, 9.95, 0.0},     {1e300, 5, 1e300, 0.0},
      {HUGE_VAL, 5, HUGE_VAL, 0.0},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.frame);
    FixedStep fixed = FixedStep::constant(0.01, 5);
    EXPECT_NEAR(fixed.maxFrame(), 0.05, 1e-15);
    fixed.beginFrame(row.frame);
    EXPECT_EQ(fixed.count(), row.count);
    // Infinity minus infinity is NaN, which EXPECT_NEAR cannot accept, so this row needs its own
    // check.
    if (std::isinf(row.dropped)) {
      EXPECT_TRUE(std::isinf(fixed.dropped()));
    } else {
      // The tolerance grows with the value, because doubles near 1e300 are spaced far wider than
      // 1e-9.
      EXPECT_NEAR(fixed.dropped(), row.dropped, 1e-9 * (1.0 + row.dropped));
    }
    EXPECT_NEAR(fixed.carried(), row.carried, 1e-12);
    EXPECT_TRUE(std::isfinite(fixed.alpha()));
    // The next short frame starts from the carry, not from the lost time.
    while (fixed.nextStep()) {
    }
    fixed.beginFrame(0.001);
    EXPECT_EQ(fixed.count(), 0);
    EXPECT_NEAR(fixed.carried(), row.carried + 0.001, 1e-12);
    EXPECT_EQ(fixed.dropped(), 0.0);
  }
}

TEST(FixedStepConstantTest, AStoppedFrameDropsItsStepsAndItsCarry) {
  FixedStep fixed = FixedStep::constant(0.01);
  fixed.beginFrame(0.035);
  ASSERT_TRUE(fixed.nextStep());
  // One of three steps has run, so the drop is the other two plus the carry: 0.02 + 0.005.
  fixed.stopFrame();
  EXPECT_FALSE(fixed.nextStep());
  EXPECT_EQ(fixed.carried(), 0.0);
  EXPECT_NEAR(fixed.dropped(), 0.025, 1e-12);
  fixed.beginFrame(0.004);
  EXPECT_EQ(fixed.count(), 0);
  EXPECT_NEAR(fixed.carried(), 0.004, 1e-12);

  // Steps left untaken by a frame are dropped too; only the carry goes on.
  fixed.beginFrame(0.03);
  EXPECT_EQ(fixed.count(), 3);
  ASSERT_TRUE(fixed.nextStep());
  // The carry of 0.004 made the last frame 0.034, so a zero frame shows what survives: 0.004,
  // without the two untaken steps.
  fixed.beginFrame(0.0);
  EXPECT_EQ(fixed.count(), 0);
  EXPECT_NEAR(fixed.carried(), 0.004, 1e-12);
}

TEST(FixedStepConstantTest, TheDefaultCapHoldsAQuarterSecond) {
  const FixedStep fixed = FixedStep::constant(STEP);
  EXPECT_EQ(fixed.maxStep(), STEP);
  EXPECT_NEAR(fixed.maxFrame(), FixedStep::MAX_FRAME, 1e-12);
  FixedStep copy = fixed;
  copy.beginFrame(1.0);
  // A quarter second holds 30 steps of 1/120, so the other 90 steps of this one-second frame are
  // dropped.
  EXPECT_EQ(copy.count(), 30);
  EXPECT_NEAR(copy.dropped(), 0.75, 1e-9);
}

TEST(FixedStepConstantTest, UnusableStepsKeepTheDefaultsAndLogOneLine) {
  // Either bad argument discards both, even a usable step of 0.01. In the last row each value is
  // finite, but their product overflows a double.
  const struct {
    double step;
    int max_steps;
  } table[] = {
      {0.0, 10},
      {-0.01, 10},
      {HUGE_VAL, 10},
      {std::nan(""), 10},
      {0.01, 0},
      {0.01, -3},
      {0.01, FixedStep::MAX_STEPS_PER_FRAME + 1},
      {1e308, 1000},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(std::to_string(row.step) + ", " + std::to_string(row.max_steps));
    testing::internal::CaptureStdout();
    FixedStep fixed = FixedStep::constant(row.step, row.max_steps);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fixed.isConstant());
    EXPECT_EQ(fixed.maxStep(), FixedStep::MAX_STEP);
    EXPECT_NEAR(fixed.maxFrame(), FixedStep::MAX_FRAME, 1e-12);
    EXPECT_EQ(log.rfind("KIVO STEP error: FixedStep::constant: ", 0), 0u) << log;
    // The first newline being the last character means the log is a single, finished line.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
  }
  testing::internal::CaptureStdout();
  const FixedStep fallback = FixedStep::constant(std::nan(""));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(fallback.maxStep(), FixedStep::MAX_STEP);
  EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
}

TEST(FixedStepConstantTest, TheSplittingModeCarriesNothing) {
  FixedStep split;
  EXPECT_FALSE(split.isConstant());
  split.beginFrame(0.004);
  // A frame of 0.004 is run at once as one step here, where the constant mode with a step of 0.01
  // would hold it back.
  EXPECT_EQ(split.count(), 1);
  EXPECT_EQ(split.carried(), 0.0);
  EXPECT_EQ(split.alpha(), 0.0);
}

} // namespace
