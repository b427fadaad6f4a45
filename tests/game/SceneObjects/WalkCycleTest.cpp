/*
 * Checks which picture an actor shows while it stands or walks, and that the walk changes only the
 * drawing. An actor's update moves its walk cycle on by the time step; render then asks the cycle
 * for either the actor's own sprite or a frame of the sheet placed over it. The tests read the
 * renderer's record of drawn sprites together with the frame number, which is -1 when no walk is
 * shown. They cover the player, the axe psycho and the demon, then the cycle alone for allocations
 * and a missing sheet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Components/WalkCycle.h"
#include "Engine/Sprite.h"
#include "SceneObjects/Enemies/AxePsycho.h"
#include "SceneObjects/Enemies/Demon.h"
#include "SceneObjects/Player.h"
#include "game/SceneObjects/ActorTestKit.h"
#include "support/AllocationCounter.h"
#include "support/GameDataTest.h"

// The walk is only drawn: standing, an actor shows its own picture; walking,
// the frames of its sheet in game seconds, where its sprite is, at its size.
namespace {
const char* const PLAYER_SHEET_PICTURE = "data/Characters/Sheets/Orrin.png";
const char* const AXE_SHEET_PICTURE = "data/Characters/Sheets/axe-man.png";
const char* const DEMON_SHEET_PICTURE = "data/Characters/Sheets/Demon.png";

class WalkCycleTest : public kivotest::GameDataTest {
protected:
  void SetUp() override {
    kivotest::GameDataTest::SetUp();
    ASSERT_TRUE(player.init(&renderer, kivotest::PLAYER_IMAGE, 300.0f, 200.0f));
  }

  // Returns a reference into the renderer's record, which the next frame replaces, so callers that
  // compare two drawings keep a copy. The count uses EXPECT because a fatal ASSERT cannot be used
  // in a function that returns a value.
  const kivotest::DrawnSprite& drawPlayer() {
    renderer.preRender();
    player.render(&renderer);
    EXPECT_EQ(renderer.sprites().size(), 1u);
    return renderer.sprites().back();
  }

  // The frames shown after each of `steps` steps of `seconds`, walking.
  std::vector<int> framesWalking(int steps, double seconds) {
    std::vector<int> frames;
    // Set once, the direction holds for all following updates until it is set to zero.
    player.moveHorizontal(1.0f);
    for (int i = 0; i < steps; ++i) {
      player.update(nullptr, seconds, {});
      frames.push_back(player.walkCycle().frame());
    }
    return frames;
  }

  Player player;
};

TEST_F(WalkCycleTest, AStandingPlayerShowsItsOwnPictureAWalkingOneItsSheetInPlace) {
  const kivotest::DrawnSprite still = drawPlayer();
  EXPECT_EQ(still.texture, kivotest::PLAYER_IMAGE);
  EXPECT_EQ(player.walkCycle().frame(), -1);

  player.moveHorizontal(1.0f);
  player.update(nullptr, kivotest::FRAME, {});
  const KIVO::Sprite* body = spriteOf(player);
  const kivotest::DrawnSprite walking = drawPlayer();
  EXPECT_EQ(walking.texture, PLAYER_SHEET_PICTURE);
  EXPECT_EQ(walking.x, body->xPos());
  EXPECT_EQ(walking.y, body->yPos());
  EXPECT_EQ(walking.width, 34.0f);
  EXPECT_EQ(walking.height, 49.0f);
  // The rules see the sprite, which keeps its picture and size.
  EXPECT_EQ(body->width(), 34.0f);
  EXPECT_EQ(body->height(), 49.0f);
  // The box keeps the size of the still picture, so walking does not alter what the player
  // touches.
  EXPECT_EQ(kivotest::boxOf(player)[2], 34.0f);

  player.moveHorizontal(0.0f);
  player.update(nullptr, kivotest::FRAME, {});
  EXPECT_EQ(drawPlayer().texture, kivotest::PLAYER_IMAGE);
}

TEST_F(WalkCycleTest, TheWalkFollowsGameSecondsNotSteps) {
  // Half a second in steps of a 60th and of a 120th: the same frame at each
  // shared moment, and every stride of the sheet shown.
  const std::vector<int> at60 = framesWalking(30, 1.0 / 60);
  // Standing for one update puts the cycle back to its start; otherwise the second run would begin
  // in the middle of a stride.
  player.moveHorizontal(0.0f);
  player.update(nullptr, kivotest::FRAME, {});
  const std::vector<int> at120 = framesWalking(60, 1.0 / 120);
  for (int i = 0; i < 30; ++i) {
    // Step i at 60 per second ends at (i + 1) / 60 s, the same moment as step 2i + 1 at 120 per
    // second. For i = 0 that is the second short step.
    EXPECT_EQ(at60[i], at120[2 * i + 1]) << "step " << i;
  }
  std::vector<int> strides(at60.begin(), at60.end());
  // Sorting brings equal frames together, as std::unique drops only neighbouring repeats.
  std::sort(strides.begin(), strides.end());
  strides.erase(std::unique(strides.begin(), strides.end()), strides.end());
  EXPECT_EQ(strides, (std::vector<int>{1, 2, 3, 4}));
  // The first stride holds for its 0.12 s, then the next one shows.
  EXPECT_EQ(at60[0], 1);
  // Seven steps make 0.117 s, still inside the first stride; the eighth makes 0.133 s and passes
  // 0.12.
  EXPECT_EQ(at60[6], 1);
  EXPECT_EQ(at60[7], 2);
}

TEST_F(WalkCycleTest, TheHitFlashTintsTheWalkAndAStopShowsTheStillPictureAgain) {
  player.moveVertical(1.0f);
  player.update(nullptr, kivotest::FRAME, {});
  player.takeDamage(10);
  // The flash is moved on by hand here, since the test calls no further update after the damage.
  player.hitFlash().advance(kivotest::FRAME);
  const kivotest::DrawnSprite flashed = drawPlayer();
  EXPECT_EQ(flashed.texture, PLAYER_SHEET_PICTURE);
  EXPECT_FLOAT_EQ(flashed.colour.g, HitFlash::HIT_RED[1]);
  // The tint goes on the drawn frame only; the player's own sprite keeps its colour.
  EXPECT_FLOAT_EQ(spriteOf(player)->colour().g, 1.0f);

  // No update follows, so the reset itself has to end the walk.
  player.reset(kivotest::GAME_WIDTH, kivotest::GAME_HEIGHT);
  EXPECT_EQ(drawPlayer().texture, kivotest::PLAYER_IMAGE);
}

TEST_F(WalkCycleTest, TheAxePsychoWalksWhileItChasesAndStandsWhilePaused) {
  AxePsycho axe;
  ASSERT_TRUE(axe.setup(&renderer, 0, 0, 92, 92, kivotest::GAME_WIDTH, kivotest::GAME_HEIGHT));
  axe.inRoom(true);
  kivotest::place(axe, 100.0f, 100.0f);
  // The target lies to the right, so the sheet frame is drawn unmirrored.
  axe.update(kivotest::FRAME, 600.0f, 400.0f);
  renderer.preRender();
  axe.render(&renderer);
  ASSERT_EQ(renderer.sprites().size(), 1u);
  EXPECT_EQ(renderer.sprites()[0].texture, AXE_SHEET_PICTURE);
  EXPECT_EQ(renderer.sprites()[0].x, spriteOf(axe)->xPos());
  EXPECT_EQ(renderer.sprites()[0].width, 92.0f);
  EXPECT_FALSE(renderer.sprites()[0].flipped_x);

  // Facing left it is mirrored, and the renderer mirrors about the middle of
  // the whole sheet: the frame's rectangle is given where that puts it back.
  kivotest::place(axe, 700.0f, 100.0f);
  axe.update(kivotest::FRAME, 100.0f, 400.0f);
  ASSERT_TRUE(spriteOf(axe)->isFlippedOnX());
  const WalkCycle& walk = axe.walkCycle();
  const KIVO::Sprite* shown = walk.shown(spriteOf(axe));
  // A different pointer means the cycle hands out its own sprite for the frame, not the actor's.
  ASSERT_NE(shown, spriteOf(axe));
  const int frame = walk.frame();
  // The sheet is 460 wide, five frames of 92. Mirroring about its middle moves the frame at 92 to
  // 460 - 92 - 92 = 276, so that is the left edge asked for when frame 1 is shown.
  EXPECT_EQ(shown->srcRect()[0], 460.0f - 92.0f * frame - 92.0f) << "frame " << frame;
  EXPECT_EQ(shown->srcRect()[2], 92.0f);

  // One paused update is enough to bring the still picture back.
  axe.isPaused(true);
  axe.update(kivotest::FRAME, 600.0f, 400.0f);
  renderer.preRender();
  axe.render(&renderer);
  EXPECT_EQ(renderer.sprites()[0].texture, "data/Characters/axe-man.png");
}
TEST_F(WalkCycleTest, TheDemonWalksWhileItClosesInOnThePlayer) {
  Demon demon;
  ASSERT_TRUE(demon.setup(&renderer, 900.0f, 600.0f));
  const float x_before = spriteOf(demon)->xPos();
  const std::vector<int> frames = [&] {
    std::vector<int> shown;
    for (int i = 0; i < 30; ++i) {
      demon.update(&renderer, kivotest::FRAME, &player, {});
      shown.push_back(demon.walkCycle().frame());
    }
    return shown;
  }();
  ASSERT_LT(spriteOf(demon)->xPos(), x_before) << "it came closer";
  // The first frame serves as the reference; a cycle stuck on one frame would give a count of
  // zero.
  EXPECT_GT(std::count_if(frames.begin(), frames.end(), [&](int f) { return f != frames[0]; }), 0)
      << "the frames move on";
  renderer.preRender();
  demon.render(&renderer);
  ASSERT_FALSE(renderer.sprites().empty());
  EXPECT_EQ(renderer.sprites()[0].texture, DEMON_SHEET_PICTURE);
  EXPECT_EQ(renderer.sprites()[0].x, spriteOf(demon)->xPos());
  EXPECT_EQ(renderer.sprites()[0].width, spriteOf(demon)->width());
}
TEST_F(WalkCycleTest, WalkingStandingAndDrawingTheWalkAllocateNothing) {
  WalkCycle walk;
  // Loading the sheet may allocate, so it has to come before the count is taken.
  ASSERT_TRUE(walk.setup(&renderer, "data/Characters/Sheets/Orrin.json"));
  KIVO::Sprite* body = spriteOf(player);
  const long before = kivotest::allocationCount();
  int shown_walking = 0;
  for (int step = 0; step < 600; ++step) {
    // Of every 100 steps, 70 walk and 30 stand, so the switch between the two is measured as well;
    // six rounds give 420 walking steps.
    walk.update(kivotest::FRAME, step % 100 < 70);
    shown_walking += walk.shown(body) != body ? 1 : 0;
  }
  // The expectations wait until the loop is over, which keeps googletest's own work out of the
  // count.
  EXPECT_EQ(kivotest::allocationCount(), before);
  EXPECT_EQ(shown_walking, 420);
}

TEST_F(WalkCycleTest, AMissingSheetLeavesTheActorInItsOwnPicture) {
  WalkCycle walk;
  EXPECT_FALSE(walk.setup(&renderer, "data/Characters/Sheets/Nobody.json"));
  walk.update(kivotest::FRAME, true);
  KIVO::Sprite* body = spriteOf(player);
  // Even when told to walk, a cycle without a sheet hands back the very sprite it was given, so
  // the caller needs no special case.
  EXPECT_EQ(walk.shown(body), body);
  EXPECT_EQ(walk.frame(), -1);
}
} // namespace
