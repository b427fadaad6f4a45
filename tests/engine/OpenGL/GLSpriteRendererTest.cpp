/*
 * Draws sprites through a real OpenGL renderer and compares the pixels read back with the
 * position, scale, rotation, flip, tint and source rectangle they were given. Other cases go
 * beneath the frame: they write slots straight into the sprite renderer and inspect the UVs, model
 * matrix and colour held there. Those slots outlast a single call, so a case that looks at slot 0
 * empties the buffers before it writes. Sprites can wait in a batch until postRender, which is why
 * a frame is grabbed only after it. A case that changes the program or the draw path puts the old
 * setting back.
 */
#include <cmath>
#include <vector>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLSpriteRenderer.h"
#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/GLTextureCache.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

using KIVO::GLSprite;
using KIVO::Sprite;

class GLSpriteRendererTest : public GLRenderTest {
protected:
  // The sprite renderer that renderSprite itself draws through, so a program requested here also
  // applies to sprites drawn the normal way. The reference is good only as long as the fixture's
  // renderer lives.
  KIVO::GLSpriteRenderer& drawer() { return *renderer->getSpriteRenderer(); }

  // A whole frame holding just this sprite. preRender starts from the clear colour, so a loop can
  // move or recolour one sprite and draw it again without the previous picture showing through.
  Frame drawOne(const Sprite& sprite) {
    renderer->preRender();
    renderer->renderSprite(sprite);
    renderer->postRender();
    return Frame::grab();
  }
};

TEST_F(GLSpriteRendererTest, InitFailsWhenTheSpriteProgramDoesNotBuild) {
  // Markers found only in the instancing program's vertex and fragment sources.
  expectInitFailsForEachBrokenStage<KIVO::GLSpriteRenderer>("in mat4 model_matrix",
                                                            "uniform sampler2D image");
}

// The picture is 4 pixels wide and the box edges are inclusive, so a sprite starting at column 11
// ends at column 14. The half goes up (10.5 lands on 11), and -0.4 lands on 0, which keeps the
// whole sprite on screen.
TEST_F(GLSpriteRendererTest, TranslationIsRoundedToTheNearestPixel) {
  auto sprite = spriteOf("white.png", Picture::filled(4, 4, WHITE));
  const struct {
    float x;
    int first_column;
  } cases[] = {{10.0f, 10}, {10.4f, 10}, {10.5f, 11}, {10.6f, 11}, {-0.4f, 0}};
  for (const auto& c : cases) {
    sprite->xPos(c.x);
    sprite->yPos(20.4f);
    const Frame::Box box = drawOne(*sprite).litBox(BLACK);
    EXPECT_EQ(box.left, c.first_column) << "x = " << c.x;
    EXPECT_EQ(box.right, c.first_column + 3) << "x = " << c.x;
    EXPECT_EQ(box.top, 20) << "x = " << c.x;
  }
}

// 32 x 16 at scale 2 covers 64 x 32 pixels. With the corner fixed at (20, 30), the last lit column
// is 83 and the last lit row is 61.
TEST_F(GLSpriteRendererTest, ScaleGrowsTheSpriteFromItsTopLeftCorner) {
  auto sprite = spriteOf("white.png", Picture::filled(32, 16, WHITE));
  sprite->xPos(20.0f);
  sprite->yPos(30.0f);
  sprite->scale(2.0f);
  const Frame::Box box = drawOne(*sprite).litBox(BLACK);
  EXPECT_EQ(box.left, 20);
  EXPECT_EQ(box.top, 30);
  EXPECT_EQ(box.right, 20 + 64 - 1);
  EXPECT_EQ(box.bottom, 30 + 32 - 1);
}

// The sprite covers 64 x 32 pixels from (40, 50) and turns about its own centre, (72, 66), so half
// a turn leaves the covered area where it was and only swaps opposite quarters.
TEST_F(GLSpriteRendererTest, RotationByPiTurnsTheSpriteUpsideDownInPlace) {
  auto sprite = spriteOf("quads.png", Picture::quadrants(32, 16, RED, GREEN, BLUE, YELLOW));
  sprite->xPos(40.0f);
  sprite->yPos(50.0f);
  sprite->scale(2.0f);
  sprite->rotationInRadians(static_cast<float>(M_PI));
  const Frame frame = drawOne(*sprite);
  const Frame::Box box = frame.litBox(BLACK);
  // The sine of a float pi is not exactly zero, so an edge can fall on the neighbouring pixel; the
  // colour samples below lie well inside their quarters and need no such slack.
  EXPECT_NEAR(box.left, 40, 1);
  EXPECT_NEAR(box.top, 50, 1);
  EXPECT_NEAR(box.right, 40 + 63, 1);
  EXPECT_NEAR(box.bottom, 50 + 31, 1);
  // The picture's top-left (red) is now at the bottom-right, and so on.
  EXPECT_TRUE(near(frame.at(40 + 8, 50 + 4), YELLOW)) << str(frame.at(48, 54));
  EXPECT_TRUE(near(frame.at(40 + 56, 50 + 4), BLUE)) << str(frame.at(96, 54));
  EXPECT_TRUE(near(frame.at(40 + 8, 50 + 28), GREEN)) << str(frame.at(48, 78));
  EXPECT_TRUE(near(frame.at(40 + 56, 50 + 28), RED)) << str(frame.at(96, 78));
}

// The sprite covers pixels 8 to 23 both ways and its quarters meet at 16, so samples at 10 and 21
// sit two pixels in from the outer edges, one in each quarter. A flip must exchange the quarters
// without moving the sprite.
TEST_F(GLSpriteRendererTest, FlipsMirrorThePicture) {
  auto sprite = spriteOf("quads.png", Picture::quadrants(16, 16, RED, GREEN, BLUE, YELLOW));
  sprite->xPos(8.0f);
  sprite->yPos(8.0f);
  const struct {
    Sprite::FlipFlags flags;
    Rgba tl, tr, bl, br;
  } cases[] = {{Sprite::NORMAL, RED, GREEN, BLUE, YELLOW},
               {Sprite::FLIP_X, GREEN, RED, YELLOW, BLUE},
               {Sprite::FLIP_Y, BLUE, YELLOW, RED, GREEN},
               {Sprite::FLIP_BOTH, YELLOW, BLUE, GREEN, RED}};
  for (const auto& c : cases) {
    sprite->setFlipFlags(c.flags);
    const Frame frame = drawOne(*sprite);
    EXPECT_TRUE(near(frame.at(10, 10), c.tl)) << "flags " << c.flags << str(frame.at(10, 10));
    EXPECT_TRUE(near(frame.at(21, 10), c.tr)) << "flags " << c.flags << str(frame.at(21, 10));
    EXPECT_TRUE(near(frame.at(10, 21), c.bl)) << "flags " << c.flags << str(frame.at(10, 21));
    EXPECT_TRUE(near(frame.at(21, 21), c.br)) << "flags " << c.flags << str(frame.at(21, 21));
  }
}

// Both sprites load the same file, and the source rectangle is stored per instance, so two
// different bands can share a single instanced draw. Were the rectangle a setting of the whole
// draw, the sprites would need two draws or show the same band.
TEST_F(GLSpriteRendererTest, TwoSourceRectanglesOfOneTextureInOneDraw) {
  const Picture strip = Picture::bands(16, 16, {RED, GREEN, BLUE, YELLOW});
  auto first = spriteOf("strip.png", strip);
  auto second = spriteOf("strip.png", strip);
  // The strip is 64 x 16. Element 0 of the rectangle is its left edge and element 2 its width, in
  // texture pixels; the sprite's size is set to 16 x 16 as well, so a band is drawn at its own
  // size and not stretched.
  for (auto* s : {first.get(), second.get()}) {
    s->width(16.0f);
    s->height(16.0f);
    s->srcRect()[2] = 16.0f;
  }
  first->srcRect()[0] = 16.0f;  // green
  second->srcRect()[0] = 48.0f; // yellow
  second->xPos(30.0f);

  beginFrameWithSpriteProgram();
  // Created after the warm-up sprite has been drawn, so the only draws it sees are those of the
  // two sprites. They reach it at the latest in postRender, hence the count is checked after that.
  DrawRecorder recorder;
  renderer->renderSprite(*first);
  renderer->renderSprite(*second);
  renderer->postRender();
  const Frame frame = Frame::grab();
  ASSERT_EQ(recorder.draws.size(), 1u);
  EXPECT_EQ(recorder.draws[0].instances, 2);
  // Columns 1 and 14 lie close to the band's two edges, where a source rectangle that is slightly
  // off would let a neighbouring band show first.
  for (int x : {1, 8, 14}) {
    EXPECT_TRUE(near(frame.at(x, 8), GREEN)) << x << str(frame.at(x, 8));
    EXPECT_TRUE(near(frame.at(30 + x, 8), YELLOW)) << x << str(frame.at(30 + x, 8));
  }
}

// Expected values follow source * alpha + background * (1 - alpha), where alpha is the texture's
// times the sprite's opacity. Yellow at 0.25 over blue gives 0.25 * 255 = 64 in red and green and
// 0.75 * 255 = 191 in blue. In the last case alpha is 128 / 255 * 0.5, about 0.25, so red keeps
// 191 and green gets 64.
TEST_F(GLSpriteRendererTest, TintAndOpacityBlendOverWhatIsBelow) {
  auto sprite = spriteOf("white.png", Picture::filled(8, 8, WHITE));
  auto half = spriteOf("half.png", Picture::filled(8, 8, Rgba{255, 255, 255, 128}));
  const struct {
    KIVO::Colour clear;
    KIVO::Colour tint;
    float alpha;
    bool half_alpha_texture;
    Rgba expected;
  } cases[] = {
      {{0, 0, 0}, {1, 1, 1}, 1.0f, false, WHITE},
      {{0, 0, 0}, {1, 0, 0}, 1.0f, false, RED},
      {{0, 0, 0}, {1, 0, 0}, 0.5f, false, Rgba{128, 0, 0, 255}},
      {{0, 0, 1}, {1, 1, 0}, 0.25f, false, Rgba{64, 64, 191, 255}},
      {{0, 0, 0}, {1, 1, 1}, 0.0f, false, BLACK},
      {{0, 0, 0}, {0, 1, 0}, 1.0f, true, Rgba{0, 128, 0, 255}},
      {{1, 0, 0}, {0, 1, 0}, 0.5f, true, Rgba{191, 64, 0, 255}},
  };
  for (const auto& c : cases) {
    Sprite& s = c.half_alpha_texture ? *half : *sprite;
    renderer->setClearColour(c.clear);
    s.colour(c.tint);
    s.opacity(c.alpha);
    const Frame frame = drawOne(s);
    EXPECT_TRUE(near(frame.at(3, 3), c.expected, 2))
        << "alpha " << c.alpha << " got " << str(frame.at(3, 3)) << " want " << str(c.expected);
  }
}

// Both pictures must end up as grey 100 by different routes: one channel of 100 is drawn opaque,
// while grey 200 with alpha 128 over black gives 200 * 128 / 255, about 100. A two-channel texture
// sampled without expansion would put the alpha in green instead.
TEST_F(GLSpriteRendererTest, GreyPicturesAreExpandedToGreyAndAlpha) {
  Picture grey = Picture::filled(4, 4, Rgba{100, 0, 0, 0}, 1);
  Picture grey_alpha = Picture::filled(4, 4, Rgba{200, 128, 0, 0}, 2);
  auto a = spriteOf("grey.png", grey);
  auto b = spriteOf("grey-alpha.png", grey_alpha);
  EXPECT_EQ(a->getTexture()->getFormat(), KIVO::Texture2D::MONOCHROME);
  EXPECT_EQ(b->getTexture()->getFormat(), KIVO::Texture2D::MONOCHROME_ALPHA);
  b->xPos(20.0f);
  renderer->preRender();
  renderer->renderSprite(*a);
  renderer->renderSprite(*b);
  renderer->postRender();
  const Frame frame = Frame::grab();
  EXPECT_TRUE(near(frame.at(1, 1), Rgba{100, 100, 100, 255}, 2)) << str(frame.at(1, 1));
  EXPECT_TRUE(near(frame.at(21, 1), Rgba{100, 100, 100, 255}, 2)) << str(frame.at(21, 1));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The picture is 3 pixels wide on purpose: its rows take 9, 3 and 6 bytes for three, one and two
// channels. With OpenGL's default pack alignment of 4 those rows would be padded, and the second
// row would no longer match the picture's bytes.
TEST_F(GLSpriteRendererTest, PixelDataReadsBackInTheTexturesOwnLayout) {
  const struct {
    const char* name;
    Picture picture;
  } cases[] = {{"rgba.png", Picture::filled(3, 2, Rgba{1, 2, 3, 4})},
               {"rgb.png", Picture::filled(3, 2, Rgba{5, 6, 7, 0}, 3)},
               {"grey.png", Picture::filled(3, 2, Rgba{9, 0, 0, 0}, 1)},
               {"grey-alpha.png", Picture::filled(3, 2, Rgba{10, 11, 0, 0}, 2)}};
  for (const auto& c : cases) {
    auto sprite = spriteOf(c.name, c.picture);
    auto* texture = static_cast<const KIVO::GLTexture*>(sprite->getTexture());
    auto pixels = drawer().getPixelData(const_cast<KIVO::GLTexture*>(texture));
    ASSERT_NE(pixels, nullptr);
    for (size_t i = 0; i < c.picture.bytes.size(); ++i) {
      ASSERT_EQ(pixels[i], c.picture.bytes[i]) << c.name << " byte " << i;
    }
  }
  EXPECT_EQ(drawer().getPixelData(nullptr), nullptr);
}

// Twelve floats are six vertices of two triangles, as u, v pairs. Source x 16 and width 16 in a 64
// wide texture give u from 0.25 to 0.5. A flip mirrors about the middle of the whole texture and
// not of the rectangle, so FLIP_X turns u into 1 - u, which is 0.75 to 0.5.
TEST_F(GLSpriteRendererTest, UvsFollowTheSourceRectangleAndFlips) {
  const struct {
    int tex_w, tex_h;
    float src[4];
    Sprite::FlipFlags flags;
    float uvs[12];
  } cases[] = {
      {8, 8, {0, 0, 8, 8}, Sprite::NORMAL, {0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0}},
      {8, 8, {0, 0, 8, 8}, Sprite::FLIP_X, {1, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}},
      {8, 8, {0, 0, 8, 8}, Sprite::FLIP_Y, {0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1}},
      {64,
       16,
       {16, 0, 16, 16},
       Sprite::NORMAL,
       {0.25f, 1, 0.5f, 0, 0.25f, 0, 0.25f, 1, 0.5f, 1, 0.5f, 0}},
      {64,
       16,
       {16, 0, 16, 16},
       Sprite::FLIP_X,
       {0.75f, 1, 0.5f, 0, 0.75f, 0, 0.75f, 1, 0.5f, 1, 0.5f, 0}},
      {64,
       16,
       {0, 4, 64, 8},
       Sprite::NORMAL,
       {0, 0.75f, 1, 0.25f, 0, 0.25f, 0, 0.75f, 1, 0.75f, 1, 0.25f}},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A new name per case, since the cases differ in texture size and a texture cached under a
    // reused path could bring back the earlier size and so other UVs.
    const std::string name = "uv" + std::to_string(n++) + ".png";
    auto sprite = spriteOf(name, Picture::filled(c.tex_w, c.tex_h, WHITE));
    auto& gl_sprite = static_cast<GLSprite&>(*sprite);
    std::copy(std::begin(c.src), std::end(c.src), sprite->srcRect());
    sprite->setFlipFlags(c.flags);
    drawer().emptyBuffers();
    const KIVO::RenderBatch batch = drawer().createRenderBatch(gl_sprite);
    EXPECT_EQ(batch.start_idx, 0);
    EXPECT_EQ(batch.count, 1);
    EXPECT_EQ(batch.render_type, KIVO::RenderBatch::SPRITE);
    // The future batch carries its own copy of the UVs in vertex_data, which must agree with what
    // the direct route stored in the slot.
    const KIVO::FutureRenderBatch future = drawer().createFutureRenderBatch(gl_sprite);
    ASSERT_EQ(future.vertex_data_count, 12);
    for (int i = 0; i < 12; ++i) {
      EXPECT_FLOAT_EQ(drawer().slotUVs(0)[i], c.uvs[i]) << name << " uv " << i;
      EXPECT_FLOAT_EQ(future.vertex_data[i], c.uvs[i]) << name << " future uv " << i;
    }
  }
  drawer().emptyBuffers();
}

// The model matrix as the product of its five steps.
glm::mat4 referenceMatrix(const Sprite& s) {
  // Steps apply to a vertex in the reverse order of the calls: the unit square is scaled to w x h,
  // its centre moved to the origin, turned, moved back and then placed. An 8 x 8 sprite at scale
  // 1.5 has w = 12 and so turns about (6, 6) from its corner.
  const float w = s.width() * s.scale();
  const float h = s.height() * s.scale();
  glm::mat4 m(1.0f);
  m = glm::translate(m, glm::vec3(s.xPos(), s.yPos(), 0.0f));
  m = glm::translate(m, glm::vec3(0.5f * w, 0.5f * h, 0.0f));
  m = glm::rotate(m, s.rotationInRadians(), glm::vec3(0.0f, 0.0f, 1.0f));
  m = glm::translate(m, glm::vec3(-0.5f * w, -0.5f * h, 0.0f));
  return glm::scale(m, glm::vec3(w, h, 1.0f));
}

TEST_F(GLSpriteRendererTest, ModelMatrixEqualsTheFiveStepProduct) {
  auto sprite = spriteOf("white.png", Picture::filled(8, 8, WHITE));
  auto& gl_sprite = static_cast<GLSprite&>(*sprite);
  const float cases[][5] = {// x, y, w, h, angle (scale 1.5)
                            {0, 0, 8, 8, 0},
                            {10.5f, -3, 32, 16, 0.3f},
                            {100, 50, 7, 3, -2.0f},
                            {5, 5, 1, 1, 3.14159265f}};
  for (const auto& c : cases) {
    sprite->xPos(c[0]);
    sprite->yPos(c[1]);
    sprite->width(c[2]);
    sprite->height(c[3]);
    sprite->rotationInRadians(c[4]);
    sprite->scale(1.5f);
    sprite->colour(KIVO::Colour(0.1f, 0.2f, 0.3f));
    sprite->opacity(0.4f);
    drawer().emptyBuffers();
    drawer().createRenderBatch(gl_sprite);
    const glm::mat4 want = referenceMatrix(*sprite);
    for (int col = 0; col < 4; ++col) {
      for (int row = 0; row < 4; ++row) {
        // glm stores matrices by column, so the first index is the column and the translation sits
        // in column 3.
        EXPECT_NEAR(drawer().modelMatrix(0)[col][row], want[col][row], 1e-4f)
            << "angle " << c[4] << " [" << col << "][" << row << "]";
      }
    }
    // Tint and opacity share one vector, with the opacity in its last component. They are stored
    // unchanged, so an exact comparison holds.
    EXPECT_EQ(drawer().colour(0), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
  }
  drawer().emptyBuffers();
}

// isBufferFull(n) asks whether n more sprites would not fit. With one slot left, 1 fits and 2 does
// not. Once the last slot is taken even 0 counts as full, so that answer also tells whether the
// buffer has reached its limit.
TEST_F(GLSpriteRendererTest, BufferFullnessAtTheLastSlot) {
  auto sprite = spriteOf("white.png", Picture::filled(1, 1, WHITE));
  auto& gl_sprite = static_cast<GLSprite&>(*sprite);
  drawer().emptyBuffers();
  for (int i = 0; i < KIVO::GLSpriteRenderer::MAX_BATCH_COUNT - 1; ++i) {
    drawer().createRenderBatch(gl_sprite);
  }
  EXPECT_FALSE(drawer().isBufferFull(1));
  EXPECT_FALSE(drawer().isBufferFull(0));
  EXPECT_TRUE(drawer().isBufferFull(2));
  drawer().createRenderBatch(gl_sprite);
  EXPECT_TRUE(drawer().isBufferFull(1));
  EXPECT_TRUE(drawer().isBufferFull(0));
  // A full buffer is never written past.
  const KIVO::RenderBatch refused = drawer().createRenderBatch(gl_sprite);
  // A refused sprite is reported by a batch with a count of 0, and the number of slots in use
  // stays at the maximum.
  EXPECT_EQ(refused.count, 0);
  EXPECT_EQ(drawer().slotsInUse(), KIVO::GLSpriteRenderer::MAX_BATCH_COUNT);
  drawer().emptyBuffers();
  EXPECT_EQ(drawer().slotsInUse(), 0);
}

TEST_F(GLSpriteRendererTest, FlushWithAnUnknownProgramDrawsNothing) {
  auto sprite = spriteOf("white.png", Picture::filled(4, 4, WHITE));
  const unsigned int own = drawer().getRequested_shader();
  renderer->preRender();
  drawer().setRequestedShader(own + 999);
  renderer->renderSprite(*sprite);
  renderer->postRender();
  EXPECT_TRUE(Frame::grab().litBox(BLACK).empty());
  drawer().setRequestedShader(own);
}

// Slots go straight into the mapped instance buffers until the fill is drawn
// from or inspected; the ones after that go through memory. However a fill
// is written and drawn (in parts, out of order, across both), every slot is
// drawn where it was written, whether a draw starts at its slot through the
// context's base instance or with the attributes pointed there. Each case
// draws on its own row, so that what an earlier case left in the buffers
// cannot pass for it.
TEST_F(GLSpriteRendererTest, AFillDrawnInPartsDrawsEverySlot) {
  auto sprite = spriteOf("white.png", Picture::filled(8, 8, WHITE));
  auto& gl_sprite = static_cast<GLSprite&>(*sprite);
  const Rgba colours[3] = {RED, GREEN, BLUE};
  // The digits name slots: DRAW_12 draws slots 1 and 2, a range starting at 1 with a count of 2.
  // Each list starts with WRITE, because that step also supplies the texture id the later draws
  // use.
  enum Step { WRITE, DRAW_ALL, DRAW_0, DRAW_1, DRAW_2, DRAW_12, DRAW_01, INSPECT_0 };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"whole", {WRITE, WRITE, WRITE, DRAW_ALL}},
      {"slot by slot", {WRITE, WRITE, WRITE, DRAW_0, DRAW_1, DRAW_2}},
      {"out of order", {WRITE, WRITE, WRITE, DRAW_2, DRAW_01}},
      {"written after a draw", {WRITE, DRAW_0, WRITE, WRITE, DRAW_12}},
      {"inspected midway", {WRITE, INSPECT_0, WRITE, WRITE, DRAW_ALL}},
      {"inspected, drawn twice", {WRITE, WRITE, INSPECT_0, WRITE, DRAW_01, DRAW_12}},
  };
  const bool had_base_instance = drawer().usesBaseInstance();
  for (bool base_instance : {true, false}) {
    drawer().useBaseInstance(base_instance);
    // Asking for base instance does not guarantee it: usesBaseInstance can still answer false, and
    // then the case runs without it and the failure label says so by leaving the words out.
    const std::string way = base_instance && drawer().usesBaseInstance() ? ", base instance" : "";
    int row = 0;
    for (const auto& c : cases) {
      // Rows are 12 pixels apart and sprites 8 high, so the cases occupy y = 10, 22, 34 and so on
      // without touching.
      const float y = 10.0f + 12.0f * static_cast<float>(row++);
      renderer->preRender();
      drawer().emptyBuffers();
      int written = 0;
      KIVO::RenderBatch range{0, 0, 0, glm::vec3(1.0f), KIVO::RenderBatch::SPRITE};
      auto draw = [&](int first, int count) {
        range.start_idx = first;
        range.count = count;
        drawer().flush(range);
      };
      for (Step step : c.steps) {
        switch (step) {
        case WRITE: {
          const Rgba colour = colours[written];
          sprite->xPos(20.0f * static_cast<float>(written));
          sprite->yPos(y);
          sprite->colour(KIVO::Colour(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f));
          // Only the texture id is taken from the returned batch. The range to draw comes from the
          // step, which is what allows parts and a different order.
          range.texture_id = drawer().createRenderBatch(gl_sprite).texture_id;
          ++written;
          break;
        }
        case DRAW_ALL:
          draw(0, 3);
          break;
        case DRAW_0:
          draw(0, 1);
          break;
        case DRAW_1:
          draw(1, 1);
          break;
        case DRAW_2:
          draw(2, 1);
          break;
        case DRAW_12:
          draw(1, 2);
          break;
        case DRAW_01:
          draw(0, 2);
          break;
        case INSPECT_0:
          EXPECT_FLOAT_EQ(drawer().modelMatrix(0)[3][1], y) << c.name << way;
          break;
        }
      }
      renderer->postRender();
      const Frame frame = Frame::grab();
      // Four pixels in from the corner is the middle of an 8 x 8 sprite: slot 2 covers columns 40
      // to 47 and is sampled at 44.
      const int pixel_row = static_cast<int>(y) + 4;
      for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(near(frame.at(20 * i + 4, pixel_row), colours[i]))
            << c.name << way << ", slot " << i << str(frame.at(20 * i + 4, pixel_row));
      }
    }
  }
  drawer().useBaseInstance(had_base_instance);
}

} // namespace
} // namespace kivotest
