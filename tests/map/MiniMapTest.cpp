/*
 * Checks that the small plan of a floor shows its rooms in the right places, with the right door
 * pictures and colours. The fixture generates a floor on a fresh Map before each test. The tests
 * then walk through doors or regenerate the floor from a chosen seed, and either read the plan's
 * cells and room ids, two lists that run in parallel, or render and inspect the sprites the
 * renderer recorded. Several checks run twice, once on the plan and door passage and once through
 * Map's own methods. The grid has 25 slots numbered row by row, five to a row, and the player
 * starts in room 12.
 */
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Colours.h>
#include <Engine/FileIO.h>

#include "WorldTestSupport.h"
#include "map/Map.h"
#include "support/GameDataTest.h"
#include "support/TempDataFolder.h"

using namespace kivotest;

class MiniMapTest : public kivotest::GameDataTest {
protected:
  // Each test starts on a generated floor; a test that depends on a particular floor seeds
  // std::rand and calls generateRooms() again on the same map.
  void SetUp() override {
    kivotest::GameDataTest::SetUp();
    map->setupRoomCollision(GAME_WIDTH, GAME_HEIGHT);
    map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
  }

  // Finds the first recorded sprite at exactly this position, or returns null. Exact float
  // comparison works because cells sit at whole pixels. The pointer refers to the renderer's own
  // record, so read it before the next clearFrame().
  const kivotest::DrawnSprite* drawnCell(float x, float y) {
    for (const kivotest::DrawnSprite& drawn : renderer.sprites()) {
      if (drawn.x == x && drawn.y == y) {
        return &drawn;
      }
    }
    return nullptr;
  }

  // The letters keep the order north, east, south, west, with an underscore for a missing door, so
  // a room with only north and west doors gives "data/MiniMap/N__W.png".
  static std::string cellPicture(Room* room) {
    std::string name = "data/MiniMap/";
    name += room->getNorth() ? "N" : "_";
    name += room->getEast() ? "E" : "_";
    name += room->getSouth() ? "S" : "_";
    name += room->getWest() ? "W" : "_";
    return name + ".png";
  }

  // Each cell of `cells` (room `ids[i]`) at its room's place on the plan,
  // with the picture of its room's doors.
  void expectCellsOnTheGrid(const std::vector<GameObject*>& cells, const std::vector<int>& ids) {
    // A size mismatch ends the helper here, before cells[i] could run past the end.
    ASSERT_EQ(cells.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
      const int id = ids[i];
      KIVO::Sprite* sprite = spriteOf(cells[i]);
      ASSERT_NE(sprite, nullptr);
      // The remainder by 5 is the column and the quotient the row, 30 pixels apart. Room 13 is
      // column 3, row 2: 1056 - 150 + 90 = 996 across and 672 - 150 + 60 = 582 down.
      EXPECT_EQ(sprite->xPos(), static_cast<float>(GAME_WIDTH - 150 + 30 * (id % 5)));
      EXPECT_EQ(sprite->yPos(), static_cast<float>(GAME_HEIGHT - 150 + 30 * (id / 5)));
      EXPECT_EQ(picturePath(cells[i]), cellPicture(map->getRoom(id)));
    }
  }

  // Walking east from the start, back, then north, by `move`; the plan drawn
  // by `render`: the room entered shows in red, the one left in grey.
  void expectWalkingReveals(const std::function<bool(DoorSide::Index)>& move,
                            const std::function<void()>& render) {
    ASSERT_TRUE(move(DoorSide::EAST));
    // The renderer keeps collecting sprites until cleared, so each count below covers one render
    // only.
    renderer.clearFrame();
    render();
    // Cells exist for unvisited rooms too, but only visited ones are drawn: here rooms 12 and 13.
    ASSERT_EQ(renderer.sprites().size(), 2u);
    // Cells are drawn in increasing room order.
    EXPECT_EQ(renderer.sprites()[0].x, 966.0f);
    EXPECT_EQ(renderer.sprites()[1].x, 996.0f);
    const kivotest::DrawnSprite* start = drawnCell(966.0f, 582.0f);
    const kivotest::DrawnSprite* east = drawnCell(996.0f, 582.0f);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(east, nullptr);
    EXPECT_TRUE(sameColour(start->colour, KIVO::Colour(KIVO::COLOURS::GREY)));
    EXPECT_TRUE(sameColour(east->colour, KIVO::Colour(KIVO::COLOURS::RED)));
    EXPECT_EQ(east->texture, cellPicture(map->getRoom(13)));

    // A revealed room stays on the plan after the player leaves it.
    map->getCurrentRoom()->canMove(true);
    // No frames run in this test, so nothing clears room 13; its doors had to be opened by hand
    // before this move. The starting room needs no such help before the step north.
    ASSERT_TRUE(move(DoorSide::WEST));
    ASSERT_TRUE(move(DoorSide::NORTH));
    renderer.clearFrame();
    render();
    // Rooms 7, 12 and 13 have now been visited, and increasing room order puts room 7 first.
    ASSERT_EQ(renderer.sprites().size(), 3u);
    EXPECT_EQ(renderer.sprites()[0].y, 552.0f); // room 7, row 1
    EXPECT_TRUE(sameColour(renderer.sprites()[0].colour, KIVO::Colour(KIVO::COLOURS::RED)));
  }

  std::unique_ptr<Map> map = std::make_unique<Map>();
};

TEST_F(MiniMapTest, OnlyTheStartingCellIsDrawnRightAfterGeneration) {
  // The starting cell has doors on four sides and sits at column 2, row 2 whatever the seed, so
  // the same expectations serve for each floor.
  for (unsigned seed : {1u, 2u, 3u, 500u}) {
    std::srand(seed);
    map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
    renderer.clearFrame();
    map->miniMapPlan().render(&renderer);
    ASSERT_EQ(renderer.sprites().size(), 1u);
    const kivotest::DrawnSprite& cell = renderer.sprites()[0];
    EXPECT_EQ(cell.texture, "data/MiniMap/NESW.png");
    EXPECT_EQ(cell.x, 966.0f);
    EXPECT_EQ(cell.y, 582.0f);
    EXPECT_TRUE(sameColour(cell.colour, KIVO::Colour(KIVO::COLOURS::RED)));
  }
}

TEST_F(MiniMapTest, CellsSitOnTheGridWithTheirRoomsDoorPicture) {
  expectCellsOnTheGrid(map->miniMapPlan().cells(), map->miniMapPlan().ids());
}

TEST_F(MiniMapTest, CellsSitOnTheGridWithTheirRoomsDoorPictureThroughTheMap) {
  expectCellsOnTheGrid(map->miniMap(), map->miniMapIds());
}

TEST_F(MiniMapTest, SetupRebuildsAndUpdateRecoloursThroughTheMap) {
  std::srand(kivotest::FIXED_SEED);
  map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
  // An ordinary room other than the start turns blue once made the exit and
  // the cells are recoloured, not before.
  const std::vector<int> ids = map->miniMapIds();
  // The list's size stands for "not found"; the assertion after the loop stops the test before it
  // could be used as an index.
  size_t cell = ids.size();
  for (size_t i = 0; i < ids.size(); ++i) {
    // Room 12 is skipped because the player is in it, and the player's room is red whatever its
    // type, which would hide the change to blue.
    if (ids[i] != 12 && map->getRoom(ids[i])->getType() == Room::NORMAL) {
      cell = i;
      break;
    }
  }
  ASSERT_LT(cell, ids.size());
  map->getRoom(ids[cell])->setType(Room::EXIT);
  // Changing a room's type does not touch its cell; the colour is only worked out again in
  // updateMiniMap().
  EXPECT_TRUE(
      sameColour(spriteOf(map->miniMap()[cell])->colour(), KIVO::Colour(KIVO::COLOURS::GREY)));
  map->updateMiniMap();
  EXPECT_TRUE(
      sameColour(spriteOf(map->miniMap()[cell])->colour(), KIVO::Colour(KIVO::COLOURS::BLUE)));

  // A room put into an empty cell gets its own cell once the plan is rebuilt.
  int empty = 0;
  // An id of -1 marks a slot without a room. The bound is tested first, so getRoom() is not asked
  // for slot 25 on a full grid.
  while (empty < 25 && map->getRoom(empty)->getId() != -1) {
    ++empty;
  }
  ASSERT_LT(empty, 25);
  *map->getRoom(empty) = Room(empty, Room::NORMAL, false, false, false, false);
  // The local list is a copy taken earlier, so this shows the plan did not pick up the new room by
  // itself.
  EXPECT_EQ(map->miniMapIds(), ids);
  map->setupMinimap(&renderer, GAME_WIDTH, GAME_HEIGHT);
  EXPECT_EQ(map->miniMapIds().size(), ids.size() + 1);
  EXPECT_EQ(map->miniMap().size(), ids.size() + 1);
  // The two iterators must come from the same vector, so this relies on miniMapIds() handing out a
  // reference, not a copy.
  EXPECT_NE(std::find(map->miniMapIds().begin(), map->miniMapIds().end(), empty),
            map->miniMapIds().end());
  // The player's room is red on the rebuilt plan.
  for (size_t i = 0; i < map->miniMapIds().size(); ++i) {
    if (map->miniMapIds()[i] == 12) {
      EXPECT_TRUE(
          sameColour(spriteOf(map->miniMap()[i])->colour(), KIVO::Colour(KIVO::COLOURS::RED)));
    }
  }
}

TEST_F(MiniMapTest, ColoursFollowThePlayersRoomAndTheRoomTypes) {
  // Works out the expected colour of each cell from the map's state at the time of the call, so it
  // can be repeated after each move. The order of the tests matters: the player's room is red even
  // when it is also the exit or an item room.
  auto expectColours = [this]() {
    const auto& ids = map->miniMapPlan().ids();
    for (size_t i = 0; i < ids.size(); ++i) {
      Room* room = map->getRoom(ids[i]);
      const float* expected = KIVO::COLOURS::GREY;
      if (ids[i] == map->currentRoomId())
        expected = KIVO::COLOURS::RED;
      else if (room->getType() == Room::EXIT)
        expected = KIVO::COLOURS::BLUE;
      else if (room->getType() == Room::ITEM)
        expected = KIVO::COLOURS::GREEN;
      EXPECT_TRUE(
          sameColour(spriteOf(map->miniMapPlan().cells()[i])->colour(), KIVO::Colour(expected)))
          << "room " << ids[i] << " while in " << map->currentRoomId();
    }
  };
  // These totals guard against a hollow pass: if no seed produced an exit or an item room, the
  // blue and green branches would go unchecked.
  int exits_seen = 0, item_rooms_seen = 0;
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::srand(seed);
    map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
    expectColours();
    for (int id : map->miniMapPlan().ids()) {
      exits_seen += map->getRoom(id)->getType() == Room::EXIT ? 1 : 0;
      item_rooms_seen += map->getRoom(id)->getType() == Room::ITEM ? 1 : 0;
    }
    // Walk east and back, opening the doors as the room would when clear.
    ASSERT_TRUE(map->doorPassage().move(DoorSide::EAST));
    // There is no updateMiniMap() call here; the move itself has to leave the cells recoloured.
    expectColours();
    map->getCurrentRoom()->canMove(true);
    ASSERT_TRUE(map->doorPassage().move(DoorSide::WEST));
    expectColours();
  }
  EXPECT_GT(exits_seen, 0);
  EXPECT_GT(item_rooms_seen, 0);
}

TEST_F(MiniMapTest, WalkingEastRevealsTheNextCellInRedAndGreysTheStart) {
  expectWalkingReveals([&](DoorSide::Index side) { return map->doorPassage().move(side); },
                       [&] { map->miniMapPlan().render(&renderer); });
}

TEST_F(MiniMapTest, WalkingEastRevealsTheNextCellInRedAndGreysTheStartThroughTheMap) {
  expectWalkingReveals(
      [&](DoorSide::Index side) {
        // Map has one method per direction, so the side is translated here; west falls to the
        // default branch, which also gives the lambda a return value on each path.
        switch (side) {
        case DoorSide::NORTH:
          return map->moveNorth();
        case DoorSide::EAST:
          return map->moveEast();
        case DoorSide::SOUTH:
          return map->moveSouth();
        default:
          return map->moveWest();
        }
      },
      [&] { map->renderMiniMap(&renderer); });
}

TEST_F(MiniMapTest, NewFloorReplacesTheCells) {
  std::srand(77);
  map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
  int rooms = 0;
  for (int id = 0; id < 25; ++id) {
    rooms += map->getRoom(id)->getId() != -1 ? 1 : 0;
  }
  // SetUp() already generated a floor, so cells added to the old ones instead of replacing them
  // would make this count exceed the number of rooms.
  EXPECT_EQ(static_cast<int>(map->miniMapPlan().cells().size()), rooms);
  EXPECT_EQ(map->miniMapPlan().ids().size(), map->miniMapPlan().cells().size());
}

TEST_F(MiniMapTest, NewFloorReplacesTheCellsThroughTheMap) {
  std::srand(77);
  map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
  int rooms = 0;
  for (int id = 0; id < 25; ++id) {
    rooms += map->getRoom(id)->getId() != -1 ? 1 : 0;
  }
  EXPECT_EQ(static_cast<int>(map->miniMap().size()), rooms);
  EXPECT_EQ(map->miniMapIds().size(), map->miniMap().size());
}

TEST_F(MiniMapTest, CellWhosePictureFailsToLoadKeepsItsPlaceButIsNotDrawn) {
  // Everything except the starting room's cell picture.
  kivotest::TempDataFolder data;
  for (const std::string folder : {"Rooms", "MiniMap"}) {
    for (const std::string& name : KIVO::FILEIO::enumerateFiles("data/" + folder)) {
      // Leaves out only the picture used by the starting room, which has doors on four sides.
      if (folder + "/" + name != "MiniMap/NESW.png") {
        ASSERT_TRUE(data.copyFromGameData(folder + "/" + name));
      }
    }
  }
  for (const char* name : {"Characters/axe-man.png", "Characters/Demon.png", "Characters/Ghost.png",
                           "Objects/crate2.png", "Items/staircase.png", "Items/coin.png",
                           "Items/heart.png", "white.png"}) {
    ASSERT_TRUE(data.copyFromGameData(name));
  }
  // The folder has to be in place before generateRooms(), since cells load their pictures while
  // the floor is being built.
  ASSERT_TRUE(data.mount(true));

  std::srand(9);
  map->generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
  const auto& ids = map->miniMapPlan().ids();
  ASSERT_EQ(map->miniMapPlan().cells().size(), ids.size());
  size_t start = ids.size();
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == 12) {
      start = i;
    }
  }
  ASSERT_LT(start, ids.size());
  // The cell stays in the list without a sprite, so cells and ids still match index by index.
  EXPECT_EQ(spriteOf(map->miniMapPlan().cells()[start]), nullptr);

  renderer.clearFrame();
  map->miniMapPlan().render(&renderer);
  // The starting room is the only one visited, and its cell has no sprite, so rendering must pass
  // over it and draw nothing.
  EXPECT_TRUE(renderer.sprites().empty());

  // The neighbour's cell still appears once visited, in red.
  ASSERT_TRUE(map->doorPassage().move(DoorSide::EAST));
  renderer.clearFrame();
  map->miniMapPlan().render(&renderer);
  // Two rooms are visited now, but only room 13 has a picture to draw.
  ASSERT_EQ(renderer.sprites().size(), 1u);
  EXPECT_EQ(renderer.sprites()[0].x, 996.0f);
  EXPECT_TRUE(sameColour(renderer.sprites()[0].colour, KIVO::Colour(KIVO::COLOURS::RED)));
}
