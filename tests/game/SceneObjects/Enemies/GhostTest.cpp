/*
 * Checks how a ghost seizes the nearest free crate, drives it to a drop point by a door and lets
 * it go, how it teleports, and how crates hurt, crack and break. The fixture owns one ghost and
 * three crates and lends them out as raw pointers in the order a test asks for, because that order
 * settles ties. Random choices are checked by seeding std::rand and repeating the draws, so the
 * number and order of draws inside update are part of the tested behaviour.
 */
#include <cstdlib>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "support/ParamName.h"

#include "Engine/Colours.h"
#include "SceneObjects/Enemies/Ghost.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Player.h"
#include "game/SceneObjects/ActorTestKit.h"
#include "support/GameDataTest.h"

using kivotest::FRAME;
using kivotest::GAME_HEIGHT;
using kivotest::GAME_WIDTH;
using kivotest::place;

namespace {
// Compares red, green and blue exactly and leaves alpha out.
bool sameColour(const KIVO::Colour& a, const float* b) {
  return a.r == b[0] && a.g == b[1] && a.b == b[2];
}

class GhostTest : public kivotest::GameDataTest {
protected:
  void SetUp() override {
    kivotest::GameDataTest::SetUp();
    ASSERT_TRUE(ghost.setup(&renderer, 500.0f, 300.0f));
    for (int i = 0; i < 3; ++i) {
      crates.push_back(std::make_unique<InteractableObjects>());
      crates.back()->setup(&renderer, 100.0f, 100.0f);
    }
  }

  // The pointers are borrowed from the fixture, and the order of the indices is the order in which
  // the ghost searches.
  std::vector<InteractableObjects*> list(std::initializer_list<int> indices) {
    std::vector<InteractableObjects*> out;
    for (int i : indices) {
      out.push_back(crates[static_cast<std::size_t>(i)].get());
    }
    return out;
  }

  // The flags go north, east, south, west, the order getMoveToDoor expects. The list is taken by
  // non-const reference, so callers need a named vector, even for an empty one.
  void update(std::vector<InteractableObjects*>& objects, bool n, bool e, bool s, bool w,
              double delta = FRAME) {
    bool doors[4] = {n, e, s, w};
    ghost.update(delta, objects, doors, static_cast<int>(GAME_WIDTH),
                 static_cast<int>(GAME_HEIGHT));
  }

  // Held by pointer so that a crate's address stays the same while the vector grows. Declared
  // before the ghost, so the ghost is destroyed first, while a crate it may still hold and has to
  // free is alive.
  std::vector<std::unique_ptr<InteractableObjects>> crates;
  Ghost ghost;
};

TEST_F(GhostTest, SetupGivesFiftyHealth) {
  EXPECT_EQ(ghost.health(), 50);
  EXPECT_EQ(spriteOf(ghost)->xPos(), 500.0f);
  EXPECT_EQ(crates[0]->health(), 100);
  EXPECT_EQ(crates[0]->damage(), 25);
  EXPECT_FALSE(crates[0]->isGrabbed());
}

TEST_F(GhostTest, GrabsTheNearestFreeCrateAndTiesKeepTheEarlier) {
  place(*crates[0], 600.0f, 300.0f); // 100 away
  place(*crates[1], 500.0f, 400.0f); // 100 away, later
  place(*crates[2], 520.0f, 360.0f); // about 63 away, but already carried
  crates[2]->setIsGrabbed(true);

  // Crates 0 and 1 tie at 100 pixels and the earlier one wins; crate 2 is nearer but already
  // carried.
  EXPECT_EQ(ghost.grabClosestObject(list({0, 1, 2})), crates[0].get());
  EXPECT_TRUE(crates[0]->isGrabbed());

  // The next free one; a strictly nearer crate later in the list wins.
  crates[2]->setIsGrabbed(false);
  // Crate 0 is still held from the first call, so crate 2 at 63 pixels beats crate 1 at 100. Each
  // call marks its pick as grabbed, which is why the last one finds nothing.
  EXPECT_EQ(ghost.grabClosestObject(list({0, 1, 2})), crates[2].get());
  EXPECT_EQ(ghost.grabClosestObject(list({0, 1, 2})), crates[1].get());
  EXPECT_EQ(ghost.grabClosestObject(list({0, 1, 2})), nullptr);
}

TEST_F(GhostTest, SeizedCrateIsTintedAndDrivenToTheDropPoint) {
  place(*crates[0], 400.0f, 336.0f);
  auto objects = list({0});
  // The update that seizes the crate tints it but does not move it yet; driving starts with the
  // next update.
  update(objects, false, false, false, true); // only a west door: drop point (150, 336)
  ASSERT_EQ(ghost.grabbedObject(), crates[0].get());
  EXPECT_TRUE(sameColour(spriteOf(*crates[0])->colour(), KIVO::COLOURS::GREENYELLOW));
  EXPECT_EQ(spriteOf(*crates[0])->xPos(), 400.0f);

  update(objects, false, false, false, true, 0.5);
  // The crate is already at the drop point's height, so all of 180 * 0.5 = 90 pixels goes into x:
  // 400 to 310.
  EXPECT_FLOAT_EQ(spriteOf(*crates[0])->xPos(), 310.0f); // 180 px/s towards the west
  EXPECT_FLOAT_EQ(spriteOf(*crates[0])->yPos(), 336.0f);
  // The box has to follow the sprite, or touches would be tested where the crate used to be.
  EXPECT_EQ(kivotest::boxOf(*crates[0])[0], spriteOf(*crates[0])->xPos());
}

// Distance is measured from the west drop point at (150, 336); exactly 50 still counts as near
// enough.
struct LetGoCase {
  float distance;
  bool let_go;
};

void PrintTo(const LetGoCase& c, std::ostream* os) {
  *os << "at" << c.distance;
}

class LetGoCases : public GhostTest, public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(LetGoCases, CrateIsLetGoWithinFiftyPixels) {
  const LetGoCase& c = GetParam();
  place(*crates[0], 400.0f, 336.0f);
  auto objects = list({0});
  update(objects, false, false, false, true);
  ASSERT_EQ(ghost.grabbedObject(), crates[0].get());

  // Moving the crate by hand after the seizure lets a single update decide at exactly the chosen
  // distance.
  place(*crates[0], 150.0f + c.distance, 336.0f);
  update(objects, false, false, false, true);
  if (c.let_go) {
    EXPECT_EQ(ghost.grabbedObject(), nullptr);
    EXPECT_FALSE(crates[0]->isGrabbed());
    EXPECT_TRUE(sameColour(spriteOf(*crates[0])->colour(), KIVO::COLOURS::BROWN));
    // The update that lets go does not drive the crate any further.
    EXPECT_EQ(spriteOf(*crates[0])->xPos(), 150.0f + c.distance);
  } else {
    EXPECT_EQ(ghost.grabbedObject(), crates[0].get());
    // One frame of driving is 180 / 60 = 3 pixels, so a crate at 200.5 ends near 197.5.
    EXPECT_NEAR(spriteOf(*crates[0])->xPos(), 150.0f + c.distance - 180.0f * FRAME, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Distances, LetGoCases,
                         ::testing::Values(LetGoCase{50.0f, true}, LetGoCase{49.0f, true},
                                           LetGoCase{50.5f, false}, LetGoCase{120.0f, false}),
                         kivotest::PrintedName());

// Each point lies 150 pixels in from its wall, on the middle line of the 1056 x 672 room: east is
// 1056 - 150 = 906, south is 672 - 150 = 522.
struct DoorCase {
  bool doors[4];
  float x, y;
};

// Writes the open sides as letters and the closed ones as underscores, so a lone east door prints
// as _E__.
void PrintTo(const DoorCase& c, std::ostream* os) {
  const char sides[] = "NESW";
  for (int i = 0; i < 4; ++i) {
    *os << (c.doors[i] ? sides[i] : '_');
  }
}

class DropPoints : public ::testing::TestWithParam<DoorCase> {};

TEST_P(DropPoints, ASingleDoorAlwaysGivesItsPoint) {
  const DoorCase& c = GetParam();
  std::srand(kivotest::FIXED_SEED);
  for (int draw = 0; draw < 20; ++draw) {
    // No expected point is negative, so a call that leaves the output unwritten is noticed.
    float out[2] = {-1.0f, -1.0f};
    Ghost::getMoveToDoor(c.doors, out, GAME_WIDTH, GAME_HEIGHT);
    EXPECT_EQ(out[0], c.x);
    EXPECT_EQ(out[1], c.y);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sides, DropPoints,
    ::testing::Values(DoorCase{{true, false, false, false}, 528.0f, 150.0f},
                      DoorCase{{false, true, false, false}, 906.0f, 336.0f},
                      DoorCase{{false, false, true, false}, 528.0f, 522.0f},
                      DoorCase{{false, false, false, true}, 150.0f, 336.0f},
                      // No door at all: the centre, instead of drawing for ever.
                      DoorCase{{false, false, false, false}, 528.0f, 336.0f}),
    kivotest::PrintedName());

TEST(GhostDropPoints, OnlySidesWithADoorAreDrawn) {
  const bool doors[4] = {true, false, true, false};
  std::srand(kivotest::FIXED_SEED);
  // The set folds repeated points together, so comparing it whole proves both that each open side
  // turns up and that no closed side does.
  std::set<std::pair<float, float>> seen;
  for (int draw = 0; draw < 100; ++draw) {
    float out[2];
    Ghost::getMoveToDoor(doors, out, GAME_WIDTH, GAME_HEIGHT);
    seen.insert({out[0], out[1]});
  }
  EXPECT_EQ(seen, (std::set<std::pair<float, float>>{{528.0f, 150.0f}, {528.0f, 522.0f}}));
}

TEST_F(GhostTest, WithoutAFreeCrateItStillDrawsADropPointEveryUpdate) {
  crates[0]->setIsGrabbed(true);
  auto objects = list({0});
  // With the same seed, the number drawn after the update matches the second of the sequence only
  // if the update used exactly one. All four doors are open, so the first draw always hits one and
  // no redraw can blur the count.
  std::srand(7);
  update(objects, true, true, true, true);
  const int after_update = std::rand();
  std::srand(7);
  std::rand(); // the one door draw of the update
  EXPECT_EQ(after_update, std::rand());
  EXPECT_EQ(ghost.grabbedObject(), nullptr);
}

TEST_F(GhostTest, TeleportsToOneOfTheFixedSpotsEveryFiveSeconds) {
  const float xs[12] = {100, 120, 240, 300, 360, 420, 480, 560, 610, 700, 790, 890};
  const float ys[12] = {100, 140, 250, 210, 290, 320, 350, 380, 410, 440, 500, 540};
  std::vector<InteractableObjects*> none;
  // 4.9 s stays short of the five seconds; the 0.1 s further down completes them.
  update(none, true, true, true, true, 4.9);
  EXPECT_EQ(spriteOf(ghost)->xPos(), 500.0f);

  std::srand(11);
  update(none, true, true, true, true, 0.1);
  // Repeating the seed gives the two numbers the update drew first. The column is drawn before the
  // row, and both before the door, so changing that order breaks this test.
  std::srand(11);
  const int ix = std::rand() % 12;
  const int iy = std::rand() % 12;
  EXPECT_EQ(spriteOf(ghost)->xPos(), xs[ix]);
  EXPECT_EQ(spriteOf(ghost)->yPos(), ys[iy]);
  EXPECT_EQ(kivotest::boxOf(ghost)[0], xs[ix]);
}

TEST_F(GhostTest, ContactDamageRearmsAfterTwoSeconds) {
  Player player;
  ASSERT_TRUE(player.init(&renderer, kivotest::PLAYER_IMAGE, 300.0f, 300.0f));
  InteractableObjects& crate = *crates[0];
  crate.setIsGrabbed(true);
  // The player's picture reaches from 300 to 334 across and 349 down, so the two boxes overlap in
  // every frame.
  place(crate, 310.0f, 310.0f);

  // The map's rule, frame by frame at 1/8 s: hurt when touching while
  // carried and armed, then re-arm over time.
  std::vector<int> hits;
  for (int frame = 1; frame <= 40; ++frame) {
    player.updateCollisionComponent();
    if (crate.isGrabbed() && crate.canDamage() &&
        crate.collisionComponent()->hits(*player.collisionComponent())) {
      player.takeDamage(crate.damage());
      crate.canDamage(false);
      hits.push_back(frame);
    }
    // The tick also runs in the frame of the hit. Sixteen ticks of 0.125 s make the two seconds,
    // so a hit in frame 1 is followed by hits in frames 17 and 33, and three hits of 25 leave 25
    // health.
    if (!crate.canDamage()) {
      crate.tickDamage(0.125f);
    }
  }
  EXPECT_EQ(hits, (std::vector<int>{1, 17, 33}));
  EXPECT_EQ(player.getHealth(), 25);
}

TEST_F(GhostTest, CratePictureSwitchesOnceAtFiftyHealthAndDropsTheTint) {
  InteractableObjects& crate = *crates[0];
  place(crate, 210.0f, 220.0f);
  spriteOf(crate)->colour(KIVO::Colour(KIVO::COLOURS::GREENYELLOW));
  std::vector<std::size_t> loads;
  for (int hit = 1; hit <= 5; ++hit) {
    // Health goes 80, 60, 40, 20, 0: the third hit is the first below 50 and changes the picture,
    // the fifth breaks the crate.
    crate.takeDamage(nullptr, 20);
    const bool broken = crate.checkHealth(&renderer);
    loads.push_back(renderer.loadedPaths().size());
    renderer.preRender();
    crate.render(&renderer);
    if (hit < 5) {
      EXPECT_FALSE(broken);
      ASSERT_EQ(renderer.sprites().size(), 1u);
      const auto& drawn = renderer.sprites()[0];
      EXPECT_EQ(drawn.texture, hit < 3 ? "data/Objects/crate2.png" : "data/Objects/crate3.png")
          << hit;
      EXPECT_EQ(drawn.x, 210.0f);
      EXPECT_EQ(drawn.y, 220.0f);
      EXPECT_EQ(drawn.colour.g, 1.0f);
      // Only red can tell the tint from plain white here, as green is 1 in both.
      EXPECT_EQ(drawn.colour.r, hit < 3 ? KIVO::COLOURS::GREENYELLOW[0] : 1.0f) << hit;
    } else {
      EXPECT_TRUE(broken);
    }
  }
  // One new picture load, at the third hit, and no more.
  EXPECT_EQ(loads[1], loads[0]);
  EXPECT_EQ(loads[2], loads[1] + 1);
  EXPECT_EQ(loads[3], loads[2]);
  // The load count after the third hit, less one, is the index of the path that hit loaded.
  EXPECT_EQ(renderer.loadedPaths()[loads[2] - 1], "data/Objects/crate3.png");
}

TEST_F(GhostTest, AKilledGhostFreesItsCrateBrown) {
  place(*crates[1], 400.0f, 336.0f);
  auto objects = list({1});
  {
    // The inner block ends this ghost's life while the crate lives on, so its destructor has to
    // give the crate back.
    Ghost doomed;
    ASSERT_TRUE(doomed.setup(&renderer, 450.0f, 300.0f));
    bool doors[4] = {true, true, true, true};
    doomed.update(FRAME, objects, doors, 1056, 672);
    ASSERT_EQ(doomed.grabbedObject(), crates[1].get());
    ASSERT_TRUE(crates[1]->isGrabbed());
  }
  EXPECT_FALSE(crates[1]->isGrabbed());
  EXPECT_TRUE(sameColour(spriteOf(*crates[1])->colour(), KIVO::COLOURS::BROWN));
}
} // namespace
