#include "Engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using KIVO::Random;

TEST(RandomTest, TheSameSeedGivesTheSameNumbersEverywhere) {
  // The first draws of two seeds, worked out from the recurrence in Random.h.
  const struct {
    std::uint64_t seed;
    std::vector<std::uint64_t> draws;
  } cases[] = {
      {0,
       {0xE220A8397B1DCDAFull, 0x6E789E6AA1B965F4ull, 0x06C45D188009454Full,
        0xF88BB8A8724C81ECull}},
      {1234567,
       {6457827717110365317ull, 3203168211198807973ull, 9817491932198370423ull,
        4593380528125082431ull, 16408922859458223821ull}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    Random random(c.seed);
    for (std::uint64_t expected : c.draws) {
      EXPECT_EQ(random.next(), expected);
    }
  }
}
TEST(RandomTest, SeedingStartsASequenceAgain) {
  Random a(99);
  Random b(99);
  std::vector<std::uint64_t> first;
  for (int i = 0; i < 8; ++i) {
    first.push_back(a.next());
    EXPECT_EQ(b.next(), first.back());
  }
  a.seed(99);
  for (std::uint64_t expected : first) {
    EXPECT_EQ(a.next(), expected);
  }
  Random other(100);
  EXPECT_NE(other.next(), first[0]);
}

TEST(RandomTest, PinnedDiceAndNumbers) {
  Random random(42);
  std::vector<int> dice;
  for (int i = 0; i < 12; ++i) {
    dice.push_back(random.integer(1, 6));
  }
  EXPECT_EQ(dice, (std::vector<int>{2, 2, 1, 1, 5, 1, 2, 3, 2, 3, 6, 5}));
  random.seed(42);
  std::vector<float> reals;
  for (int i = 0; i < 4; ++i) {
    reals.push_back(random.real(-10.0f, 10.0f));
  }
  // 4.8313, -6.80179, -4.42798, -3.11619, to the last bit.
  EXPECT_EQ(reals,
            (std::vector<float>{0x1.3533fap+2f, -0x1.b3509p+2f, -0x1.1b63fcp+2f, -0x1.8edf2cp+1f}));
}

// A draw becomes min + (bits mod count), and a real min + span x (bits >> 11) / 2^53.
TEST(RandomTest, NumbersComeFromTheDrawsAsDocumented) {
  Random random(5);
  Random bits(5);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(random.integer(-3, 9), -3 + static_cast<int>(bits.next() % 13));
    const std::int64_t wide =
        std::int64_t{INT_MIN} + static_cast<std::int64_t>(bits.next() % 4294967296u);
    EXPECT_EQ(random.integer(INT_MIN, INT_MAX), wide);
    const double u = static_cast<double>(bits.next() >> 11) / 9007199254740992.0;
    EXPECT_EQ(random.real(2.0f, 6.0f), static_cast<float>(2.0 + 4.0 * u));
  }
}

TEST(RandomTest, IntegersStayInTheirRangeAndReachEveryValue) {
  const struct {
    int min;
    int max;
  } cases[] = {
      {1, 6},
      {6, 1},
      {5, 5},
      {-3, 3},
      {0, 1},
      {INT_MIN, INT_MIN},
      {INT_MIN, INT_MIN + 1},
      {INT_MAX - 2, INT_MAX},
      {INT_MAX, INT_MIN + 3},
      {INT_MIN, INT_MAX},
      {INT_MAX, INT_MIN},
      {-1, INT_MAX},
  };
  Random random(2027);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    const std::int64_t low = std::min(c.min, c.max);
    const std::int64_t high = std::max(c.min, c.max);
    const std::int64_t count = high - low + 1;
    std::vector<int> seen(count <= 8 ? static_cast<size_t>(count) : 0, 0);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 2000; ++i) {
      const int value = random.integer(c.min, c.max);
      ASSERT_GE(value, low);
      ASSERT_LE(value, high);
      if (!seen.empty()) {
        ++seen[static_cast<size_t>(value - low)];
      }
      negative = negative || value < 0;
      positive = positive || value > 0;
    }
    for (int times : seen) {
      EXPECT_GT(times, 0);
    }
    if (low < -1000 && high > 1000) {
      EXPECT_TRUE(negative && positive);
    }
  }
}

TEST(RandomTest, EveryFaceOfADieComesUpEquallyOften) {
  Random random(314159);
  int faces[6] = {};
  constexpr int ROLLS = 60000;
  for (int i = 0; i < ROLLS; ++i) {
    ++faces[random.integer(1, 6) - 1];
  }
  for (int times : faces) {
    EXPECT_NEAR(times, ROLLS / 6, ROLLS / 6 / 20);
  }
}

TEST(RandomTest, RealsIncludeTheMinimumAndNeverTheMaximum) {
  const float one_up = std::nextafter(1.0f, 2.0f);
  const struct {
    float min;
    float max;
  } cases[] = {
      {0.0f, 1.0f},   {-1.0f, 1.0f},   {10.0f, 20.0f}, {1.0f, 0.0f},
      {1.0f, one_up}, {-3e38f, 3e38f}, {0.0f, 1e-40f}, {-5.0f, -4.5f},
  };
  Random random(8);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    const float low = std::min(c.min, c.max);
    const float high = std::max(c.min, c.max);
    float smallest = high;
    float largest = low;
    for (int i = 0; i < 4000; ++i) {
      const float value = random.real(c.min, c.max);
      ASSERT_GE(value, low);
      ASSERT_LE(value, high);
      ASSERT_NE(value, c.max);
      smallest = std::min(smallest, value);
      largest = std::max(largest, value);
    }
    // Spread over the range, not stuck at one end.
    if (c.max != one_up) {
      EXPECT_LT(smallest, low + (high - low) / 8);
      EXPECT_GT(largest, high - (high - low) / 8);
    }
  }
  // Half of these would round up to the maximum.
  random.seed(1);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(random.real(1.0f, one_up), 1.0f);
  }
  EXPECT_EQ(random.real(7.5f, 7.5f), 7.5f);
}

TEST(RandomTest, RealsWithoutFiniteBoundsAreRefusedWithOneLine) {
  const float inf = std::numeric_limits<float>::infinity();
  const float bounds[][2] = {
      {std::nanf(""), 1.0f}, {0.0f, std::nanf("")}, {0.0f, inf}, {-inf, 0.0f}};
  for (const auto& b : bounds) {
    Random random(3);
    Random fresh(3);
    testing::internal::CaptureStdout();
    EXPECT_EQ(random.real(b[0], b[1]), 0.0f);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("KIVO RANDOM error: real: ("), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // Nothing was drawn.
    EXPECT_EQ(random.next(), fresh.next());
  }
}

TEST(RandomTest, ChanceDrawsOneNumberWhateverTheProbability) {
  const struct {
    float p;
    int low;  // of 40000
    int high; // of 40000
  } cases[] = {
      {0.0f, 0, 0},         {-1.0f, 0, 0},        {1.0f, 40000, 40000}, {2.0f, 40000, 40000},
      {0.25f, 9600, 10400}, {0.5f, 19600, 20400}, {1e-9f, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    Random random(11);
    Random counter(11);
    int yes = 0;
    for (int i = 0; i < 40000; ++i) {
      yes += random.chance(c.p) ? 1 : 0;
      counter.next();
    }
    EXPECT_GE(yes, c.low);
    EXPECT_LE(yes, c.high);
    EXPECT_EQ(random.next(), counter.next());
  }
  Random random(11);
  Random fresh(11);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(random.chance(std::nanf("")));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log, "KIVO RANDOM error: chance: nan refused: not a number\n");
  EXPECT_EQ(random.next(), fresh.next());
}

} // namespace
