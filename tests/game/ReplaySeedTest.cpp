#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "Engine/Recording.h"
#include "TestGame.h"
#include "support/TempDir.h"

namespace {

// What rand() gives after the game's set-up: the numbers its floors, rooms
// and ghosts are built from.
std::vector<int> drawsAfterInit(TestGame& game) {
  testing::internal::CaptureStdout();
  const bool ready = game.init();
  std::cout.flush();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(ready) << log;
  std::vector<int> draws;
  for (int i = 0; i < 16; ++i) {
    draws.push_back(std::rand());
  }
  return draws;
}

// The game's random numbers start from a seed the engine hands out: the
// recording holds it, and a replaying game is handed it again, so it builds
// the same floors.
TEST(ReplaySeed, TheGameIsSeededThroughTheEngine) {
  kivotest::TempDir dir;
  const std::string file = (dir.path() / "seed.kivorec").string();
  std::vector<int> recorded;
  {
    TestGame game;
    ASSERT_TRUE(game.record(file));
    recorded = drawsAfterInit(game);
  }

  KIVO::Recording recording;
  ASSERT_TRUE(recording.replay(file, "KIVO Game"));
  testing::internal::CaptureStdout();
  const std::uint64_t seed = recording.seed(0);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log, "") << "the recording holds no seed";
  std::srand(static_cast<unsigned>(seed));
  std::vector<int> from_seed;
  for (int i = 0; i < 16; ++i) {
    from_seed.push_back(std::rand());
  }
  EXPECT_EQ(from_seed, recorded);

  TestGame replayed;
  ASSERT_TRUE(replayed.replay(file));
  EXPECT_EQ(drawsAfterInit(replayed), recorded);
}

} // namespace
