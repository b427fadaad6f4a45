// How particles look: size and colour over their lives, and what reaches the
// batch for each look, drawn into the window-less renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Particles.h"
#include "support/AllocationCounter.h"
#include "support/TestRenderer.h"

namespace kivotest {
namespace {

int linesOf(const std::string& log, const std::string& start) {
  int lines = 0;
  for (std::size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
    ++lines;
  }
  return lines;
}

TEST(ParticleLookTest, SizesAreInterpolatedBetweenKeyframes) {
  const struct {
    std::vector<KIVO::ParticleSize> keys;
    float time;
    float size;
  } cases[] = {
      {{{0.0f, 10.0f}, {0.5f, 30.0f}, {1.0f, 0.0f}}, 0.0f, 10.0f},
      {{{0.0f, 10.0f}, {0.5f, 30.0f}, {1.0f, 0.0f}}, 0.25f, 20.0f},
      {{{0.0f, 10.0f}, {0.5f, 30.0f}, {1.0f, 0.0f}}, 0.5f, 30.0f},
      {{{0.0f, 10.0f}, {0.5f, 30.0f}, {1.0f, 0.0f}}, 0.75f, 15.0f},
      {{{0.0f, 10.0f}, {0.5f, 30.0f}, {1.0f, 0.0f}}, 1.0f, 0.0f},
      {{{0.2f, 4.0f}, {0.8f, 16.0f}}, 0.1f, 4.0f},  // before the first: the first
      {{{0.2f, 4.0f}, {0.8f, 16.0f}}, 0.9f, 16.0f}, // after the last: the last
      {{{0.2f, 4.0f}, {0.8f, 16.0f}}, 0.35f, 7.0f},
      {{{0.5f, 6.0f}}, 0.0f, 6.0f}, // one keyframe: throughout
      {{{0.5f, 6.0f}}, 1.0f, 6.0f},
      // Two keys at one time jump there.
      {{{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 10.0f}, {1.0f, 10.0f}}, 0.49f, 0.0f},
      {{{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 10.0f}, {1.0f, 10.0f}}, 0.5f, 10.0f},
  };
  for (const auto& c : cases) {
    KIVO::ParticleEmitter emitter(1, 1);
    ASSERT_TRUE(emitter.sizeOverLife(c.keys));
    EXPECT_NEAR(emitter.sizeAt(c.time), c.size, 1e-5f) << "at " << c.time;
  }
  KIVO::ParticleEmitter plain(1, 1);
  EXPECT_EQ(plain.sizeAt(0.3f), 8.0f); // the default
}

TEST(ParticleLookTest, ColourAndOpacityAreInterpolatedBetweenKeyframes) {
  const KIVO::Colour yellow(1.0f, 1.0f, 0.0f);
  const KIVO::Colour red(1.0f, 0.0f, 0.0f);
  const KIVO::Colour grey(0.4f, 0.4f, 0.4f);
  KIVO::ParticleEmitter emitter(1, 1);
  ASSERT_TRUE(
      emitter.colourOverLife({{0.0f, yellow, 1.0f}, {0.5f, red, 0.8f}, {1.0f, grey, 0.0f}}));
  const struct {
    float time;
    KIVO::Colour colour;
    float opacity;
  } cases[] = {
      {0.0f, yellow, 1.0f}, {0.25f, KIVO::Colour(1.0f, 0.5f, 0.0f), 0.9f},
      {0.5f, red, 0.8f},    {0.75f, KIVO::Colour(0.7f, 0.2f, 0.2f), 0.4f},
      {1.0f, grey, 0.0f},   {-1.0f, yellow, 1.0f},
      {2.0f, grey, 0.0f},
  };
  for (const auto& c : cases) {
    const KIVO::Colour got = emitter.colourAt(c.time);
    EXPECT_NEAR(got.r, c.colour.r, 1e-5f) << c.time;
    EXPECT_NEAR(got.g, c.colour.g, 1e-5f) << c.time;
    EXPECT_NEAR(got.b, c.colour.b, 1e-5f) << c.time;
    EXPECT_NEAR(emitter.opacityAt(c.time), c.opacity, 1e-5f) << c.time;
  }
}

TEST(ParticleLookTest, KeyframesThatCannotWorkAreRefusedAndTheOldOnesKept) {
  const float nan = std::nanf("");
  const std::vector<std::vector<KIVO::ParticleSize>> bad_sizes = {
      {},
      {{0.5f, 1.0f}, {0.2f, 2.0f}}, // out of order
      {{-0.1f, 1.0f}},
      {{1.5f, 1.0f}},
      {{0.5f, -1.0f}},
      {{nan, 1.0f}},
      {{0.0f, nan}},
      std::vector<KIVO::ParticleSize>(KIVO::ParticleEmitter::MAX_KEYFRAMES + 1, {0.5f, 1.0f}),
  };
  for (const auto& keys : bad_sizes) {
    KIVO::ParticleEmitter emitter(1, 1);
    ASSERT_TRUE(emitter.sizeOverLife({{0.0f, 3.0f}, {1.0f, 5.0f}}));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(emitter.sizeOverLife(keys)) << keys.size() << " keys";
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(linesOf(log, "KIVO PARTICLES error: sizeOverLife: "), 1) << log;
    EXPECT_EQ(linesOf(log, "\n"), 1) << log;
    EXPECT_FLOAT_EQ(emitter.sizeAt(0.5f), 4.0f);
  }
  KIVO::ParticleEmitter full(1, 1);
  EXPECT_TRUE(full.sizeOverLife(
      std::vector<KIVO::ParticleSize>(KIVO::ParticleEmitter::MAX_KEYFRAMES, {0.5f, 1.0f})));

  const KIVO::Colour white(1.0f, 1.0f, 1.0f);
  const std::vector<std::vector<KIVO::ParticleColour>> bad_colours = {
      {},
      {{0.8f, white, 1.0f}, {0.3f, white, 1.0f}},
      {{0.5f, white, 1.5f}},
      {{0.5f, white, -0.5f}},
      {{0.5f, KIVO::Colour(2.0f, 0.0f, 0.0f), 1.0f}},
      {{0.5f, KIVO::Colour(nan, 0.0f, 0.0f), 1.0f}},
      {{2.0f, white, 1.0f}},
  };
  for (const auto& keys : bad_colours) {
    KIVO::ParticleEmitter emitter(1, 1);
    ASSERT_TRUE(emitter.colourOverLife({{0.0f, white, 0.5f}}));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(emitter.colourOverLife(keys)) << keys.size() << " keys";
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(linesOf(log, "KIVO PARTICLES error: colourOverLife: "), 1) << log;
    EXPECT_EQ(linesOf(log, "\n"), 1) << log;
    EXPECT_FLOAT_EQ(emitter.opacityAt(0.5f), 0.5f);
  }
}

// Three still particles at known places, halfway through their lives.
void threeAtHalfLife(KIVO::ParticleEmitter& emitter) {
  emitter.lifetime(2.0f, 2.0f);
  emitter.sizeOverLife({{0.0f, 0.0f}, {1.0f, 20.0f}}); // 10 px at half life
  emitter.colourOverLife(
      {{0.0f, KIVO::Colour(1.0f, 0.0f, 0.0f), 1.0f}, {1.0f, KIVO::Colour(0.0f, 0.0f, 1.0f), 0.0f}});
  const float places[][2] = {{20.0f, 30.0f}, {60.0f, 40.0f}, {100.0f, 80.0f}};
  for (const auto& at : places) {
    emitter.position(at[0], at[1]);
    emitter.burst(1);
  }
  emitter.update(1.0);
}

TEST(ParticleLookTest, DiscsAndSquaresReachTheBatchWhereAndAsSimulated) {
  TestRenderer renderer;
  KIVO::ParticleEmitter emitter(10, 1);
  threeAtHalfLife(emitter);
  emitter.rotation(0.0f, 0.0f);
  renderer.preRender();
  emitter.draw(renderer, 3.0f);
  ASSERT_EQ(renderer.shapes().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const DrawnShape& shape = renderer.shapes()[static_cast<std::size_t>(i)];
    const Point2D at = emitter.worldPosition(emitter.particle(i));
    EXPECT_EQ(shape.kind, DrawnShape::CIRCLE);
    EXPECT_EQ(shape.x, at.x);
    EXPECT_EQ(shape.y, at.y);
    EXPECT_FLOAT_EQ(shape.width, 5.0f); // the radius
    EXPECT_FLOAT_EQ(shape.colour.r, 0.5f);
    EXPECT_FLOAT_EQ(shape.colour.b, 0.5f);
    EXPECT_FLOAT_EQ(shape.opacity, 0.5f);
    EXPECT_EQ(shape.z_order, 3.0f);
  }
  EXPECT_EQ(renderer.shapes()[1].x, 60.0f);

  emitter.drawAsSquares();
  renderer.preRender();
  emitter.draw(renderer);
  ASSERT_EQ(renderer.shapes().size(), 3u);
  const DrawnShape& square = renderer.shapes()[0];
  EXPECT_EQ(square.kind, DrawnShape::LINE); // a band as wide as it is long
  EXPECT_FLOAT_EQ(square.x, 15.0f);
  EXPECT_FLOAT_EQ(square.x2, 25.0f);
  EXPECT_FLOAT_EQ(square.y, 30.0f);
  EXPECT_FLOAT_EQ(square.y2, 30.0f);
  EXPECT_FLOAT_EQ(square.width, 10.0f);
  EXPECT_EQ(square.z_order, 0.0f);
  EXPECT_TRUE(renderer.sprites().empty());
}

TEST(ParticleLookTest, ATurnedSquareTurnsItsBand) {
  TestRenderer renderer;
  KIVO::ParticleEmitter emitter(1, 1);
  emitter.lifetime(10.0f, 10.0f);
  emitter.sizeOverLife({{0.0f, 10.0f}});
  emitter.rotation(1.5707963f, 1.5707963f);
  emitter.drawAsSquares();
  emitter.position(50.0f, 50.0f);
  emitter.burst(1);
  renderer.preRender();
  emitter.draw(renderer);
  ASSERT_EQ(renderer.shapes().size(), 1u);
  EXPECT_NEAR(renderer.shapes()[0].x, 50.0f, 1e-4f);
  EXPECT_NEAR(renderer.shapes()[0].y, 45.0f, 1e-4f);
  EXPECT_NEAR(renderer.shapes()[0].y2, 55.0f, 1e-4f);
}

TEST(ParticleLookTest, PicturesAreDrawnWithOneSpriteCentredOnEachParticle) {
  TestRenderer renderer;
  std::vector<unsigned char> pixels(16 * 8 * 4, 255);
  ASSERT_TRUE(renderer.createTexture("particles/spark", pixels.data(),
                                     static_cast<long long>(pixels.size()), 16, 8));
  const struct {
    KIVO::Rect region;
    float height; // for a width of 10
  } cases[] = {
      {KIVO::Rect(), 5.0f}, {KIVO::Rect(0, 0, 4, 8), 20.0f}, {KIVO::Rect(8, 0, 8, 8), 10.0f}};
  for (const auto& c : cases) {
    KIVO::ParticleEmitter emitter(10, 1);
    emitter.rotation(0.25f, 0.25f);
    ASSERT_TRUE(emitter.drawAsPicture("particles/spark", c.region));
    threeAtHalfLife(emitter);
    renderer.preRender();
    emitter.draw(renderer, 2.0f);
    ASSERT_EQ(renderer.sprites().size(), 3u);
    EXPECT_TRUE(renderer.shapes().empty());
    for (int i = 0; i < 3; ++i) {
      const DrawnSprite& sprite = renderer.sprites()[static_cast<std::size_t>(i)];
      const Point2D at = emitter.worldPosition(emitter.particle(i));
      EXPECT_EQ(sprite.texture, "particles/spark");
      EXPECT_FLOAT_EQ(sprite.width, 10.0f);
      EXPECT_FLOAT_EQ(sprite.height, c.height);
      EXPECT_FLOAT_EQ(sprite.x + sprite.width / 2, at.x);
      EXPECT_FLOAT_EQ(sprite.y + sprite.height / 2, at.y);
      EXPECT_FLOAT_EQ(sprite.angle, 0.25f);
      EXPECT_FLOAT_EQ(sprite.colour.r, 0.5f);
      EXPECT_FLOAT_EQ(sprite.opacity, 0.5f);
      EXPECT_EQ(sprite.z_order, 2.0f);
    }
  }
}

TEST(ParticleLookTest, AnUnknownTextureIsReportedOnceAndDrawsNothing) {
  TestRenderer renderer;
  KIVO::ParticleEmitter emitter(10, 1);
  threeAtHalfLife(emitter);
  ASSERT_TRUE(emitter.drawAsPicture("particles/missing"));
  testing::internal::CaptureStdout();
  for (int frame = 0; frame < 5; ++frame) {
    renderer.preRender();
    emitter.draw(renderer);
    EXPECT_TRUE(renderer.sprites().empty());
  }
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(linesOf(log, "KIVO PARTICLES error: draw: "), 1) << log;
  EXPECT_NE(log.find("particles/missing"), std::string::npos) << log;

  // Made later and asked for again, it is drawn.
  std::vector<unsigned char> pixels(4 * 4 * 4, 255);
  renderer.createTexture("particles/missing", pixels.data(), static_cast<long long>(pixels.size()),
                         4, 4);
  ASSERT_TRUE(emitter.drawAsPicture("particles/missing"));
  renderer.preRender();
  emitter.draw(renderer);
  EXPECT_EQ(renderer.sprites().size(), 3u);
}

TEST(ParticleLookTest, ARegionLeavingTheTextureIsReportedOnce) {
  TestRenderer renderer;
  std::vector<unsigned char> pixels(8 * 8 * 4, 255);
  renderer.createTexture("small", pixels.data(), static_cast<long long>(pixels.size()), 8, 8);
  KIVO::ParticleEmitter emitter(10, 1);
  threeAtHalfLife(emitter);
  ASSERT_TRUE(emitter.drawAsPicture("small", KIVO::Rect(4, 0, 8, 8)));
  testing::internal::CaptureStdout();
  for (int frame = 0; frame < 3; ++frame) {
    renderer.preRender();
    emitter.draw(renderer);
    EXPECT_TRUE(renderer.sprites().empty());
  }
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(linesOf(log, "KIVO PARTICLES error: draw: "), 1) << log;
}

// Busy emitters of every look, warm after their first frame.
TEST(ParticleLookTest, StorageIsReservedForTheCapAndFramesAllocateNothing) {
  TestRenderer renderer;
  std::vector<unsigned char> pixels(8 * 8 * 4, 255);
  renderer.createTexture("dot", pixels.data(), static_cast<long long>(pixels.size()), 8, 8);
  for (int look = 0; look < 3; ++look) {
    const long before_made = allocationCount();
    KIVO::ParticleEmitter emitter(2000, 9);
    const long making = allocationCount() - before_made;
    EXPECT_LE(making, 1) << "the storage, once";
    emitter.rate(10000.0f); // more than the cap holds at these lifetimes
    emitter.lifetime(0.2f, 0.6f);
    emitter.speed(10.0f, 50.0f);
    emitter.direction(0.0f, 6.28f);
    emitter.gravity(0.0f, 50.0f);
    emitter.emitFromCircle(5.0f);
    emitter.sizeOverLife({{0.0f, 2.0f}, {1.0f, 8.0f}});
    emitter.colourOverLife(
        {{0.0f, KIVO::Colour(1, 1, 1), 1.0f}, {1.0f, KIVO::Colour(1, 0, 0), 0.0f}});
    if (look == 1) {
      emitter.drawAsSquares();
    } else if (look == 2) {
      emitter.drawAsPicture("dot");
    }
    // Filling up to the cap allocates nothing: the storage is there already.
    const long before_fill = allocationCount();
    for (int step = 0; step < 60; ++step) {
      emitter.update(1.0 / 60);
    }
    EXPECT_EQ(allocationCount() - before_fill, 0) << "look " << look;
    EXPECT_EQ(emitter.count(), 2000) << "look " << look;
    EXPECT_GT(emitter.dropped(), 0) << "look " << look;
    auto frame = [&] {
      emitter.update(1.0 / 60);
      renderer.preRender();
      emitter.draw(renderer, 1.0f);
    };
    frame(); // warm-up: the picture's sprite, the recorder's lists
    const long before = allocationCount();
    for (int i = 0; i < 30; ++i) {
      frame();
    }
    EXPECT_EQ(allocationCount() - before, 0) << "look " << look;
    EXPECT_EQ(renderer.shapes().size() + renderer.sprites().size(),
              static_cast<std::size_t>(emitter.count()));
  }
}

} // namespace
} // namespace kivotest
