#pragma once

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/TestFileSystem.h"
#include "support/TestRenderer.h"

namespace kivotest {
// Seed used by gameplay tests so every random draw repeats run to run.
constexpr unsigned FIXED_SEED = 1234u;

// Base fixture for gameplay tests on the real game pictures: mounts the
// generated data folder at "/data", seeds rand() with FIXED_SEED and
// offers a window-less renderer. Fails the test when the data folder is
// missing (build the asset target first).
class GameDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(mountGameData()) << "no game data folder at " << gameDataFolder();
    std::srand(FIXED_SEED);
  }

  void TearDown() override { unmountAll(); }

  TestRenderer renderer;
};
} // namespace kivotest
