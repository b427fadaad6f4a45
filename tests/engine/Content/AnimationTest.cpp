// Frame animation: clip modes, speeds, the end of a clip, the same frames at
// any frame rate, and no allocation per animated sprite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Engine/Animation.h"
#include "Engine/FixedStep.h"
#include "Engine/Sprite.h"
#include "Engine/SpriteSheet.h"
#include "support/AllocationCounter.h"
#include "support/TestTexture.h"

namespace kivotest {
namespace {

using KIVO::AnimationClip;
using KIVO::Animator;
using KIVO::SheetGrid;
using KIVO::SpriteSheet;

// A sprite that takes any picture at once, counting its loads.
class CountingSprite : public KIVO::Sprite {
public:
  bool loadTexture(const std::string& file) override {
    ++loads;
    last_file = file;
    dims[0] = dims[1] = 64.0f;
    return true;
  }
  const KIVO::Texture2D* getTexture() const override { return loads > 0 ? &texture : nullptr; }

  int loads = 0;
  std::string last_file;

private:
  TestTexture texture{64, 16, 4};
};

// Four 16 x 16 frames in a row.
SpriteSheet fourFrames() {
  SpriteSheet sheet;
  EXPECT_TRUE(sheet.cutGrid("data/walk.png", 64, 16, SheetGrid{16, 16, 0, 0}));
  return sheet;
}

AnimationClip clipOf(std::vector<int> frames, double seconds, AnimationClip::PlayMode mode) {
  AnimationClip clip;
  clip.name = "test";
  clip.mode = mode;
  for (int frame : frames) {
    clip.frames.push_back({frame, seconds});
  }
  return clip;
}

std::vector<std::string> linesOf(const std::function<void()>& call) {
  testing::internal::CaptureStdout();
  call();
  const std::string out = testing::internal::GetCapturedStdout();
  std::vector<std::string> lines;
  for (size_t start = 0; start < out.size();) {
    const size_t end = out.find('\n', start);
    lines.push_back(out.substr(start, end - start));
    start = end == std::string::npos ? out.size() : end + 1;
  }
  return lines;
}

// A clip played in steps of 1/8 s (exact in binary): the frame after each
// step, and the steps at which it ended.
struct ModeCase {
  const char* name;
  std::vector<int> frames; // the clip's sheet frames, a quarter second each
  AnimationClip::PlayMode mode;
  double speed;
  std::vector<int> shown; // before the first step, then after each
  std::vector<int> ended; // steps (1 the first) after which ended() was true
  bool finished;          // at the end
};

void PrintTo(const ModeCase& mode, std::ostream* out) {
  *out << mode.name;
}

class AnimationModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(AnimationModeTest, ShowsTheFramesInOrderAndSaysWhenItEnds) {
  const ModeCase& c = GetParam();
  const SpriteSheet sheet = fourFrames();
  Animator animator(sheet);
  animator.speed(c.speed);
  ASSERT_TRUE(animator.play(clipOf(c.frames, 0.25, c.mode)));
  std::vector<int> shown{animator.frame()};
  std::vector<int> ended;
  for (size_t step = 1; step < c.shown.size(); ++step) {
    animator.update(0.125);
    shown.push_back(animator.frame());
    if (animator.ended()) {
      ended.push_back(static_cast<int>(step));
    }
  }
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(ended, c.ended);
  EXPECT_EQ(animator.finished(), c.finished);
  EXPECT_EQ(animator.endings(), static_cast<long long>(c.ended.size()));
}

using M = AnimationClip;
INSTANTIATE_TEST_SUITE_P(
    Modes, AnimationModeTest,
    testing::Values(
        ModeCase{"Once", {0, 1, 2, 3}, M::ONCE, 1.0, {0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3}, {8}, true},
        ModeCase{"Loop", {0, 1, 2, 3}, M::LOOP, 1.0, {0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1}, {8}, false},
        ModeCase{"PingPong",
                 {0, 1, 2, 3},
                 M::PING_PONG,
                 1.0,
                 {0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 0, 0, 1},
                 {12},
                 false},
        ModeCase{"PingPongOfTwo", {2, 3}, M::PING_PONG, 1.0, {2, 2, 3, 3, 2, 2, 3}, {4}, false},
        ModeCase{"OneFrameOnce", {2}, M::ONCE, 1.0, {2, 2, 2, 2}, {2}, true},
        ModeCase{"OneFrameLoop", {2}, M::LOOP, 1.0, {2, 2, 2, 2, 2}, {2, 4}, false},
        ModeCase{"OneFramePingPong", {2}, M::PING_PONG, 1.0, {2, 2, 2, 2, 2}, {2, 4}, false},
        ModeCase{"FramesOutOfOrder", {3, 0, 2}, M::LOOP, 1.0, {3, 3, 0, 0, 2, 2, 3}, {6}, false},
        ModeCase{"TwiceAsFast", {0, 1, 2, 3}, M::LOOP, 2.0, {0, 1, 2, 3, 0, 1}, {4}, false},
        ModeCase{"HalfSpeed", {0, 1, 2, 3}, M::LOOP, 0.5, {0, 0, 0, 0, 1, 1}, {}, false},
        ModeCase{"StandsStillAtSpeedZero", {0, 1, 2, 3}, M::LOOP, 0.0, {0, 0, 0, 0, 0}, {}, false},
        ModeCase{"OnceStandsStillAtSpeedZero", {0, 1}, M::ONCE, 0.0, {0, 0, 0, 0, 0, 0}, {}, false},
        // Backwards from the last frame; each frame's time runs down to its start.
        ModeCase{"LoopBackwards",
                 {0, 1, 2, 3},
                 M::LOOP,
                 -1.0,
                 {3, 3, 3, 2, 2, 1, 1, 0, 0, 3, 3},
                 {9},
                 false},
        ModeCase{"OnceBackwardsEndsOnTheFirst",
                 {0, 1, 2, 3},
                 M::ONCE,
                 -1.0,
                 {3, 3, 3, 2, 2, 1, 1, 0, 0, 0},
                 {8},
                 true}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(AnimationTest, AClipItCannotPlayIsRefusedWithOneLineAndTheOnePlayingKept) {
  const SpriteSheet sheet = fourFrames();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    AnimationClip clip;
    const char* reason;
  } cases[] = {
      {"empty", clipOf({}, 0.25, M::LOOP), "the clip has no frame"},
      {"zero", clipOf({0, 1}, 0.0, M::LOOP), "lasts 0.000000 seconds"},
      {"negative", clipOf({0}, -0.5, M::ONCE), "frames last a positive, finite time"},
      {"nan", clipOf({0}, nan, M::LOOP), "frames last a positive, finite time"},
      {"infinite", clipOf({0}, inf, M::LOOP), "frames last a positive, finite time"},
      {"past the sheet", clipOf({0, 4}, 0.25, M::LOOP), "sheet frame 4, which the sheet has not"},
      {"negative frame", clipOf({-1}, 0.25, M::LOOP), "sheet frame -1"},
      {"longer than a double", clipOf({0, 1}, std::numeric_limits<double>::max(), M::LOOP),
       "longer than a double"},
  };
  Animator animator(sheet);
  ASSERT_TRUE(animator.play(clipOf({1, 2}, 0.25, M::LOOP)));
  animator.update(0.3);
  for (const auto& c : cases) {
    const auto lines = linesOf([&] { EXPECT_FALSE(animator.play(c.clip)) << c.name; });
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0].rfind("KIVO ANIMATION error: play: \"test\": ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    EXPECT_EQ(animator.frame(), 2) << c.name;
    EXPECT_DOUBLE_EQ(animator.time(), 0.3) << c.name;
  }
  Animator without_sheet;
  const auto lines = linesOf([&] { EXPECT_FALSE(without_sheet.play(clipOf({0}, 0.25, M::LOOP))); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no sprite sheet"), std::string::npos) << lines[0];
  EXPECT_EQ(without_sheet.frame(), -1);
}

TEST(AnimationTest, BadTimesAndSpeedsAreRefusedAndMoveNothing) {
  const SpriteSheet sheet = fourFrames();
  Animator animator(sheet);
  animator.speed(2.0);
  ASSERT_TRUE(animator.play(clipOf({0, 1, 2, 3}, 0.25, M::LOOP)));
  animator.update(0.25);
  for (double factor : {std::numeric_limits<double>::quiet_NaN(), 1.0 / 0.0, -1.0 / 0.0}) {
    EXPECT_EQ(linesOf([&] { animator.speed(factor); }).size(), 1u) << factor;
    EXPECT_EQ(animator.speed(), 2.0);
  }
  for (double seconds : {-0.1, std::numeric_limits<double>::quiet_NaN(), 1.0 / 0.0}) {
    const auto lines = linesOf([&] { animator.update(seconds); });
    ASSERT_EQ(lines.size(), 1u) << seconds;
    EXPECT_EQ(lines[0].rfind("KIVO ANIMATION error: update: refusing ", 0), 0u) << lines[0];
    EXPECT_DOUBLE_EQ(animator.time(), 0.5);
    EXPECT_EQ(animator.frame(), 2);
  }
}

TEST(AnimationTest, EndedIsTrueForOneUpdateAndALongUpdateCountsEveryLap) {
  const SpriteSheet sheet = fourFrames();
  Animator animator(sheet);
  ASSERT_TRUE(animator.play(clipOf({0, 1, 2, 3}, 0.25, M::LOOP)));
  animator.update(1.0);
  EXPECT_TRUE(animator.ended());
  animator.update(0.1);
  EXPECT_FALSE(animator.ended());
  animator.update(10.0); // ten laps in one update, 0.1 s into the cycle
  EXPECT_TRUE(animator.ended());
  EXPECT_EQ(animator.endings(), 11);
  EXPECT_NEAR(animator.time(), 0.1, 1e-9);
  EXPECT_EQ(animator.frame(), 0);
  animator.update(1e300); // a lap count past what a long long holds
  EXPECT_EQ(animator.endings(), std::numeric_limits<long long>::max());
  EXPECT_GE(animator.time(), 0.0);
  EXPECT_LT(animator.time(), 1.0);

  // play starts the count again; playIfNew leaves the clip running.
  ASSERT_TRUE(animator.play(clipOf({0, 1, 2, 3}, 0.25, M::LOOP)));
  EXPECT_EQ(animator.endings(), 0);
  animator.update(0.5);
  ASSERT_TRUE(animator.playIfNew(clipOf({3}, 0.25, M::LOOP))); // same name: goes on
  EXPECT_EQ(animator.frame(), 2);
  AnimationClip other = clipOf({3}, 0.25, M::ONCE);
  other.name = "other";
  ASSERT_TRUE(animator.playIfNew(other));
  EXPECT_EQ(animator.frame(), 3);
  EXPECT_EQ(animator.clipName(), "other");
  animator.stop();
  EXPECT_FALSE(animator.playing());
  EXPECT_EQ(animator.frame(), -1);
}

TEST(AnimationTest, ApplyShowsTheFrameAndLoadsThePictureOnlyIntoASpriteWithout) {
  const SpriteSheet sheet = fourFrames();
  Animator animator(sheet);
  CountingSprite sprite;
  EXPECT_FALSE(animator.apply(sprite)); // nothing plays
  EXPECT_EQ(sprite.loads, 0);
  ASSERT_TRUE(animator.play(clipOf({0, 1, 2, 3}, 0.25, M::LOOP)));
  animator.update(0.5);
  ASSERT_TRUE(animator.apply(sprite));
  EXPECT_EQ(sprite.loads, 1);
  EXPECT_EQ(sprite.last_file, "data/walk.png");
  EXPECT_EQ(sprite.srcRect()[0], 32.0f);
  EXPECT_EQ(sprite.srcRect()[2], 16.0f);
  EXPECT_EQ(sprite.width(), 16.0f);
  animator.update(0.25);
  ASSERT_TRUE(animator.apply(sprite));
  EXPECT_EQ(sprite.loads, 1);
  EXPECT_EQ(sprite.srcRect()[0], 48.0f);
}

TEST(AnimationTest, TheTagsClipsPlayWithTheFilesDurations) {
  SpriteSheet sheet;
  ASSERT_TRUE(sheet.loadText(R"({"frames": [
      {"filename": "a", "frame": {"x": 0, "y": 0, "w": 8, "h": 8}, "duration": 125},
      {"filename": "b", "frame": {"x": 8, "y": 0, "w": 8, "h": 8}, "duration": 375},
      {"filename": "c", "frame": {"x": 16, "y": 0, "w": 8, "h": 8}, "duration": 250}],
    "meta": {"image": "t.png", "size": {"w": 24, "h": 8},
             "frameTags": [{"name": "sway", "from": 0, "to": 2, "direction": "pingpong"}]}})",
                             ""));
  Animator animator(sheet);
  ASSERT_TRUE(animator.play(sheet.clip("sway")));
  std::vector<int> shown;
  for (int i = 0; i < 13; ++i) {
    shown.push_back(animator.frame());
    animator.update(0.125);
  }
  // a 1, b 3, c 2, b 3 steps of 1/8 s, then a again.
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 1, 2, 2, 1, 1, 1, 0, 1, 1, 1}));
}

// What a game stepping with FixedStep::constant sees, step by step, over
// `seconds` of frames at `fps`.
std::vector<int> framesAtFrameRate(const SpriteSheet& sheet, int fps, double seconds) {
  Animator animator(sheet);
  animator.speed(1.5);
  EXPECT_TRUE(animator.play(sheet.clip("walk", {"0", "1", "2", "3"}, 0.1, M::PING_PONG)));
  KIVO::FixedStep steps = KIVO::FixedStep::constant(1.0 / 120.0);
  std::vector<int> shown;
  const int frames = static_cast<int>(std::lround(seconds * fps));
  for (int frame = 0; frame < frames; ++frame) {
    steps.beginFrame(1.0 / fps);
    while (steps.nextStep()) {
      animator.update(steps.step());
      shown.push_back(animator.frame());
    }
  }
  return shown;
}

TEST(AnimationTest, AFixedStepGivesTheSameFramesAtAnyFrameRate) {
  const SpriteSheet sheet = fourFrames();
  const std::vector<int> at60 = framesAtFrameRate(sheet, 60, 5.0);
  ASSERT_GE(at60.size(), 599u);
  // The walk goes through all four frames and back, many times.
  int changes = 0;
  for (size_t i = 1; i < at60.size(); ++i) {
    changes += at60[i] != at60[i - 1] ? 1 : 0;
  }
  EXPECT_GT(changes, 60);
  for (int fps : {30, 144, 300}) {
    const std::vector<int> other = framesAtFrameRate(sheet, fps, 5.0);
    // The frame rates end their five seconds within a step of each other.
    const size_t common = std::min(other.size(), at60.size());
    ASSERT_GE(common, 599u) << fps;
    EXPECT_EQ(std::vector<int>(other.begin(), other.begin() + static_cast<long>(common)),
              std::vector<int>(at60.begin(), at60.begin() + static_cast<long>(common)))
        << fps << " fps";
  }
}

TEST(AnimationTest, ManyAnimatedSpritesAllocateNothingPerFrame) {
  constexpr int SPRITES = 2000;
  const SpriteSheet sheet = fourFrames();
  const AnimationClip walk = clipOf({0, 1, 2, 3}, 0.1, M::LOOP);
  AnimationClip idle = clipOf({0}, 0.5, M::PING_PONG);
  idle.name = "idle";
  std::vector<Animator> animators(SPRITES, Animator(sheet));
  std::vector<CountingSprite> sprites(SPRITES);
  for (int i = 0; i < SPRITES; ++i) {
    // Warm: each animator has held the longer clip once.
    ASSERT_TRUE(animators[i].play(walk));
    ASSERT_TRUE(animators[i].play(i % 2 ? walk : idle));
    animators[i].speed(1.0 + i % 3);
    ASSERT_TRUE(animators[i].apply(sprites[i])); // the picture, once
  }
  auto frame = [&](int number) {
    for (int i = 0; i < SPRITES; ++i) {
      // Now and then a sprite changes what it plays, or plays it again.
      if ((i + number) % 50 == 0) {
        animators[i].play(number % 2 ? walk : idle);
      } else {
        animators[i].playIfNew(i % 2 ? walk : idle);
      }
      animators[i].update(1.0 / 60.0);
      animators[i].apply(sprites[i]);
    }
  };
  frame(0);
  const long before = allocationCount();
  for (int number = 1; number < 120; ++number) {
    frame(number);
  }
  EXPECT_EQ(allocationCount() - before, 0);
  int walking = 0;
  for (int i = 0; i < SPRITES; ++i) {
    EXPECT_EQ(sprites[i].loads, 1);
    walking += sprites[i].srcRect()[0] > 0.0f ? 1 : 0;
  }
  EXPECT_GT(walking, SPRITES / 4); // the frames did move
}

} // namespace
} // namespace kivotest
