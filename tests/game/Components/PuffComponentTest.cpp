#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Components/PuffComponent.h"
#include "Engine/Sprite.h"
#include "support/AllocationCounter.h"
#include "support/GameDataTest.h"

// The dust's motes: a seeded burst out of the cloud, gone with it.
namespace {
constexpr double STEP = 1.0 / 60.0; // seconds
const char* const PUFF = "data/Objects/puff.png";

class PuffComponentTest : public kivotest::GameDataTest {
protected:
  // Where every mote of slot 0 is, in the world.
  std::vector<float> motesOf(const PuffComponent& dust) {
    std::vector<float> where;
    const KIVO::ParticleEmitter* motes = dust.motes(0);
    for (int i = 0; motes != nullptr && i < motes->count(); ++i) {
      const Point2D p = motes->worldPosition(motes->particle(i));
      where.push_back(p.x);
      where.push_back(p.y);
    }
    return where;
  }

  // A puff over the box (200, 100, 92, 92) after `steps` steps.
  std::vector<float> burstAfter(std::uint64_t seed, int steps) {
    PuffComponent::seedDust(seed);
    PuffComponent dust;
    EXPECT_TRUE(dust.setup(&renderer));
    dust.start(200.0f, 100.0f, 92.0f, 92.0f);
    for (int i = 0; i < steps; ++i) {
      dust.update(STEP);
    }
    return motesOf(dust);
  }
};

TEST_F(PuffComponentTest, AFallThrowsABurstOfMotesOutOfTheCloudThatEndsWithIt) {
  PuffComponent::seedDust(1);
  PuffComponent dust;
  ASSERT_TRUE(dust.setup(&renderer));
  dust.start(200.0f, 100.0f, 92.0f, 92.0f);
  const KIVO::ParticleEmitter* motes = dust.motes(0);
  ASSERT_NE(motes, nullptr);
  EXPECT_EQ(motes->count(), PuffComponent::MOTES);
  // Born inside the fallen box, round its centre (246, 146).
  for (int i = 0; i < motes->count(); ++i) {
    const Point2D p = motes->worldPosition(motes->particle(i));
    EXPECT_NEAR(p.x, 246.0f, 14.0f);
    EXPECT_NEAR(p.y, 146.0f, 14.0f);
  }
  // Drawn after the cloud; flung outwards, the mean distance grows.
  auto spread = [&] {
    double sum = 0;
    for (int i = 0; i < motes->count(); ++i) {
      const Point2D p = motes->worldPosition(motes->particle(i));
      sum += std::hypot(p.x - 246.0f, p.y - 146.0f);
    }
    return sum / motes->count();
  };
  renderer.preRender();
  dust.render(&renderer);
  ASSERT_EQ(renderer.sprites().size(), 1u);
  EXPECT_EQ(renderer.sprites()[0].texture, PUFF);
  EXPECT_EQ(renderer.shapes().size(), static_cast<size_t>(PuffComponent::MOTES));
  const double at_start = spread();
  dust.update(STEP); // the step of the fall does not count
  EXPECT_EQ(spread(), at_start);
  for (int i = 0; i < 9; ++i) {
    dust.update(STEP);
  }
  EXPECT_GT(spread(), at_start + 5.0);

  // Gone no later than the cloud: 0.4 s after the fall, nothing is drawn.
  for (int i = 0; i < 15; ++i) {
    dust.update(STEP);
  }
  EXPECT_EQ(dust.running(), 0);
  EXPECT_EQ(motes->count(), 0);
  renderer.preRender();
  dust.render(&renderer);
  EXPECT_TRUE(renderer.sprites().empty());
  EXPECT_TRUE(renderer.shapes().empty());
}

TEST_F(PuffComponentTest, TheSameSeedThrowsTheSameDustAnotherSeedOther) {
  const std::vector<float> first = burstAfter(42, 10);
  ASSERT_EQ(first.size(), 2u * PuffComponent::MOTES);
  EXPECT_EQ(burstAfter(42, 10), first);
  EXPECT_NE(burstAfter(43, 10), first);
}

TEST_F(PuffComponentTest, TheDustTakesNoNumberFromTheRules) {
  std::srand(77);
  const int expected[3] = {std::rand(), std::rand(), std::rand()};
  std::srand(77);
  PuffComponent dust;
  ASSERT_TRUE(dust.setup(&renderer));
  int drawn[3];
  for (int& value : drawn) {
    dust.start(100.0f, 100.0f, 64.0f, 64.0f);
    dust.update(STEP);
    dust.update(STEP);
    value = std::rand();
  }
  EXPECT_EQ(std::vector<int>(drawn, drawn + 3), std::vector<int>(expected, expected + 3));
}

TEST_F(PuffComponentTest, FallsStepsAndDrawingAllocateNothing) {
  PuffComponent dust;
  ASSERT_TRUE(dust.setup(&renderer));
  renderer.preRender();
  dust.start(100.0f, 100.0f, 64.0f, 64.0f);
  dust.render(&renderer); // the recording renderer's own lists grow once
  const long before = kivotest::allocationCount();
  for (int frame = 0; frame < 60; ++frame) {
    if (frame % 10 == 0) {
      dust.start(100.0f + frame, 100.0f, 64.0f, 64.0f);
    }
    dust.update(STEP);
  }
  EXPECT_EQ(kivotest::allocationCount(), before);
}
} // namespace
