#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorldAssets.h"
#include "map/Map.h"
#include "support/GameDataTest.h"

#include "TestGame.h"

// The start-up check of the world's pictures on its own, without a game.
namespace {

TEST(WorldAssetsTest, DoorPatternsNameTheDoorsNorthEastSouthWest) {
  struct Case {
    int mask;
    const char* pattern;
  };
  for (const Case c : {Case{0, "____"}, Case{1, "N___"}, Case{2, "_E__"}, Case{4, "__S_"},
                       Case{8, "___W"}, Case{5, "N_S_"}, Case{10, "_E_W"}, Case{15, "NESW"}}) {
    EXPECT_EQ(WorldAssets::doorPattern(c.mask), c.pattern) << c.mask;
  }
}

class WorldAssetsLoadTest : public kivotest::GameDataTest {};

TEST_F(WorldAssetsLoadTest, CompleteDataLoadsAndQueuesEveryRoomPictureOnce) {
  WorldAssets assets;
  testing::internal::CaptureStdout();
  const bool loaded = assets.load(&renderer);
  std::cout.flush();
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(loaded) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  // Every actor, item and minimap picture is loaded once now, no room yet.
  const std::vector<std::string> first = renderer.loadedPaths();
  EXPECT_EQ(first.size(), 15u + 15u);
  EXPECT_EQ(std::count(first.begin(), first.end(), "data/Characters/Demon.png"), 1);
  EXPECT_EQ(std::count(first.begin(), first.end(), "data/MiniMap/NESW.png"), 1);
  EXPECT_EQ(std::count(first.begin(), first.end(), "data/MiniMap/N___.png"), 1);
  for (const std::string& path : first) {
    EXPECT_NE(path.rfind("data/Rooms/", 0), 0u) << path;
  }

  // Then one room picture per call, each once, until none is left.
  const std::vector<std::string> rooms = FloorGenerator::roomPictureNames();
  ASSERT_GT(rooms.size(), 0u);
  EXPECT_EQ(assets.roomImagesPending(), rooms.size());
  for (size_t i = 0; i < rooms.size(); ++i) {
    assets.loadNextRoomImage(&renderer);
    EXPECT_EQ(assets.roomImagesPending(), rooms.size() - i - 1);
    EXPECT_EQ(renderer.loadedPaths().size(), first.size() + i + 1);
  }
  assets.loadNextRoomImage(&renderer); // nothing left: nothing happens
  EXPECT_EQ(renderer.loadedPaths().size(), first.size() + rooms.size());
  const std::vector<std::string>& all = renderer.loadedPaths();
  for (const std::string& room : rooms) {
    EXPECT_EQ(std::count(all.begin(), all.end(), "data/Rooms/" + room), 1) << room;
  }

  // A second check starts the queue afresh rather than doubling it.
  ASSERT_TRUE(assets.load(&renderer));
  EXPECT_EQ(assets.roomImagesPending(), rooms.size());
}

TEST_F(WorldAssetsLoadTest, AMissingPictureFailsTheCheckButEveryOtherIsStillTried) {
  BrokenImageRenderer broken("data/Items/coin.png");
  WorldAssets assets;
  testing::internal::CaptureStdout();
  const bool loaded = assets.load(&broken);
  std::cout.flush();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(loaded);
  EXPECT_NE(log.find("ERROR::TEXTURECACHE:Failed to load data/Items/coin.png"), std::string::npos)
      << log;
  // The rooms were checked and queued all the same.
  EXPECT_EQ(assets.roomImagesPending(), FloorGenerator::roomPictureNames().size());
}

} // namespace
