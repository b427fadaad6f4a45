// How particles live and move: lifetimes, gravity and drag, the emission
// shape and direction, world and local space, and runs that repeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/FixedStep.h"
#include "Engine/Particles.h"

namespace kivotest {
namespace {

constexpr float PI = 3.14159265f;

// One particle at the emitter's position, standing still, living `life` s.
KIVO::ParticleEmitter& still(KIVO::ParticleEmitter& emitter, float life = 100.0f) {
  emitter.lifetime(life, life);
  emitter.speed(0.0f, 0.0f);
  return emitter;
}

TEST(ParticleMotionTest, AParticleIsGoneOnceItsAgeReachesItsLifetime) {
  const struct {
    float lifetime;
    double step;
    int alive_after; // updates it is still alive after; gone after one more
  } cases[] = {
      {1.0f, 0.25, 3}, {0.5f, 0.125, 3}, {2.0f, 0.5, 3}, {1.0f, 1.0 / 64, 63}, {3.0f, 1.0, 2},
  };
  for (const auto& c : cases) {
    KIVO::ParticleEmitter emitter(10, 1);
    still(emitter, c.lifetime).burst(1);
    for (int i = 0; i < c.alive_after; ++i) {
      emitter.update(c.step);
    }
    EXPECT_EQ(emitter.count(), 1) << c.lifetime << " s in steps of " << c.step;
    emitter.update(c.step);
    EXPECT_EQ(emitter.count(), 0) << c.lifetime << " s in steps of " << c.step;
  }
}

TEST(ParticleMotionTest, LifetimesSpreadOverTheirRange) {
  KIVO::ParticleEmitter emitter(1000, 3);
  emitter.lifetime(0.5f, 1.5f);
  emitter.burst(1000);
  float shortest = 10.0f;
  float longest = 0.0f;
  for (int i = 0; i < emitter.count(); ++i) {
    shortest = std::min(shortest, emitter.particle(i).lifetime);
    longest = std::max(longest, emitter.particle(i).lifetime);
  }
  EXPECT_GE(shortest, 0.5f);
  EXPECT_LT(shortest, 0.55f);
  EXPECT_LE(longest, 1.5f);
  EXPECT_GT(longest, 1.45f);
}

// Semi-implicit Euler: after n steps of dt the velocity is v0 + g n dt and
// the position v0 n dt + g dt^2 n (n + 1) / 2, whatever the step.
TEST(ParticleMotionTest, GravityIsIntegratedStepByStep) {
  const struct {
    double step;
    int steps;
  } cases[] = {{0.5, 2}, {0.25, 8}, {1.0 / 60, 60}, {1.0 / 120, 240}, {0.1, 1}};
  for (const auto& c : cases) {
    KIVO::ParticleEmitter emitter(10, 1);
    emitter.lifetime(100.0f, 100.0f);
    emitter.position(10.0f, 20.0f);
    emitter.speed(30.0f, 30.0f); // to the right
    emitter.gravity(0.0f, 100.0f);
    emitter.burst(1);
    for (int i = 0; i < c.steps; ++i) {
      emitter.update(c.step);
    }
    const KIVO::Particle& p = emitter.particle(0);
    const double n = c.steps;
    const double t = n * c.step;
    const double fall = 100.0 * c.step * c.step * n * (n + 1) / 2;
    EXPECT_NEAR(p.velocity.x, 30.0, 1e-4) << c.step;
    EXPECT_NEAR(p.velocity.y, 100.0 * t, 1e-3 * (1 + 100 * t)) << c.step;
    EXPECT_NEAR(p.position.x, 10.0 + 30.0 * t, 1e-3 * (1 + 30 * t)) << c.step;
    EXPECT_NEAR(p.position.y, 20.0 + fall, 1e-3 * (1 + fall)) << c.step;
    EXPECT_NEAR(p.age, t, 1e-5) << c.step;
  }
}

TEST(ParticleMotionTest, DragSlowsByAFactorEPerItsInverseInAnySteps) {
  const double steps[] = {1.0, 0.5, 1.0 / 60, 1.0 / 300};
  for (double step : steps) {
    KIVO::ParticleEmitter emitter(10, 1);
    emitter.lifetime(100.0f, 100.0f);
    emitter.speed(100.0f, 100.0f);
    emitter.drag(2.0f);
    emitter.burst(1);
    const int n = static_cast<int>(std::lround(1.0 / step));
    double expected_x = 0.0;
    for (int i = 1; i <= n; ++i) {
      emitter.update(step);
      expected_x += 100.0 * std::exp(-2.0 * step * i) * step;
    }
    const KIVO::Particle& p = emitter.particle(0);
    EXPECT_NEAR(p.velocity.x, 100.0 * std::exp(-2.0), 1e-3) << step;
    EXPECT_NEAR(p.position.x, expected_x, 1e-3) << step;
  }
  // In fine steps the distance comes near the exact 100 (1 - e^-2) / 2.
  KIVO::ParticleEmitter fine(10, 1);
  fine.lifetime(100.0f, 100.0f);
  fine.speed(100.0f, 100.0f);
  fine.drag(2.0f);
  fine.burst(1);
  for (int i = 0; i < 1000; ++i) {
    fine.update(0.001);
  }
  EXPECT_NEAR(fine.particle(0).position.x, 50.0 * (1.0 - std::exp(-2.0)), 0.05);
}

TEST(ParticleMotionTest, RotationStartsInItsRangeAndTurnsBySpin) {
  KIVO::ParticleEmitter emitter(10, 1);
  still(emitter);
  emitter.rotation(1.0f, 1.0f);
  emitter.spin(2.0f, 2.0f);
  emitter.burst(1);
  EXPECT_FLOAT_EQ(emitter.particle(0).rotation, 1.0f);
  emitter.update(0.5);
  EXPECT_FLOAT_EQ(emitter.particle(0).rotation, 2.0f);

  KIVO::ParticleEmitter ranged(500, 2);
  still(ranged);
  ranged.rotation(-0.5f, 0.5f);
  ranged.spin(3.0f, 4.0f);
  ranged.burst(500);
  for (int i = 0; i < ranged.count(); ++i) {
    const KIVO::Particle& p = ranged.particle(i);
    EXPECT_GE(p.rotation, -0.5f);
    EXPECT_LE(p.rotation, 0.5f);
    EXPECT_GE(p.spin, 3.0f);
    EXPECT_LE(p.spin, 4.0f);
  }
}

TEST(ParticleMotionTest, DirectionsFallInsideTheSpreadAndFillIt) {
  const struct {
    float direction;
    float spread;
  } cases[] = {{0.0f, 0.0f}, {PI / 2, 0.0f}, {0.0f, PI / 2}, {-PI / 2, 0.6f}, {PI, 2 * PI}};
  for (const auto& c : cases) {
    KIVO::ParticleEmitter emitter(400, 5);
    emitter.speed(10.0f, 20.0f);
    ASSERT_TRUE(emitter.direction(c.direction, c.spread));
    emitter.burst(400);
    float lowest = 10.0f;
    float highest = -10.0f;
    for (int i = 0; i < emitter.count(); ++i) {
      const Point2D v = emitter.particle(i).velocity;
      const float speed = v.length();
      EXPECT_GE(speed, 10.0f - 1e-3f);
      EXPECT_LE(speed, 20.0f + 1e-3f);
      // The angle from the direction, -pi..pi.
      float off = std::atan2(v.y, v.x) - c.direction;
      off = std::atan2(std::sin(off), std::cos(off));
      lowest = std::min(lowest, off);
      highest = std::max(highest, off);
    }
    const float half = c.spread / 2;
    EXPECT_GE(lowest, -half - 1e-3f) << c.direction << ", " << c.spread;
    EXPECT_LE(highest, half + 1e-3f) << c.direction << ", " << c.spread;
    EXPECT_LT(lowest, -half * 0.9f + 1e-3f) << c.direction << ", " << c.spread;
    EXPECT_GT(highest, half * 0.9f - 1e-3f) << c.direction << ", " << c.spread;
  }
}

TEST(ParticleMotionTest, ParticlesAreBornAnywhereInTheirShapeAndNowhereElse) {
  KIVO::ParticleEmitter box(1000, 4);
  still(box).position(50.0f, 50.0f);
  ASSERT_TRUE(box.emitFromRectangle(100.0f, 20.0f));
  box.burst(1000);
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  for (int i = 0; i < box.count(); ++i) {
    const Point2D p = box.particle(i).position;
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  EXPECT_GE(left, 0.0f);
  EXPECT_LT(left, 2.0f);
  EXPECT_LE(right, 100.0f);
  EXPECT_GT(right, 98.0f);
  EXPECT_GE(top, 40.0f);
  EXPECT_LE(bottom, 60.0f);

  KIVO::ParticleEmitter disc(1000, 4);
  still(disc).position(-20.0f, 30.0f);
  ASSERT_TRUE(disc.emitFromCircle(10.0f));
  disc.burst(1000);
  float farthest = 0.0f;
  int inner = 0; // inside half the radius: a quarter of the disc's area
  for (int i = 0; i < disc.count(); ++i) {
    const float d = disc.particle(i).position.distance(Point2D(-20.0f, 30.0f));
    farthest = std::max(farthest, d);
    inner += d < 5.0f ? 1 : 0;
  }
  EXPECT_LE(farthest, 10.0f + 1e-4f);
  EXPECT_GT(farthest, 9.5f);
  EXPECT_GT(inner, 180); // evenly over the area: about 250 of 1000
  EXPECT_LT(inner, 320);

  KIVO::ParticleEmitter point(100, 4);
  still(point).position(7.0f, 8.0f);
  point.burst(100);
  for (int i = 0; i < point.count(); ++i) {
    EXPECT_EQ(point.particle(i).position.x, 7.0f);
    EXPECT_EQ(point.particle(i).position.y, 8.0f);
  }
}

TEST(ParticleMotionTest, WorldParticlesStayPutAndLocalOnesFollowTheEmitter) {
  const struct {
    KIVO::ParticleEmitter::Space space;
    float first_x_after_move; // the particle born at x 0, once the emitter is at x 100
  } cases[] = {{KIVO::ParticleEmitter::WORLD, 0.0f}, {KIVO::ParticleEmitter::LOCAL, 100.0f}};
  for (const auto& c : cases) {
    KIVO::ParticleEmitter emitter(10, 1);
    still(emitter);
    emitter.space(c.space);
    emitter.position(0.0f, 5.0f);
    emitter.burst(1);
    emitter.position(100.0f, 5.0f);
    emitter.update(0.5);
    emitter.burst(1);
    ASSERT_EQ(emitter.count(), 2);
    const Point2D first = emitter.worldPosition(emitter.particle(0));
    const Point2D second = emitter.worldPosition(emitter.particle(1));
    EXPECT_EQ(first.x, c.first_x_after_move) << c.space;
    EXPECT_EQ(first.y, 5.0f) << c.space;
    EXPECT_EQ(second.x, 100.0f) << c.space; // born where the emitter is now
  }
}

TEST(ParticleMotionTest, SwitchingSpaceKeepsEachParticleWhereItIsShown) {
  KIVO::ParticleEmitter emitter(10, 1);
  still(emitter);
  emitter.position(30.0f, 40.0f);
  emitter.burst(1);
  emitter.space(KIVO::ParticleEmitter::LOCAL);
  EXPECT_EQ(emitter.particle(0).position.x, 0.0f);
  EXPECT_EQ(emitter.worldPosition(emitter.particle(0)).x, 30.0f);
  emitter.position(50.0f, 40.0f);
  EXPECT_EQ(emitter.worldPosition(emitter.particle(0)).x, 50.0f);
  emitter.space(KIVO::ParticleEmitter::WORLD);
  emitter.position(0.0f, 0.0f);
  EXPECT_EQ(emitter.worldPosition(emitter.particle(0)).x, 50.0f);
  EXPECT_EQ(emitter.worldPosition(emitter.particle(0)).y, 40.0f);
}

// A busy emitter: every random range, both shapes of motion, a burst.
void setUpBusy(KIVO::ParticleEmitter& emitter) {
  emitter.rate(90.0f);
  emitter.lifetime(0.3f, 1.2f);
  emitter.emitFromCircle(12.0f);
  emitter.direction(-PI / 2, 1.2f);
  emitter.speed(40.0f, 160.0f);
  emitter.gravity(5.0f, 180.0f);
  emitter.drag(0.7f);
  emitter.rotation(-1.0f, 1.0f);
  emitter.spin(-4.0f, 4.0f);
  emitter.position(100.0f, 100.0f);
  emitter.burstAt(0.4, 25);
}

std::vector<KIVO::Particle> snapshot(const KIVO::ParticleEmitter& emitter) {
  std::vector<KIVO::Particle> all;
  for (int i = 0; i < emitter.count(); ++i) {
    all.push_back(emitter.particle(i));
  }
  return all;
}

bool sameBits(const std::vector<KIVO::Particle>& a, const std::vector<KIVO::Particle>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(KIVO::Particle)) == 0);
}

// The emitter at game time: a moving emitter driven by a constant step, so
// every frame rate gives the same particles to the bit after the same steps.
TEST(ParticleMotionTest, AConstantStepGivesTheSameParticlesAtEveryFrameRate) {
  constexpr double STEP = 1.0 / 120;
  constexpr int STEPS = 300;
  auto moveFor = [](KIVO::ParticleEmitter& emitter, int step) {
    emitter.position(100.0f + static_cast<float>(step % 50), 100.0f);
  };
  KIVO::ParticleEmitter reference(5000, 42);
  setUpBusy(reference);
  std::vector<std::vector<KIVO::Particle>> after_steps{snapshot(reference)};
  for (int s = 1; s <= STEPS + 40; ++s) {
    moveFor(reference, s);
    reference.update(STEP);
    after_steps.push_back(snapshot(reference));
  }
  ASSERT_GT(reference.emitted(), 200);

  const double rates[] = {30.0, 60.0, 144.0, 300.0};
  for (double fps : rates) {
    KIVO::ParticleEmitter emitter(5000, 42);
    setUpBusy(emitter);
    KIVO::FixedStep fixed_step = KIVO::FixedStep::constant(STEP);
    int steps = 0;
    int frames_compared = 0;
    while (steps < STEPS) {
      fixed_step.beginFrame(1.0 / fps);
      while (fixed_step.nextStep()) {
        ++steps;
        moveFor(emitter, steps);
        emitter.update(fixed_step.step());
      }
      ASSERT_TRUE(sameBits(snapshot(emitter), after_steps[static_cast<std::size_t>(steps)]))
          << fps << " fps, after " << steps << " steps";
      ++frames_compared;
    }
    EXPECT_GE(frames_compared, static_cast<int>(STEPS * fps / 120) - 1) << fps;
  }
}

TEST(ParticleMotionTest, TheSameSeedRepeatsARunAndAnotherDiffers) {
  auto run = [](KIVO::ParticleEmitter& emitter) {
    setUpBusy(emitter);
    for (int s = 0; s < 90; ++s) {
      emitter.update(1.0 / 60);
    }
    return snapshot(emitter);
  };
  KIVO::ParticleEmitter first(5000, 7);
  KIVO::ParticleEmitter second(5000, 7);
  KIVO::ParticleEmitter other(5000, 8);
  const auto a = run(first);
  ASSERT_GT(a.size(), 50u);
  EXPECT_TRUE(sameBits(a, run(second)));
  const auto c = run(other);
  EXPECT_FALSE(sameBits(a, c));
  // Restarted with the seed, the run repeats once more.
  first.restart(7);
  for (int s = 0; s < 90; ++s) {
    first.update(1.0 / 60);
  }
  EXPECT_TRUE(sameBits(a, snapshot(first)));
}

} // namespace
} // namespace kivotest
