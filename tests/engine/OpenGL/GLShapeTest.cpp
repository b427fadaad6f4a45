#include <GL/glew.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Engine/OpenGL/GLSpriteBatch.h"
#include "Engine/OpenGL/GLSpriteRenderer.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

using KIVO::Colour;

const Colour RED_C(1.0f, 0.0f, 0.0f);
const Colour GREEN_C(0.0f, 1.0f, 0.0f);
const Colour BLUE_C(0.0f, 0.0f, 1.0f);
const Colour YELLOW_C(1.0f, 1.0f, 0.0f);
const Colour WHITE_C(1.0f, 1.0f, 1.0f);

class GLShapeModeTest : public GLRenderTest,
                        public testing::WithParamInterface<KIVO::SpriteSortMode> {};

// Shapes of every kind interleaved with sprites, with depths that give the
// same picture in every mode but TEXTURE, where only what does not overlap is
// compared.
TEST_P(GLShapeModeTest, ShapesInterleavedWithSpritesLandWhereAsked) {
  const KIVO::SpriteSortMode mode = GetParam();
  auto sprite = spriteOf("red.png", Picture::filled(8, 8, RED));
  renderer->setSpriteMode(mode);
  renderer->preRender();

  // Depth decreases with submission: BACK_TO_FRONT keeps the call order;
  // FRONT_TO_BACK reverses it, so there the overlap is checked the other way.
  sprite->xPos(0.0f);
  sprite->yPos(0.0f);
  renderer->renderSprite(*sprite, 9.0f);
  renderer->renderRectangle(10.0f, 0.0f, 8.0f, 8.0f, GREEN_C, 1.0f, 8.0f);
  sprite->xPos(20.0f);
  renderer->renderSprite(*sprite, 7.0f);
  renderer->renderCircle(40.0f, 10.0f, 8.0f, BLUE_C, 1.0f, 6.0f);
  renderer->renderLine(60.0f, 3.0f, 90.0f, 3.0f, 4.0f, YELLOW_C, 1.0f, 5.0f);
  renderer->renderRectangleOutline(100.0f, 0.0f, 20.0f, 20.0f, 3.0f, WHITE_C, 1.0f, 4.0f);
  // Overlap: a sprite, then a green square over its right half.
  sprite->xPos(0.0f);
  sprite->yPos(30.0f);
  renderer->renderSprite(*sprite, 3.0f);
  renderer->renderRectangle(4.0f, 30.0f, 8.0f, 8.0f, GREEN_C, 1.0f, 2.0f);
  // Half-transparent blue over black.
  renderer->renderRectangle(20.0f, 30.0f, 8.0f, 8.0f, BLUE_C, 0.5f, 1.0f);
  renderer->postRender();

  const Frame frame = Frame::grab();
  const struct {
    int x, y;
    Rgba colour;
  } expected[] = {
      {1, 1, RED},     {6, 6, RED},      {12, 2, GREEN},
      {17, 7, GREEN},  {19, 4, BLACK},   {22, 2, RED},
      {40, 10, BLUE},  {34, 10, BLUE},   {33, 3, BLACK},
      {47, 17, BLACK}, {61, 2, YELLOW},  {88, 4, YELLOW},
      {75, 6, BLACK},  {101, 10, WHITE}, {118, 10, WHITE},
      {110, 1, WHITE}, {110, 18, WHITE}, {110, 10, BLACK},
      {1, 31, RED},    {11, 35, GREEN},  {24, 34, Rgba{0, 0, 128, 255}},
  };
  for (const auto& e : expected) {
    EXPECT_TRUE(near(frame.at(e.x, e.y), e.colour, 4))
        << "mode " << mode << " at " << e.x << "," << e.y << ": " << str(frame.at(e.x, e.y));
  }
  // Where the square covers the sprite, the later one (by call or depth) wins.
  if (mode != KIVO::TEXTURE) {
    const Rgba top = mode == KIVO::FRONT_TO_BACK ? RED : GREEN;
    EXPECT_TRUE(near(frame.at(6, 34), top, 4)) << "mode " << mode << ": " << str(frame.at(6, 34));
  } else {
    // Shapes sort as texture 0: drawn before (under) the sprites.
    EXPECT_TRUE(near(frame.at(6, 34), RED, 4)) << str(frame.at(6, 34));
  }
  // The disc's edge is smooth: round it lie pixels of partial coverage, and
  // the full ones cover about pi r^2.
  int partial = 0;
  int full = 0;
  for (int y = 1; y < 20; ++y) {
    for (int x = 31; x < 50; ++x) {
      const Rgba p = frame.at(x, y);
      partial += p[2] > 20 && p[2] < 235 ? 1 : 0;
      full += p[2] >= 235 ? 1 : 0;
    }
  }
  EXPECT_GE(partial, 16) << "mode " << mode;
  EXPECT_NEAR(full, 3.14159 * 8 * 8, 40) << "mode " << mode;
}

INSTANTIATE_TEST_SUITE_P(Modes, GLShapeModeTest,
                         testing::Values(KIVO::DEFERRED, KIVO::IMMEDIATE, KIVO::TEXTURE,
                                         KIVO::BACK_TO_FRONT, KIVO::FRONT_TO_BACK));

class GLShapeTest : public GLRenderTest {
protected:
  // Draws of one frame of `sprites` sprites of one texture and `shapes`
  // rectangles, interleaved, in `mode`.
  unsigned int drawsFor(KIVO::SpriteSortMode mode, int sprites, int shapes) {
    auto sprite = renderer->createUniqueSprite();
    EXPECT_TRUE(sprite->loadTexture("/data/one.png"));
    renderer->setSpriteMode(mode);
    beginFrameWithSpriteProgram();
    const int total = sprites + shapes;
    int drawn_sprites = 0;
    for (int i = 0; i < total; ++i) {
      const float depth = static_cast<float>(i % 5);
      // Spread evenly: shape, sprite, shape... whatever the proportions.
      const bool as_sprite = static_cast<long long>(i + 1) * sprites / total > drawn_sprites;
      if (as_sprite) {
        sprite->xPos(static_cast<float>(i % WIDTH));
        renderer->renderSprite(*sprite, depth);
        ++drawn_sprites;
      } else {
        renderer->renderRectangle(static_cast<float>(i % WIDTH), 40.0f, 3.0f, 3.0f, GREEN_C, 1.0f,
                                  depth);
      }
    }
    renderer->getBatch().flush();
    const unsigned int draws = renderer->drawCount();
    renderer->postRender();
    return draws;
  }
};

TEST_F(GLShapeTest, ShapesNeverBreakARunOfSprites) {
  addPicture("one.png", Picture::filled(4, 4, RED));
  for (const KIVO::SpriteSortMode mode :
       {KIVO::DEFERRED, KIVO::TEXTURE, KIVO::BACK_TO_FRONT, KIVO::FRONT_TO_BACK}) {
    // Fewer than one buffer: the sprites alone are one draw, and so are they with shapes.
    const unsigned int few_alone = drawsFor(mode, 500, 0);
    const unsigned int few_mixed = drawsFor(mode, 500, 400);
    EXPECT_EQ(few_alone, 1u) << mode;
    EXPECT_LE(few_mixed, few_alone + 1) << mode;
    // 10 000 shapes among 10 000 sprites cost what 20 000 sprites of the one
    // texture cost: the buffer's size, not the shapes, sets the count.
    const unsigned int many_alone = drawsFor(mode, 20000, 0);
    const unsigned int many_mixed = drawsFor(mode, 10000, 10000);
    EXPECT_LE(many_mixed, many_alone + 1) << mode;
    EXPECT_EQ(many_alone, 20u) << mode;
    // Only shapes: one run of the white texture per buffer.
    EXPECT_EQ(drawsFor(mode, 0, 3000), 3u) << mode;
  }
}

// A draw of sprites alone binds the built-in program without the shape
// terms; a draw holding a shape the full one; a game's own pixel shader is
// used either way. The pixels are the same whichever draws them.
TEST_F(GLShapeTest, OnlyDrawsWithShapesUseTheShapeProgram) {
  auto sprite = spriteOf("red.png", Picture::filled(8, 8, RED));
  sprite->xPos(2.0f);
  sprite->yPos(2.0f);
  auto frameOf = [&](bool with_shape, std::vector<unsigned int>& programs) {
    DrawRecorder recorder;
    renderer->preRender();
    renderer->renderSprite(*sprite);
    renderer->renderSprite(*sprite);
    if (with_shape) {
      renderer->renderRectangle(40.0f, 2.0f, 8.0f, 8.0f, BLUE_C, 1.0f, 0.0f);
    }
    renderer->renderSprite(*sprite);
    renderer->postRender();
    programs = recorder.programs;
    return Frame::grab();
  };
  std::vector<unsigned int> alone;
  const Frame sprites = frameOf(false, alone);
  std::vector<unsigned int> mixed;
  const Frame shapes = frameOf(true, mixed);
  const unsigned int built_in = renderer->getSpriteRenderer()->getRequested_shader();
  ASSERT_FALSE(alone.empty());
  for (unsigned int program : alone) {
    EXPECT_NE(program, built_in);
    EXPECT_EQ(program, alone[0]);
  }
  // The run holding the rectangle is drawn by the built-in program itself.
  ASSERT_FALSE(mixed.empty());
  EXPECT_EQ(mixed.back(), built_in);
  EXPECT_TRUE(near(sprites.at(5, 5), RED)) << str(sprites.at(5, 5));
  EXPECT_TRUE(near(shapes.at(5, 5), RED)) << str(shapes.at(5, 5));
  EXPECT_TRUE(near(shapes.at(44, 5), BLUE)) << str(shapes.at(44, 5));
  EXPECT_TRUE(near(sprites.at(44, 5), BLACK)) << str(sprites.at(44, 5));

  const int own = renderer->initPixelShader(R"(
#version 410 core
in VertexData { vec2 uvs; vec4 rgba; } fs_in;
uniform sampler2D image;
out vec4 color;
void main() { color = vec4(0.0, 1.0, 0.0, 1.0) * texture(image, fs_in.uvs).a; }
)");
  ASSERT_GE(own, 0);
  renderer->setActiveShader(renderer->findShader(own));
  std::vector<unsigned int> custom;
  const Frame green = frameOf(false, custom);
  ASSERT_FALSE(custom.empty());
  for (unsigned int program : custom) {
    EXPECT_EQ(program, static_cast<unsigned int>(own));
  }
  EXPECT_TRUE(near(green.at(5, 5), GREEN)) << str(green.at(5, 5));
}

TEST_F(GLShapeTest, TextSortedBetweenTwoShapesStaysBetweenThem) {
  // Green under the text under red, by depth: a run merged across the text
  // would draw red before the text and let the letters show.
  for (const KIVO::SpriteSortMode mode : {KIVO::BACK_TO_FRONT, KIVO::FRONT_TO_BACK}) {
    const float under = mode == KIVO::BACK_TO_FRONT ? 3.0f : 1.0f;
    const float over = mode == KIVO::BACK_TO_FRONT ? 1.0f : 3.0f;
    renderer->setSpriteMode(mode);
    beginFrameWithSpriteProgram();
    renderer->renderRectangle(0.0f, 0.0f, 80.0f, 40.0f, GREEN_C, 1.0f, under);
    renderer->renderText("MMMM", 4, 24, 1.0f, WHITE_C, 2.0f);
    renderer->renderRectangle(0.0f, 0.0f, 80.0f, 40.0f, RED_C, 1.0f, over);
    renderer->postRender();
    const Frame frame = Frame::grab();
    EXPECT_EQ(frame.countColour(RED), 80 * 40) << mode;
    // And the text does show over the green alone.
    beginFrameWithSpriteProgram();
    renderer->renderRectangle(0.0f, 0.0f, 80.0f, 40.0f, GREEN_C, 1.0f, under);
    renderer->renderText("MMMM", 4, 24, 1.0f, WHITE_C, 2.0f);
    renderer->postRender();
    EXPECT_GT(Frame::grab().countColour(WHITE, 40), 20) << mode;
  }
}

TEST_F(GLShapeTest, BadSizesDrawNothingAndAreReportedOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* call;
    std::function<void()> draw;
  };
  const std::vector<Case> cases = {
      {"renderRectangle", [&] { renderer->renderRectangle(5, 5, -4, 4, RED_C); }},
      {"renderRectangle", [&] { renderer->renderRectangle(5, 5, 4, nan, RED_C); }},
      {"renderRectangle", [&] { renderer->renderRectangle(nan, 5, 4, 4, RED_C); }},
      {"renderRectangle", [&] { renderer->renderRectangle(5, 5, inf, 4, RED_C); }},
      {"renderRectangleOutline",
       [&] { renderer->renderRectangleOutline(5, 5, 20, 20, -2, RED_C); }},
      {"renderRectangleOutline",
       [&] { renderer->renderRectangleOutline(5, 5, 20, -20, 2, RED_C); }},
      {"renderLine", [&] { renderer->renderLine(5, 5, 50, 50, -1, RED_C); }},
      {"renderLine", [&] { renderer->renderLine(5, nan, 50, 50, 2, RED_C); }},
      {"renderCircle", [&] { renderer->renderCircle(50, 50, -3, RED_C); }},
      {"renderCircle", [&] { renderer->renderCircle(50, 50, nan, RED_C); }},
      {"renderShape (opacity)", [&] { renderer->renderCircle(50, 50, 5, RED_C, nan); }},
      // Zero sizes are not errors: they draw nothing, quietly.
      {nullptr, [&] { renderer->renderRectangle(5, 5, 0, 4, RED_C); }},
      {nullptr, [&] { renderer->renderRectangleOutline(5, 5, 20, 20, 0, RED_C); }},
      {nullptr, [&] { renderer->renderLine(5, 5, 5, 5, 3, RED_C); }},
      {nullptr, [&] { renderer->renderLine(5, 5, 50, 5, 0, RED_C); }},
      {nullptr, [&] { renderer->renderCircle(50, 50, 0, RED_C); }},
  };
  bool first = true;
  for (const Case& c : cases) {
    renderer->preRender();
    testing::internal::CaptureStdout();
    c.draw();
    renderer->postRender();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Frame::grab().litBox(BLACK).empty()) << (c.call ? c.call : "zero size");
    if (c.call != nullptr && first) {
      EXPECT_EQ(out, std::string("KIVO RENDERER error: ") + c.call +
                         ": a negative or non-finite value was given; not drawn (reported once)\n");
      first = false;
    } else {
      EXPECT_EQ(out, "") << (c.call ? c.call : "zero size");
    }
  }
  // Opacity outside 0..1 is clamped, not refused.
  renderer->preRender();
  renderer->renderRectangle(0, 0, 4, 4, RED_C, 7.0f);
  renderer->renderRectangle(10, 0, 4, 4, RED_C, -1.0f);
  renderer->postRender();
  const Frame frame = Frame::grab();
  EXPECT_TRUE(near(frame.at(1, 1), RED)) << str(frame.at(1, 1));
  EXPECT_TRUE(near(frame.at(11, 1), BLACK)) << str(frame.at(11, 1));
}

TEST_F(GLShapeTest, LinesRunAtAnyAngleWithTheirWidth) {
  renderer->preRender();
  renderer->renderLine(20.0f, 100.0f, 100.0f, 20.0f, 6.0f, WHITE_C); // 45 degrees, up-right
  renderer->renderLine(10.0f, 5.0f, 10.0f, 60.0f, 2.0f, GREEN_C);    // vertical
  renderer->postRender();
  const Frame frame = Frame::grab();
  EXPECT_TRUE(near(frame.at(60, 60), WHITE, 8)) << str(frame.at(60, 60));
  EXPECT_TRUE(near(frame.at(61, 58), WHITE, 8)) << str(frame.at(61, 58));
  EXPECT_TRUE(near(frame.at(60, 70), BLACK)) << "wider than asked: " << str(frame.at(60, 70));
  EXPECT_TRUE(near(frame.at(10, 30), GREEN, 8)) << str(frame.at(10, 30));
  EXPECT_TRUE(near(frame.at(13, 30), BLACK)) << str(frame.at(13, 30));
  EXPECT_TRUE(near(frame.at(10, 63), BLACK)) << "longer than asked";
  // About width x length pixels lit: 2 x 55 for the vertical line.
  int green = 0;
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < 16; ++x) {
      green += frame.at(x, y)[1] > 128 && frame.at(x, y)[0] < 128 ? 1 : 0;
    }
  }
  EXPECT_NEAR(green, 110, 6);
}

} // namespace
} // namespace kivotest
