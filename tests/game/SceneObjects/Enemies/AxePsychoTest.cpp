#include <cmath>

#include <gtest/gtest.h>

#include "support/ParamName.h"

#include "Components/FlashComponent.h"
#include "SceneObjects/Enemies/AxePsycho.h"
#include "game/SceneObjects/ActorTestKit.h"
#include "support/GameDataTest.h"

using kivotest::FRAME;
using kivotest::GAME_HEIGHT;
using kivotest::GAME_WIDTH;
using kivotest::place;

namespace {
class AxePsychoTest : public kivotest::GameDataTest {
protected:
  void SetUp() override {
    kivotest::GameDataTest::SetUp();
    ASSERT_TRUE(axe.setup(&renderer, 0.0f, 0.0f, 92.0f, 92.0f, GAME_WIDTH, GAME_HEIGHT));
  }

  // Enters at the west door, as the room would place it.
  void enter(float x = 150.0f, float y = 336.0f) {
    axe.setSpawnedLocation(x, y);
    place(axe, x, y);
    axe.inRoom(true);
  }

  void beat(int hits, int damage) {
    for (int hit = 0; hit < hits; ++hit) {
      axe.takeDamage(nullptr, damage);
    }
  }

  AxePsycho axe;
};

TEST_F(AxePsychoTest, SetupGivesHealthDamageSpeedAndARedFlash) {
  EXPECT_EQ(axe.health(), 500);
  EXPECT_EQ(axe.attackDamage(), 25);
  EXPECT_EQ(axe.getSpeed(), 110.0f);
  EXPECT_FALSE(axe.inRoom());
  EXPECT_EQ(spriteOf(axe)->width(), 92.0f);
  EXPECT_EQ(spriteOf(axe)->height(), 92.0f);
  ASSERT_NE(axe.flashComponent(), nullptr);
  EXPECT_EQ(axe.flashComponent()->colour().r, 1.0f);
  EXPECT_EQ(axe.flashComponent()->colour().g, 0.0f);
  ASSERT_NE(spriteOf(*axe.flashComponent()), nullptr);
  EXPECT_EQ(spriteOf(*axe.flashComponent())->colour().r, 1.0f);
  EXPECT_EQ(spriteOf(*axe.flashComponent())->colour().g, 0.0f);
  EXPECT_EQ(axe.flashAimTime(), 1.5f);
}

TEST_F(AxePsychoTest, OutOfTheRoomItDoesNothing) {
  place(axe, 300.0f, 300.0f);
  axe.update(1.0, 600.0f, 300.0f);
  EXPECT_EQ(spriteOf(axe)->xPos(), 300.0f);
}

TEST_F(AxePsychoTest, ChasesThePlayerFacingTheWayItWalks) {
  enter(500.0f, 300.0f);
  axe.update(0.5, 800.0f, 300.0f);
  EXPECT_FLOAT_EQ(spriteOf(axe)->xPos(), 555.0f);
  EXPECT_FALSE(spriteOf(axe)->isFlippedOnX());
  axe.update(0.5, 100.0f, 300.0f);
  EXPECT_FLOAT_EQ(spriteOf(axe)->xPos(), 500.0f);
  EXPECT_TRUE(spriteOf(axe)->isFlippedOnX());
  // Straight down keeps the facing.
  axe.update(0.5, 500.0f, 600.0f);
  EXPECT_TRUE(spriteOf(axe)->isFlippedOnX());
  EXPECT_FLOAT_EQ(spriteOf(axe)->yPos(), 355.0f);
}

TEST_F(AxePsychoTest, StandingOnThePlayerStaysFinite) {
  enter(400.0f, 300.0f);
  for (int frame = 0; frame < 10; ++frame) {
    axe.update(FRAME, 400.0f, 300.0f);
  }
  EXPECT_EQ(spriteOf(axe)->xPos(), 400.0f);
  EXPECT_EQ(spriteOf(axe)->yPos(), 300.0f);
  EXPECT_FALSE(std::isnan(kivotest::boxOf(axe)[0]));
}

TEST_F(AxePsychoTest, PausesOneAndAHalfSecondsAfterAHit) {
  enter(300.0f, 300.0f);
  axe.isPaused(true);
  // 90 frames of 1/60 stay just short of 1.5 s in single precision; the
  // pause ends, and the chase resumes, in update 91.
  for (int frame = 1; frame <= 90; ++frame) {
    axe.update(FRAME, 800.0f, 300.0f);
    ASSERT_TRUE(axe.isPaused()) << frame;
    ASSERT_EQ(spriteOf(axe)->xPos(), 300.0f) << frame;
  }
  axe.update(FRAME, 800.0f, 300.0f);
  EXPECT_FALSE(axe.isPaused());
  EXPECT_NEAR(spriteOf(axe)->xPos(), 300.0f + 110.0f * FRAME, 1e-3);

  // A second pause counts from zero again.
  axe.isPaused(true);
  for (int frame = 1; frame <= 90; ++frame) {
    axe.update(FRAME, 800.0f, 300.0f);
  }
  EXPECT_TRUE(axe.isPaused());
}

struct BeatCase {
  int damage;
  int hits;
};

void PrintTo(const BeatCase& c, std::ostream* os) {
  *os << c.hits << "x" << c.damage;
}

class BeatCases : public AxePsychoTest, public ::testing::WithParamInterface<BeatCase> {};

TEST_P(BeatCases, BeatenItRunsBackQuicklyThenReturnsSlower) {
  const BeatCase& c = GetParam();
  enter(150.0f, 336.0f);
  place(axe, 600.0f, 336.0f);

  beat(c.hits - 1, c.damage);
  axe.update(0.5, 900.0f, 336.0f);
  EXPECT_FLOAT_EQ(spriteOf(axe)->xPos(), 655.0f); // still chasing at 110

  beat(1, c.damage);
  EXPECT_LE(axe.health(), 0);
  axe.update(0.5, 900.0f, 336.0f);
  EXPECT_FLOAT_EQ(spriteOf(axe)->xPos(), 530.0f); // back towards the door at 250
  EXPECT_EQ(axe.getSpeed(), 250.0f);
  EXPECT_TRUE(axe.inRoom());

  // It leaves once within 40 pixels (measured from its middle) of the door.
  int frames = 0;
  while (axe.inRoom() && frames < 600) {
    axe.update(FRAME, 900.0f, 336.0f);
    ++frames;
  }
  EXPECT_FALSE(axe.inRoom());
  EXPECT_LT(spriteOf(axe)->xPos() - 150.0f - 46.0f, 40.0f);
  EXPECT_EQ(axe.health(), 500);
  EXPECT_EQ(axe.getSpeed(), 60.0f);

  enter(150.0f, 336.0f);
  axe.update(0.5, 900.0f, 336.0f);
  EXPECT_FLOAT_EQ(spriteOf(axe)->xPos(), 180.0f);

  // A new floor restores the chase speed and health and ends the visit.
  axe.takeDamage(nullptr, 100);
  ASSERT_TRUE(axe.setup(&renderer, 0.0f, 0.0f, 92.0f, 92.0f, GAME_WIDTH, GAME_HEIGHT));
  EXPECT_EQ(axe.getSpeed(), 110.0f);
  EXPECT_EQ(axe.health(), 500);
  EXPECT_FALSE(axe.inRoom());
  EXPECT_EQ(spriteOf(axe)->xPos(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Hits, BeatCases, ::testing::Values(BeatCase{20, 25}, BeatCase{40, 13}),
                         kivotest::PrintedName());

struct TimerCase {
  double delta;
  float aim;
  int calls;
};

void PrintTo(const TimerCase& c, std::ostream* os) {
  *os << "every" << c.delta << "s_to" << c.aim;
}

class SpawnTimer : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SpawnTimer, FiresWhenTheAimIsReachedAndStartsOver) {
  const TimerCase& c = GetParam();
  float current = 0.0f;
  for (int round = 0; round < 2; ++round) {
    for (int call = 1; call < c.calls; ++call) {
      ASSERT_FALSE(AxePsycho::spawnTimerEnd(c.delta, c.aim, current)) << call;
    }
    EXPECT_TRUE(AxePsycho::spawnTimerEnd(c.delta, c.aim, current));
    EXPECT_EQ(current, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, SpawnTimer,
                         ::testing::Values(TimerCase{0.5, 1.5f, 3}, TimerCase{0.25, 1.5f, 6},
                                           TimerCase{FRAME, 1.5f, 91}, TimerCase{2.0, 1.5f, 1}),
                         kivotest::PrintedName());

TEST_F(AxePsychoTest, FlashTimeIsSharedThroughItsAddress) {
  float* timer = axe.currentFlashTime();
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(AxePsycho::spawnTimerEnd(1.0, axe.flashAimTime(), *timer));
  EXPECT_EQ(*axe.currentFlashTime(), 1.0f);
  EXPECT_TRUE(AxePsycho::spawnTimerEnd(0.5, axe.flashAimTime(), *timer));
  EXPECT_FALSE(axe.isKilled());
  axe.isKilled(true);
  EXPECT_TRUE(axe.isKilled());
}
} // namespace
