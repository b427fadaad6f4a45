// Particles drawn through the OpenGL renderer: where they were simulated, in
// their colour, in every sort mode, and in few draw calls.
#include <cmath>
#include <vector>

#include "Engine/Particles.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

const KIVO::Colour RED_C(1.0f, 0.0f, 0.0f);
const KIVO::Colour GREEN_C(0.0f, 1.0f, 0.0f);
const KIVO::Colour BLUE_C(0.0f, 0.0f, 1.0f);

// Three particles born at rest at three places and moved by gravity and a
// sideways push for half a second, `size` pixels, in `colour`.
void threeFalling(KIVO::ParticleEmitter& emitter, float size, const KIVO::Colour& colour, float y) {
  emitter.lifetime(10.0f, 10.0f);
  emitter.speed(20.0f, 20.0f); // to the right
  emitter.gravity(0.0f, 40.0f);
  emitter.sizeOverLife({{0.0f, size}});
  emitter.colourOverLife({{0.0f, colour, 1.0f}});
  const float xs[] = {15.0f, 65.0f, 115.0f};
  for (float x : xs) {
    emitter.position(x, y);
    emitter.burst(1);
  }
  for (int step = 0; step < 30; ++step) {
    emitter.update(1.0 / 60);
  }
}

class GLParticlesModeTest : public GLRenderTest,
                            public testing::WithParamInterface<KIVO::SpriteSortMode> {};

TEST_P(GLParticlesModeTest, ShapesAndPicturesLandWhereSimulatedInTheirColour) {
  const std::vector<unsigned char> white(8 * 8 * 4, 255);
  ASSERT_TRUE(renderer->createTexture("particle-dot", white.data(),
                                      static_cast<long long>(white.size()), 8, 8));
  KIVO::ParticleEmitter discs(10, 1);
  threeFalling(discs, 10.0f, RED_C, 10.0f);
  KIVO::ParticleEmitter squares(10, 2);
  threeFalling(squares, 10.0f, GREEN_C, 45.0f);
  squares.drawAsSquares();
  KIVO::ParticleEmitter pictures(10, 3);
  threeFalling(pictures, 12.0f, BLUE_C, 80.0f);
  ASSERT_TRUE(pictures.drawAsPicture("particle-dot"));

  renderer->setSpriteMode(GetParam());
  renderer->preRender();
  discs.draw(*renderer, 3.0f);
  squares.draw(*renderer, 2.0f);
  pictures.draw(*renderer, 1.0f);
  renderer->postRender();
  const Frame frame = Frame::grab();

  const struct {
    const KIVO::ParticleEmitter* emitter;
    Rgba colour;
  } kinds[] = {{&discs, RED}, {&squares, GREEN}, {&pictures, BLUE}};
  for (const auto& kind : kinds) {
    ASSERT_EQ(kind.emitter->count(), 3);
    for (int i = 0; i < 3; ++i) {
      const Point2D at = kind.emitter->worldPosition(kind.emitter->particle(i));
      // 10 px right and 5 px down of where it was born: it moved.
      const int x = static_cast<int>(std::floor(at.x));
      const int y = static_cast<int>(std::floor(at.y));
      EXPECT_TRUE(near(frame.at(x, y), kind.colour, 4))
          << "mode " << GetParam() << " at " << x << "," << y << ": " << str(frame.at(x, y));
      EXPECT_TRUE(near(frame.at(x + 2, y - 2), kind.colour, 4))
          << "mode " << GetParam() << " at " << x + 2 << "," << y - 2;
      // Nothing beyond its size, nor where it was born.
      EXPECT_TRUE(near(frame.at(x + 9, y), BLACK, 4))
          << "mode " << GetParam() << " at " << x + 9 << "," << y << ": "
          << str(frame.at(x + 9, y));
      EXPECT_TRUE(near(frame.at(x - 8, y - 4), BLACK, 4))
          << "mode " << GetParam() << " at " << x - 8 << "," << y - 4;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, GLParticlesModeTest,
                         testing::Values(KIVO::DEFERRED, KIVO::IMMEDIATE, KIVO::TEXTURE,
                                         KIVO::BACK_TO_FRONT, KIVO::FRONT_TO_BACK));

class GLParticlesDrawCountTest : public GLRenderTest,
                                 public testing::WithParamInterface<KIVO::SpriteSortMode> {};

// A frame of N particles costs what N sprites cost: one draw per thousand.
TEST_P(GLParticlesDrawCountTest, AFrameOfManyParticlesCostsABoundedNumberOfDraws) {
  constexpr int N = 3000;
  constexpr unsigned int MOST_DRAWS = (N + 999) / 1000;
  const std::vector<unsigned char> white(4 * 4 * 4, 255);
  ASSERT_TRUE(renderer->createTexture("particle-dot", white.data(),
                                      static_cast<long long>(white.size()), 4, 4));
  for (int look = 0; look < 3; ++look) {
    KIVO::ParticleEmitter emitter(N, 5);
    emitter.lifetime(5.0f, 5.0f);
    emitter.emitFromRectangle(140.0f, 100.0f);
    emitter.position(80.0f, 60.0f);
    emitter.sizeOverLife({{0.0f, 3.0f}});
    emitter.colourOverLife({{0.0f, RED_C, 1.0f}});
    if (look == 1) {
      emitter.drawAsSquares();
    } else if (look == 2) {
      ASSERT_TRUE(emitter.drawAsPicture("particle-dot"));
    }
    ASSERT_EQ(emitter.burst(N), N);
    renderer->setSpriteMode(GetParam());
    beginFrameWithSpriteProgram();
    emitter.draw(*renderer, 1.0f);
    renderer->flush();
    const unsigned int draws = renderer->drawCount();
    EXPECT_GE(draws, 1u) << "look " << look;
    EXPECT_LE(draws, MOST_DRAWS) << "look " << look << ", mode " << GetParam();
    renderer->postRender();
    const Frame frame = Frame::grab();
    EXPECT_GT(frame.countColour(RED, 12), 3000) << "look " << look;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, GLParticlesDrawCountTest,
                         testing::Values(KIVO::DEFERRED, KIVO::TEXTURE, KIVO::BACK_TO_FRONT,
                                         KIVO::FRONT_TO_BACK));

} // namespace
} // namespace kivotest
