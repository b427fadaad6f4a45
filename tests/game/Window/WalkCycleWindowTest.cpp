// A walking actor drawn by the OpenGL renderer: facing left, the axe psycho shows
// the frame it is at, mirrored, and no other frame of its sheet.
#include <GL/glew.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Colours.h"
#include "Engine/FileIO.h"
#include "Engine/ImageDecoder.h"
#include "Engine/OpenGL/GLRenderer.h"
#include "Engine/SpriteSheet.h"
#include "SceneObjects/Enemies/AxePsycho.h"
#include "support/TestFileSystem.h"

namespace {
// The size the axe psycho is set up with. The reference texture is uploaded as 92 by 92 too, so
// changing one means changing the other.
constexpr int GAME_WIDTH = 1056;
constexpr int GAME_HEIGHT = 672;
constexpr float SIZE = 92.0f;

// Reads the whole viewport from the back buffer, 4 bytes a pixel. Call it after flush() and before
// postRender(), while the frame is still there to read. OpenGL returns the bottom row first, which
// does no harm here, as both pictures compared are read the same way.
std::vector<unsigned char> framePixels() {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  std::vector<unsigned char> rgba(static_cast<size_t>(viewport[2]) * viewport[3] * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  return rgba;
}

class WalkCycleWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(kivotest::mountGameData()) << "build the kivo_assets target first";
    renderer = std::make_unique<KIVO::GLRenderer>();
    ASSERT_TRUE(renderer->init(GAME_WIDTH, GAME_HEIGHT, KIVO::Renderer::WINDOWED))
        << "no OpenGL 4.1 window nor headless context (is DISPLAY set? source scripts/test-env.sh)";
    renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::BLACK));
  }
  // The sprite and the axe psycho were made with the renderer, so they go before it.
  void TearDown() override {
    reference.reset();
    axe.reset();
    renderer.reset();
    kivotest::unmountAll();
  }

  // Frame `frame` of the sheet, mirrored left to right, as RGBA rows.
  static std::vector<unsigned char> mirroredFrame(const KIVO::SpriteSheet& sheet, int frame) {
    KIVO::FILEIO::File file;
    EXPECT_TRUE(file.open(sheet.picture(), KIVO::FILEIO::File::READ));
    KIVO::FILEIO::IOBuffer bytes = file.read();
    KIVO::DecodedImage picture;
    EXPECT_TRUE(picture.decode(bytes.as_unsigned_char(), bytes.length, 4096));
    // The copy below steps 4 bytes a pixel. This is EXPECT because ASSERT returns without a value,
    // which a function returning a vector can't do.
    EXPECT_EQ(picture.channels(), 4);
    const KIVO::SheetRegion* region = sheet.region(frame);
    std::vector<unsigned char> out(static_cast<size_t>(region->width) * region->height * 4);
    for (int y = 0; y < region->height; ++y) {
      for (int x = 0; x < region->width; ++x) {
        // The region's offset is added to find the pixel within the whole sheet. Column x lands in
        // column width - 1 - x: in a frame 92 wide, 0 goes to 91 and 91 to 0.
        const unsigned char* from =
            picture.pixels() +
            (static_cast<size_t>(region->y + y) * picture.width() + region->x + x) * 4;
        std::copy(from, from + 4,
                  out.begin() +
                      (static_cast<long>(y) * region->width + (region->width - 1 - x)) * 4);
      }
    }
    return out;
  }

  std::unique_ptr<KIVO::GLRenderer> renderer;
  std::unique_ptr<AxePsycho> axe;
  std::unique_ptr<KIVO::Sprite> reference;
};

TEST_F(WalkCycleWindowTest, FacingLeftTheAxePsychoShowsItsOwnFrameMirrored) {
  axe = std::make_unique<AxePsycho>();
  ASSERT_TRUE(axe->setup(renderer.get(), 0, 0, SIZE, SIZE, GAME_WIDTH, GAME_HEIGHT));
  axe->inRoom(true);
  KIVO::Sprite* body = spriteOf(axe.get());
  body->xPos(500.0f);
  body->yPos(200.0f);
  KIVO::SpriteSheet sheet;
  ASSERT_TRUE(sheet.load("data/Characters/Sheets/axe-man.json"));

  // Every stride of the walk, each drawn as the game draws it and as its
  // frame mirrored beforehand and drawn unmirrored.
  std::vector<int> seen;
  for (int step = 0; step < 60; ++step) {
    // The target at x 100 is left of the body at x 500, so it walks left and must be flipped.
    // Sixty steps make one second of walking.
    axe->update(1.0 / 60, 100.0f, 200.0f);
    ASSERT_TRUE(body->isFlippedOnX());
    const int frame = axe->walkCycle().frame();
    if (std::find(seen.begin(), seen.end(), frame) != seen.end()) {
      continue;
    }
    seen.push_back(frame);
    renderer->preRender();
    axe->render(renderer.get());
    renderer->flush();
    const std::vector<unsigned char> drawn = framePixels();
    renderer->postRender();

    // One texture name per frame, so that no frame is compared with the picture of an earlier one.
    const std::string name = "test/mirrored-frame-" + std::to_string(frame);
    const std::vector<unsigned char> mirrored = mirroredFrame(sheet, frame);
    ASSERT_TRUE(renderer->createTexture(name, mirrored.data(),
                                        static_cast<long long>(mirrored.size()), 92, 92));
    reference = renderer->createUniqueSprite();
    ASSERT_TRUE(reference->loadTexture(name));
    // The axe psycho has not been updated since it was drawn, so both pictures lie at the same
    // place.
    reference->xPos(body->xPos());
    reference->yPos(body->yPos());
    renderer->preRender();
    renderer->renderSprite(*reference);
    renderer->flush();
    const std::vector<unsigned char> expected = framePixels();
    renderer->postRender();

    ASSERT_EQ(drawn.size(), expected.size());
    size_t differing = 0;
    size_t lit = 0;
    for (size_t i = 0; i < drawn.size(); i += 4) {
      bool same = true;
      for (size_t c = 0; c < 3; ++c) {
        const int d = drawn[i + c] - expected[i + c];
        // Each colour channel may differ by 2 of 255 for rounding; alpha is not compared.
        same = same && d >= -2 && d <= 2;
      }
      differing += same ? 0 : 1;
      lit += expected[i] + expected[i + 1] + expected[i + 2] > 0 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "frame " << frame;
    // Two black frames would match perfectly, so the reference must also have drawn something.
    EXPECT_GT(lit, 3000u) << "frame " << frame;
  }
  // Frames were noted in the order they came up. Walking has to reach all of 1 to 4 within the
  // second, and showing frame 0 would fail.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
}
} // namespace
