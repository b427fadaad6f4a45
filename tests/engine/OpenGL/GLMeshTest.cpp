// Meshes and convex polygons through the OpenGL renderer: where their pixels
// land, in which order among sprites, shapes and text in every sort mode, and
// what is refused.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Mesh.h"
#include "Engine/Particles.h"
#include "GLTestHarness.h"
#include "support/AllocationCounter.h"

namespace kivotest {
namespace {

using KIVO::Colour;
using KIVO::Mesh;
using KIVO::Vertex;

const Colour RED_C(1.0f, 0.0f, 0.0f);
const Colour GREEN_C(0.0f, 1.0f, 0.0f);
const Colour BLUE_C(0.0f, 0.0f, 1.0f);
const Colour YELLOW_C(1.0f, 1.0f, 0.0f);
const Colour WHITE_C(1.0f, 1.0f, 1.0f);

Vertex corner(float x, float y, float u, float v, Colour colour = WHITE_C, float opacity = 1.0f) {
  Vertex vertex;
  vertex.x = x;
  vertex.y = y;
  vertex.u = u;
  vertex.v = v;
  vertex.colour = colour;
  vertex.opacity = opacity;
  return vertex;
}

// The rectangle (x, y, w, h) as two triangles showing the whole picture.
Mesh quad(float x, float y, float w, float h, const std::string& picture = {},
          Colour colour = WHITE_C) {
  Mesh mesh;
  mesh.picture = picture;
  mesh.vertices = {corner(x, y + h, 0, 1, colour),     corner(x + w, y, 1, 0, colour),
                   corner(x, y, 0, 0, colour),         corner(x, y + h, 0, 1, colour),
                   corner(x + w, y + h, 1, 1, colour), corner(x + w, y, 1, 0, colour)};
  return mesh;
}

// The same rectangle from four corners and six indices.
Mesh indexedQuad(float x, float y, float w, float h, const std::string& picture) {
  Mesh mesh;
  mesh.picture = picture;
  mesh.vertices = {corner(x, y, 0, 0), corner(x + w, y, 1, 0), corner(x + w, y + h, 1, 1),
                   corner(x, y + h, 0, 1)};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

std::vector<Point2D> hexagon(float cx, float cy, float r) {
  std::vector<Point2D> points;
  for (int i = 0; i < 6; ++i) {
    const float a = static_cast<float>(i) * 3.14159265f / 3.0f;
    points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return points;
}

class GLMeshModeTest : public GLRenderTest,
                       public testing::WithParamInterface<KIVO::SpriteSortMode> {};

// Every kind of call, interleaved with sprites, shapes and text, with depths
// falling in call order: every mode but TEXTURE then keeps the call order
// (FRONT_TO_BACK reverses it), and the overlaps show who drew last.
TEST_P(GLMeshModeTest, MeshesAndPolygonsLandInSubmissionOrderAmongSpritesShapesAndText) {
  const KIVO::SpriteSortMode mode = GetParam();
  auto sprite = spriteOf("red.png", Picture::filled(8, 8, RED));
  const std::string quadrants =
      addPicture("quadrants.png", Picture::quadrants(16, 16, RED, GREEN, BLUE, YELLOW));
  renderer->setSpriteMode(mode);
  renderer->preRender();
  float depth = 20.0f;
  auto next = [&depth] { return depth -= 1.0f; };

  sprite->xPos(0.0f);
  sprite->yPos(0.0f);
  renderer->renderSprite(*sprite, next());
  EXPECT_TRUE(renderer->renderPolygon(hexagon(18.0f, 6.0f, 6.0f), GREEN_C, 1.0f, next()));
  EXPECT_TRUE(renderer->renderMesh(quad(30.0f, 0.0f, 16.0f, 16.0f, quadrants), next()));
  // Red on the left corners, blue on the right: blended across.
  Mesh shaded = quad(50.0f, 0.0f, 20.0f, 10.0f);
  for (Vertex& v : shaded.vertices) {
    v.colour = v.u == 0.0f ? RED_C : BLUE_C;
  }
  EXPECT_TRUE(renderer->renderMesh(shaded, next()));
  EXPECT_TRUE(renderer->renderPolygonOutline(
      {{80.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 20.0f}, {80.0f, 20.0f}}, 3.0f, WHITE_C, 1.0f,
      next()));
  renderer->drawText("M", 110.0f, 14.0f, 1.0f, WHITE_C, 1.0f, next());

  // Overlaps: a sprite, a polygon over its right half, a rectangle over the
  // polygon's right half, a mesh over the rectangle's right half.
  sprite->xPos(0.0f);
  sprite->yPos(40.0f);
  renderer->renderSprite(*sprite, next());
  EXPECT_TRUE(renderer->renderPolygon(
      {{4.0f, 40.0f}, {12.0f, 40.0f}, {12.0f, 48.0f}, {4.0f, 48.0f}}, GREEN_C, 1.0f, next()));
  renderer->renderRectangle(8.0f, 40.0f, 8.0f, 8.0f, YELLOW_C, 1.0f, next());
  EXPECT_TRUE(renderer->renderMesh(quad(12.0f, 40.0f, 8.0f, 8.0f, {}, BLUE_C), next()));
  // Half-transparent green polygon over black.
  EXPECT_TRUE(renderer->renderPolygon({{30.0f, 40.0f}, {38.0f, 40.0f}, {38.0f, 48.0f}}, GREEN_C,
                                      0.5f, next()));
  renderer->postRender();

  const Frame frame = Frame::grab();
  const struct {
    int x, y;
    Rgba colour;
  } expected[] = {
      {2, 2, RED},
      {18, 6, GREEN},
      {13, 6, GREEN},
      {23, 6, GREEN},
      {18, 0, BLACK},
      {33, 3, RED},
      {43, 3, GREEN},
      {33, 13, BLUE},
      {43, 13, YELLOW},
      {47, 8, BLACK},
      {81, 10, WHITE},
      {98, 10, WHITE},
      {90, 1, WHITE},
      {90, 18, WHITE},
      {90, 10, BLACK},
      {37, 46, Rgba{0, 128, 0, 255}},
      {36, 41, Rgba{0, 128, 0, 255}},
      {31, 47, BLACK},
  };
  for (const auto& e : expected) {
    EXPECT_TRUE(near(frame.at(e.x, e.y), e.colour, 4))
        << "mode " << mode << " at " << e.x << "," << e.y << ": " << str(frame.at(e.x, e.y));
  }
  // The shaded mesh runs from red to blue.
  const Rgba left = frame.at(51, 5);
  const Rgba middle = frame.at(60, 5);
  const Rgba right = frame.at(68, 5);
  EXPECT_GT(left[0], 220) << str(left);
  EXPECT_LT(left[2], 35) << str(left);
  EXPECT_GT(right[2], 220) << str(right);
  EXPECT_LT(right[0], 35) << str(right);
  EXPECT_TRUE(middle[0] > 90 && middle[0] < 165 && middle[2] > 90 && middle[2] < 165)
      << str(middle);
  // The text was drawn in its place.
  const Frame::Box text = [&] {
    Frame cut = frame;
    for (int y = 0; y < cut.height; ++y) {
      for (int x = 0; x < cut.width; ++x) {
        if (x < 105 || y > 30) {
          uint8_t* p = &cut.rgba[(static_cast<size_t>(cut.height - 1 - y) * cut.width + x) * 4];
          p[0] = p[1] = p[2] = 0;
        }
      }
    }
    return cut.litBox(BLACK);
  }();
  EXPECT_FALSE(text.empty()) << "mode " << mode << ": no text";

  if (mode != KIVO::TEXTURE) {
    // Left to right: sprite, polygon, rectangle, mesh, each over the one before
    // (FRONT_TO_BACK: each under it). x = 6: sprite and polygon; x = 10:
    // polygon and rectangle; x = 14: rectangle and mesh.
    const bool reversed = mode == KIVO::FRONT_TO_BACK;
    const Rgba at6 = frame.at(6, 44);
    const Rgba at10 = frame.at(10, 44);
    const Rgba at14 = frame.at(14, 44);
    EXPECT_TRUE(near(at6, reversed ? RED : GREEN, 4)) << "mode " << mode << ": " << str(at6);
    EXPECT_TRUE(near(at10, reversed ? GREEN : YELLOW, 4)) << "mode " << mode << ": " << str(at10);
    EXPECT_TRUE(near(at14, reversed ? YELLOW : BLUE, 4)) << "mode " << mode << ": " << str(at14);
  } else {
    // By texture: what overlaps nothing is there whatever the order.
    EXPECT_TRUE(near(frame.at(1, 44), RED, 4)) << str(frame.at(1, 44));
    EXPECT_TRUE(near(frame.at(18, 44), BLUE, 4)) << str(frame.at(18, 44));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, GLMeshModeTest,
                         testing::Values(KIVO::IMMEDIATE, KIVO::DEFERRED, KIVO::TEXTURE,
                                         KIVO::BACK_TO_FRONT, KIVO::FRONT_TO_BACK));

class GLMeshTest : public GLRenderTest {};

// A picture's quadrants land the right way up, with indices and without.
TEST_F(GLMeshTest, APictureLandsTheRightWayUpWithIndicesAndWithout) {
  const std::string quadrants =
      addPicture("quadrants.png", Picture::quadrants(16, 16, RED, GREEN, BLUE, YELLOW));
  const struct {
    const char* name;
    Mesh mesh;
  } cases[] = {{"plain", quad(10.0f, 20.0f, 32.0f, 32.0f, quadrants)},
               {"indexed", indexedQuad(10.0f, 20.0f, 32.0f, 32.0f, quadrants)}};
  for (const auto& c : cases) {
    renderer->preRender();
    EXPECT_TRUE(renderer->renderMesh(c.mesh)) << c.name;
    renderer->postRender();
    const Frame frame = Frame::grab();
    EXPECT_TRUE(near(frame.at(14, 24), RED, 4)) << c.name << ": " << str(frame.at(14, 24));
    EXPECT_TRUE(near(frame.at(38, 24), GREEN, 4)) << c.name << ": " << str(frame.at(38, 24));
    EXPECT_TRUE(near(frame.at(14, 48), BLUE, 4)) << c.name << ": " << str(frame.at(14, 48));
    EXPECT_TRUE(near(frame.at(38, 48), YELLOW, 4)) << c.name << ": " << str(frame.at(38, 48));
    const Frame::Box box = frame.litBox(BLACK);
    EXPECT_EQ(box.left, 10) << c.name;
    EXPECT_EQ(box.top, 20) << c.name;
    EXPECT_EQ(box.right, 41) << c.name;
    EXPECT_EQ(box.bottom, 51) << c.name;
  }
}

// An outline leaves its hole; one too thick for a hole is the polygon filled.
TEST_F(GLMeshTest, AnOutlineLiesInsideItsPolygonOrFillsItWhenTooThick) {
  const std::vector<Point2D> square = {
      {10.0f, 10.0f}, {40.0f, 10.0f}, {40.0f, 40.0f}, {10.0f, 40.0f}};
  const std::vector<Point2D> triangle = {{60.0f, 40.0f}, {90.0f, 40.0f}, {75.0f, 10.0f}};
  renderer->preRender();
  EXPECT_TRUE(renderer->renderPolygonOutline(square, 4.0f, WHITE_C));
  EXPECT_TRUE(renderer->renderPolygonOutline(triangle, 20.0f, GREEN_C));
  renderer->postRender();
  const Frame frame = Frame::grab();
  const Frame::Box box = frame.litBox(BLACK);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 10);
  EXPECT_TRUE(near(frame.at(11, 25), WHITE, 4)) << str(frame.at(11, 25));
  EXPECT_TRUE(near(frame.at(13, 25), WHITE, 4)) << str(frame.at(13, 25));
  EXPECT_TRUE(near(frame.at(15, 25), BLACK, 4)) << str(frame.at(15, 25));
  EXPECT_TRUE(near(frame.at(25, 25), BLACK, 4)) << str(frame.at(25, 25));
  EXPECT_TRUE(near(frame.at(38, 38), WHITE, 4)) << str(frame.at(38, 38));
  EXPECT_TRUE(near(frame.at(9, 25), BLACK, 4)) << str(frame.at(9, 25));
  // The triangle's centre is covered.
  EXPECT_TRUE(near(frame.at(75, 30), GREEN, 4)) << str(frame.at(75, 30));
}

// Each refusal: false, one log line naming the call, nothing drawn.
TEST_F(GLMeshTest, RefusedMeshesAndPolygonsDrawNothingWithOneLineEach) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Mesh four = quad(0, 0, 8, 8);
  four.vertices.resize(4);
  Mesh odd_indices = indexedQuad(0, 0, 8, 8, {});
  odd_indices.indices.pop_back();
  Mesh past = indexedQuad(0, 0, 8, 8, {});
  past.indices[2] = 4;
  Mesh nan_x = quad(0, 0, 8, 8);
  nan_x.vertices[3].x = nan;
  Mesh inf_u = quad(0, 0, 8, 8, "");
  inf_u.vertices[1].u = inf;
  Mesh nan_opacity = quad(0, 0, 8, 8);
  nan_opacity.vertices[5].opacity = nan;
  const Mesh missing = quad(0, 0, 8, 8, "/data/missing.png");
  const struct {
    const char* name;
    std::function<bool()> call;
    const char* words;
  } cases[] = {
      {"no vertices", [&] { return renderer->renderMesh(Mesh{}); }, "renderMesh"},
      {"four vertices", [&] { return renderer->renderMesh(four); }, "whole number of triangles"},
      {"five indices", [&] { return renderer->renderMesh(odd_indices); },
       "whole number of triangles"},
      {"index past", [&] { return renderer->renderMesh(past); }, "past the vertices"},
      {"NaN position", [&] { return renderer->renderMesh(nan_x); }, "not finite"},
      {"infinite u", [&] { return renderer->renderMesh(inf_u); }, "not finite"},
      {"NaN opacity", [&] { return renderer->renderMesh(nan_opacity); }, "not finite"},
      {"missing picture", [&] { return renderer->renderMesh(missing); }, "Failed to load"},
      {"NaN depth", [&] { return renderer->renderMesh(quad(0, 0, 8, 8), nan); }, "depth"},
      {"two points",
       [&] {
         return renderer->renderPolygon({{0, 0}, {9, 9}}, RED_C);
       },
       "fewer than three"},
      {"in a line",
       [&] {
         return renderer->renderPolygon({{0, 0}, {5, 5}, {9, 9}}, RED_C);
       },
       "no area"},
      {"not convex",
       [&] {
         return renderer->renderPolygon({{0, 0}, {20, 0}, {10, 5}, {20, 20}, {0, 20}}, RED_C);
       },
       "not convex"},
      {"a star",
       [&] {
         return renderer->renderPolygon({{10, 0}, {16, 18}, {0, 7}, {20, 7}, {4, 18}}, RED_C);
       },
       "more than once"},
      {"repeated point",
       [&] {
         return renderer->renderPolygon({{0, 0}, {9, 0}, {9, 0}, {0, 9}}, RED_C);
       },
       "the same"},
      {"NaN point",
       [&] {
         return renderer->renderPolygon({{0, 0}, {9, nan}, {0, 9}}, RED_C);
       },
       "not finite"},
      {"NaN opacity polygon",
       [&] {
         return renderer->renderPolygon({{0, 0}, {9, 0}, {0, 9}}, RED_C, nan);
       },
       "not finite"},
      {"zero thickness",
       [&] {
         return renderer->renderPolygonOutline({{0, 0}, {9, 0}, {0, 9}}, 0.0f, RED_C);
       },
       "thickness"},
      {"not convex outline",
       [&] {
         return renderer->renderPolygonOutline({{0, 0}, {20, 0}, {10, 5}, {20, 20}, {0, 20}}, 2.0f,
                                               RED_C);
       },
       "renderPolygonOutline"},
  };
  for (const auto& c : cases) {
    renderer->preRender();
    testing::internal::CaptureStdout();
    const bool drawn = c.call();
    const std::string out = testing::internal::GetCapturedStdout();
    renderer->postRender();
    EXPECT_FALSE(drawn) << c.name;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.name << ": " << out;
    EXPECT_NE(out.find(c.words), std::string::npos) << c.name << ": " << out;
    EXPECT_TRUE(Frame::grab().litBox(BLACK).empty()) << c.name << ": drew something";
  }
}

// A mesh larger than one fill of the drawer is drawn whole, in pieces.
TEST_F(GLMeshTest, AMeshLargerThanTheDrawersBufferIsDrawnWhole) {
  Mesh mesh;
  // 9000 one-pixel quads in rows across the window (54 000 corners).
  for (int i = 0; i < 9000; ++i) {
    const Mesh one =
        quad(static_cast<float>(i % WIDTH), static_cast<float>(i / WIDTH), 1.0f, 1.0f, {}, GREEN_C);
    mesh.vertices.insert(mesh.vertices.end(), one.vertices.begin(), one.vertices.end());
  }
  renderer->preRender();
  EXPECT_TRUE(renderer->renderMesh(mesh));
  renderer->postRender();
  EXPECT_EQ(Frame::grab().countColour(GREEN, 4), 9000);
}

// Into a render target and out again as a sprite, the right way up.
TEST_F(GLMeshTest, AMeshDrawnIntoARenderTargetShowsTheRightWayUp) {
  const std::string quadrants =
      addPicture("quadrants.png", Picture::quadrants(16, 16, RED, GREEN, BLUE, YELLOW));
  ASSERT_TRUE(renderer->createRenderTarget("target", 32, 32));
  renderer->preRender();
  ASSERT_TRUE(renderer->beginRenderTarget("target"));
  EXPECT_TRUE(renderer->renderMesh(quad(0.0f, 0.0f, 32.0f, 32.0f, quadrants)));
  ASSERT_TRUE(renderer->endRenderTarget());
  auto shown = renderer->createUniqueSprite();
  ASSERT_TRUE(shown->loadTexture("target"));
  shown->xPos(50.0f);
  shown->yPos(50.0f);
  renderer->renderSprite(*shown);
  renderer->postRender();
  const Frame frame = Frame::grab();
  EXPECT_TRUE(near(frame.at(54, 54), RED, 4)) << str(frame.at(54, 54));
  EXPECT_TRUE(near(frame.at(78, 54), GREEN, 4)) << str(frame.at(78, 54));
  EXPECT_TRUE(near(frame.at(54, 78), BLUE, 4)) << str(frame.at(54, 78));
  EXPECT_TRUE(near(frame.at(78, 78), YELLOW, 4)) << str(frame.at(78, 78));
}

class GLMeshAllocationTest : public GLRenderTest,
                             public testing::WithParamInterface<KIVO::SpriteSortMode> {};

// Once warmed up, a frame of meshes, polygons and particles among sprites
// allocates nothing, in every mode.
TEST_P(GLMeshAllocationTest, AFrameOfMeshesPolygonsAndParticlesAllocatesNothing) {
  auto sprite = spriteOf("red.png", Picture::filled(8, 8, RED));
  const std::string picture = addPicture("dot.png", Picture::filled(4, 4, WHITE));
  KIVO::ParticleEmitter emitter(3000, 7u);
  emitter.position(80.0f, 60.0f);
  emitter.speed(5.0f, 20.0f);
  emitter.lifetime(100.0f, 100.0f);
  ASSERT_TRUE(emitter.drawAsPicture(picture));
  ASSERT_EQ(emitter.burst(3000), 3000);
  const Mesh mesh = quad(10.0f, 10.0f, 20.0f, 20.0f, picture, BLUE_C);
  const std::vector<Point2D> points = hexagon(60.0f, 60.0f, 10.0f);
  renderer->setSpriteMode(GetParam());
  auto frame = [&] {
    renderer->preRender();
    for (int i = 0; i < 300; ++i) {
      renderer->renderSprite(*sprite, static_cast<float>(i % 7));
      renderer->renderMesh(mesh, static_cast<float>(i % 5));
      renderer->renderPolygon(points, GREEN_C, 1.0f, static_cast<float>(i % 3));
      renderer->renderPolygonOutline(points, 2.0f, WHITE_C, 1.0f, 1.0f);
    }
    emitter.update(0.01);
    emitter.draw(*renderer);
    renderer->postRender();
  };
  frame();
  frame();
  const long before = allocationCount();
  frame();
  EXPECT_EQ(allocationCount() - before, 0) << "mode " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Modes, GLMeshAllocationTest,
                         testing::Values(KIVO::IMMEDIATE, KIVO::DEFERRED, KIVO::TEXTURE,
                                         KIVO::BACK_TO_FRONT, KIVO::FRONT_TO_BACK));

// Picture and square particles go through the mesh path: a few draws for
// thousands, where one sprite each would cost a draw per few hundred.
TEST_F(GLMeshTest, ThousandsOfParticlesAreAFewDraws) {
  const std::string picture = addPicture("dot.png", Picture::filled(4, 4, WHITE));
  KIVO::ParticleEmitter emitter(20000, 3u);
  emitter.position(80.0f, 60.0f);
  emitter.emitFromRectangle(150.0f, 110.0f);
  emitter.lifetime(100.0f, 100.0f);
  emitter.sizeOverLife({{0.0f, 2.0f}});
  emitter.colourOverLife({{0.0f, RED_C, 1.0f}});
  ASSERT_EQ(emitter.burst(20000), 20000);
  for (const bool pictures : {true, false}) {
    if (pictures) {
      ASSERT_TRUE(emitter.drawAsPicture(picture));
    } else {
      emitter.drawAsSquares();
    }
    renderer->preRender();
    emitter.draw(*renderer);
    renderer->flush();
    const unsigned int draws = renderer->drawCount();
    renderer->postRender();
    EXPECT_LE(draws, 5u) << (pictures ? "pictures" : "squares");
    EXPECT_GT(Frame::grab().countColour(RED, 12), 5000) << (pictures ? "pictures" : "squares");
  }
}

} // namespace
} // namespace kivotest
