// How many particles an emitter makes: by rate, in bursts, up to its cap.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Particles.h"

namespace kivotest {
namespace {

constexpr float LONG_LIFE = 1000.0f; // seconds: nothing expires in these tests

KIVO::ParticleEmitter& longLived(KIVO::ParticleEmitter& emitter) {
  EXPECT_TRUE(emitter.lifetime(LONG_LIFE, LONG_LIFE));
  return emitter;
}

int linesOf(const std::string& log, const std::string& start) {
  int lines = 0;
  for (std::size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
    ++lines;
  }
  return lines;
}

TEST(ParticleEmissionTest, TheRateCarriesItsFractionFromUpdateToUpdate) {
  const struct {
    float rate;
    int updates;
    double seconds; // each
    long long born;
  } cases[] = {
      {2.5f, 1, 1.0, 2},           // half a particle still owed
      {2.5f, 2, 1.0, 5},           // ...and paid in the second
      {2.5f, 1, 2.0, 5},           // one long update
      {2.5f, 60, 1.0 / 60, 2},     // the same second in steps
      {2.5f, 120, 1.0 / 60, 5},    // steps that add up to 2 s only nearly, in doubles
      {2.5f, 1, 0.4, 1},           // 2.5 x 0.4 is one, give or take a rounding
      {10.0f, 3, 0.05, 1},         // 1.5 owed: one born
      {60.0f, 144, 1.0 / 144, 60}, // one second at 144 frames per second
      {60.0f, 300, 1.0 / 300, 60}, {1000.0f, 1000, 0.001, 1000},
      {0.0f, 10, 1.0, 0},          {7.0f, 10, 0.0, 0}, // no time, no particles
  };
  for (const auto& c : cases) {
    KIVO::ParticleEmitter emitter(100000, 1);
    longLived(emitter);
    ASSERT_TRUE(emitter.rate(c.rate));
    for (int i = 0; i < c.updates; ++i) {
      emitter.update(c.seconds);
    }
    EXPECT_EQ(emitter.emitted(), c.born)
        << c.rate << " per second, " << c.updates << " updates of " << c.seconds << " s";
    EXPECT_EQ(emitter.count(), c.born) << c.rate << " per second";
  }
}

TEST(ParticleEmissionTest, ANewRateTakesOverWhatTheOldOneOwed) {
  KIVO::ParticleEmitter emitter(100, 1);
  longLived(emitter);
  emitter.rate(2.5f);
  emitter.update(1.0); // 2 born, half a particle owed
  EXPECT_EQ(emitter.emitted(), 2);
  emitter.rate(1.5f);
  emitter.update(1.0); // 0.5 + 1.5
  EXPECT_EQ(emitter.emitted(), 4);
  emitter.rate(0.0f);
  emitter.update(10.0);
  EXPECT_EQ(emitter.emitted(), 4);
}

TEST(ParticleEmissionTest, ParticlesOfAStepAreAgedByWhenTheyWereDueInIt) {
  KIVO::ParticleEmitter emitter(100, 1);
  longLived(emitter);
  emitter.rate(4.0f); // one every quarter second
  emitter.update(1.0);
  ASSERT_EQ(emitter.count(), 4);
  const float ages[] = {0.75f, 0.5f, 0.25f, 0.0f}; // oldest first
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(emitter.particle(i).age, ages[i], 1e-6f) << "particle " << i;
  }
}

TEST(ParticleEmissionTest, BurstsComeNowOrWhenTheClockReachesTheirTime) {
  KIVO::ParticleEmitter emitter(100, 1);
  longLived(emitter);
  EXPECT_EQ(emitter.burst(5), 5);
  EXPECT_EQ(emitter.count(), 5);
  EXPECT_EQ(emitter.particle(0).age, 0.0f);
  ASSERT_TRUE(emitter.burstAt(0.5, 3));
  ASSERT_TRUE(emitter.burstAt(0.25, 2)); // asked later, due earlier
  const struct {
    double until;
    int count;
  } steps[] = {{0.125, 5}, {0.25, 7}, {0.375, 7}, {0.625, 10}, {5.0, 10}};
  double clock = 0.0;
  for (const auto& s : steps) {
    emitter.update(s.until - clock);
    clock = s.until;
    EXPECT_EQ(emitter.count(), s.count) << "at " << s.until << " s";
  }
  EXPECT_DOUBLE_EQ(emitter.time(), 5.0);
}

TEST(ParticleEmissionTest, AScheduledBurstIsAgedByWhatIsLeftOfItsUpdate) {
  KIVO::ParticleEmitter emitter(100, 1);
  longLived(emitter);
  emitter.burstAt(0.5, 1);
  emitter.update(0.75);
  ASSERT_EQ(emitter.count(), 1);
  EXPECT_NEAR(emitter.particle(0).age, 0.25f, 1e-6f);
}

TEST(ParticleEmissionTest, RestartRewindsTheClockAndTheBursts) {
  KIVO::ParticleEmitter emitter(100, 1);
  longLived(emitter);
  emitter.burstAt(0.5, 3);
  emitter.rate(2.0f);
  emitter.update(1.0);
  EXPECT_EQ(emitter.count(), 5);
  emitter.restart(1);
  EXPECT_EQ(emitter.count(), 0);
  EXPECT_EQ(emitter.emitted(), 0);
  EXPECT_EQ(emitter.time(), 0.0);
  emitter.update(1.0);
  EXPECT_EQ(emitter.count(), 5);
}

TEST(ParticleEmissionTest, TheCapDropsAndCountsWhatDoesNotFit) {
  KIVO::ParticleEmitter emitter(10, 1);
  longLived(emitter);
  EXPECT_EQ(emitter.capacity(), 10);
  EXPECT_EQ(emitter.burst(15), 10);
  EXPECT_EQ(emitter.count(), 10);
  EXPECT_EQ(emitter.dropped(), 5);
  emitter.rate(100.0f);
  emitter.update(1.0);
  EXPECT_EQ(emitter.count(), 10);
  EXPECT_EQ(emitter.dropped(), 105);
  EXPECT_EQ(emitter.emitted(), 10);
}

TEST(ParticleEmissionTest, RoomMadeByExpiredParticlesIsFilledAgain) {
  KIVO::ParticleEmitter emitter(50, 1);
  emitter.lifetime(0.5f, 0.5f);
  emitter.rate(200.0f);
  emitter.update(0.25); // 50 born, the cap reached
  EXPECT_EQ(emitter.count(), 50);
  for (int i = 0; i < 8; ++i) {
    emitter.update(0.125);
    EXPECT_LE(emitter.count(), 50);
  }
  EXPECT_GT(emitter.emitted(), 100);
  EXPECT_GT(emitter.dropped(), 0);
}

TEST(ParticleEmissionTest, ACapOutsideItsRangeIsRefusedAndHoldsNone) {
  const int caps[] = {0, -1, KIVO::ParticleEmitter::MAX_PARTICLES + 1};
  for (int cap : caps) {
    testing::internal::CaptureStdout();
    KIVO::ParticleEmitter emitter(cap, 1);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(linesOf(log, "KIVO PARTICLES error: ParticleEmitter: "), 1) << cap << ": " << log;
    EXPECT_EQ(linesOf(log, "\n"), 1) << log;
    EXPECT_EQ(emitter.capacity(), 0);
    EXPECT_EQ(emitter.burst(3), 0);
    EXPECT_EQ(emitter.count(), 0);
    EXPECT_EQ(emitter.dropped(), 3);
  }
  testing::internal::CaptureStdout();
  KIVO::ParticleEmitter largest(KIVO::ParticleEmitter::MAX_PARTICLES, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(largest.capacity(), KIVO::ParticleEmitter::MAX_PARTICLES);
}

// Every setter given what it cannot use returns false, keeps what it had and
// logs one line naming itself.
TEST(ParticleEmissionTest, ValuesThatCannotWorkAreRefusedWithOneLine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* call;
    std::function<bool(KIVO::ParticleEmitter&)> attempt;
  } cases[] = {
      {"rate", [](auto& e) { return e.rate(-1.0f); }},
      {"rate", [=](auto& e) { return e.rate(nan); }},
      {"rate", [=](auto& e) { return e.rate(inf); }},
      {"lifetime", [](auto& e) { return e.lifetime(-1.0f, 1.0f); }},
      {"lifetime", [](auto& e) { return e.lifetime(0.0f, 1.0f); }},
      {"lifetime", [](auto& e) { return e.lifetime(2.0f, 1.0f); }},
      {"lifetime", [=](auto& e) { return e.lifetime(1.0f, inf); }},
      {"lifetime", [=](auto& e) { return e.lifetime(nan, 1.0f); }},
      {"burst", [](auto& e) { return e.burst(-1) != 0; }},
      {"burstAt", [](auto& e) { return e.burstAt(-1.0, 3); }},
      {"burstAt", [](auto& e) { return e.burstAt(1.0, -3); }},
      {"burstAt", [](auto& e) { return e.burstAt(std::nan(""), 3); }},
      {"position", [=](auto& e) { return e.position(nan, 0.0f); }},
      {"emitFromRectangle", [](auto& e) { return e.emitFromRectangle(-1.0f, 4.0f); }},
      {"emitFromCircle", [=](auto& e) { return e.emitFromCircle(inf); }},
      {"direction", [](auto& e) { return e.direction(0.0f, -0.5f); }},
      {"direction", [=](auto& e) { return e.direction(nan, 0.5f); }},
      {"speed", [](auto& e) { return e.speed(10.0f, 5.0f); }},
      {"gravity", [=](auto& e) { return e.gravity(0.0f, inf); }},
      {"drag", [](auto& e) { return e.drag(-0.5f); }},
      {"rotation", [](auto& e) { return e.rotation(1.0f, 0.0f); }},
      {"spin", [=](auto& e) { return e.spin(0.0f, nan); }},
      {"drawAsPicture", [](auto& e) { return e.drawAsPicture(""); }},
      {"drawAsPicture", [](auto& e) { return e.drawAsPicture("x", KIVO::Rect(0, 0, -4, 4)); }},
  };
  for (const auto& c : cases) {
    KIVO::ParticleEmitter emitter(100, 1);
    emitter.rate(3.0f);
    emitter.lifetime(1.0f, 2.0f);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(c.attempt(emitter)) << c.call;
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(linesOf(log, std::string("KIVO PARTICLES error: ") + c.call + ": "), 1)
        << c.call << ": " << log;
    EXPECT_EQ(linesOf(log, "\n"), 1) << log;
    // What it had stays.
    EXPECT_EQ(emitter.rate(), 3.0f) << c.call;
    EXPECT_EQ(emitter.minLifetime(), 1.0f) << c.call;
    EXPECT_EQ(emitter.maxLifetime(), 2.0f) << c.call;
    EXPECT_EQ(emitter.look(), KIVO::ParticleEmitter::DISC) << c.call;
    EXPECT_EQ(emitter.shape(), KIVO::ParticleEmitter::POINT) << c.call;
    EXPECT_EQ(emitter.count(), 0) << c.call;
  }
}

TEST(ParticleEmissionTest, AnUpdateOfNoUsableLengthChangesNothing) {
  const double lengths[] = {-0.5, std::nan(""), std::numeric_limits<double>::infinity()};
  for (double seconds : lengths) {
    KIVO::ParticleEmitter emitter(100, 1);
    longLived(emitter);
    emitter.rate(100.0f);
    emitter.burst(1);
    testing::internal::CaptureStdout();
    emitter.update(seconds);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(linesOf(log, "KIVO PARTICLES error: update: "), 1) << seconds << ": " << log;
    EXPECT_EQ(emitter.count(), 1) << seconds;
    EXPECT_EQ(emitter.particle(0).age, 0.0f) << seconds;
    EXPECT_EQ(emitter.time(), 0.0) << seconds;
  }
}

} // namespace
} // namespace kivotest
