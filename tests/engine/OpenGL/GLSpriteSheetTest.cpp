// A sprite showing a sheet's named region draws that region's pixels, and no
// pixel of its neighbours.
#include <string>

#include "Engine/Animation.h"
#include "Engine/SpriteSheet.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

class GLSpriteSheetTest : public GLRenderTest {
protected:
  Frame drawAt(KIVO::Sprite& sprite, float x, float y) {
    renderer->preRender();
    sprite.xPos(x);
    sprite.yPos(y);
    renderer->renderSprite(sprite);
    renderer->postRender();
    return Frame::grab();
  }
};

TEST_F(GLSpriteSheetTest, ASpriteShowingANamedRegionDrawsThatRegionsPixels) {
  // Four 16 x 16 bands of colour, named after them.
  addPicture("Sheets/bands.png", Picture::bands(16, 16, {RED, GREEN, BLUE, YELLOW}));
  ASSERT_TRUE(data->writeFile("Sheets/bands.json", R"({"frames": {
      "red": {"frame": {"x": 0, "y": 0, "w": 16, "h": 16}},
      "green": {"frame": {"x": 16, "y": 0, "w": 16, "h": 16}},
      "blue": {"frame": {"x": 32, "y": 0, "w": 16, "h": 16}},
      "yellow": {"frame": {"x": 48, "y": 0, "w": 16, "h": 16}}},
    "meta": {"image": "bands.png", "size": {"w": 64, "h": 16}}})"));
  KIVO::SpriteSheet sheet;
  ASSERT_TRUE(sheet.load("data/Sheets/bands.json"));
  auto sprite = renderer->createUniqueSprite();
  ASSERT_TRUE(sheet.show(*sprite, "blue"));

  Frame frame = drawAt(*sprite, 10.0f, 20.0f);
  EXPECT_EQ(frame.countColour(BLUE), 16 * 16);
  EXPECT_EQ(frame.countColour(GREEN), 0);
  EXPECT_EQ(frame.countColour(YELLOW), 0);
  EXPECT_EQ(frame.countColour(RED), 0);
  const Frame::Box box = frame.litBox(BLACK);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 20);
  EXPECT_EQ(box.right, 25);
  EXPECT_EQ(box.bottom, 35);

  // An animator's frame on the same sprite: the region it names.
  KIVO::Animator animator(sheet);
  ASSERT_TRUE(
      animator.play(sheet.clip("walk", {"green", "yellow"}, 0.5, KIVO::AnimationClip::LOOP)));
  animator.update(0.75);
  ASSERT_TRUE(animator.apply(*sprite));
  frame = drawAt(*sprite, 40.0f, 50.0f);
  EXPECT_EQ(frame.countColour(YELLOW), 16 * 16);
  EXPECT_EQ(frame.countColour(BLUE), 0);
  EXPECT_EQ(frame.countColour(GREEN), 0);
  EXPECT_TRUE(near(frame.at(40, 50), YELLOW)) << str(frame.at(40, 50));
  EXPECT_TRUE(near(frame.at(55, 65), YELLOW)) << str(frame.at(55, 65));
}

// A flipped sprite shows its own region mirrored: the sprite mirrors about the
// middle of its whole texture, so the region is taken from where that mirror
// brings it back.
TEST_F(GLSpriteSheetTest, AFlippedSpriteShowsItsOwnRegionMirrored) {
  // Two 16 x 16 frames side by side, each half one colour: "rg" and "by".
  addPicture("Sheets/halves.png", Picture::bands(8, 16, {RED, GREEN, BLUE, YELLOW}));
  ASSERT_TRUE(data->writeFile("Sheets/halves.json", R"({"frames": {
      "rg": {"frame": {"x": 0, "y": 0, "w": 16, "h": 16}},
      "by": {"frame": {"x": 16, "y": 0, "w": 16, "h": 16}}},
    "meta": {"image": "halves.png", "size": {"w": 32, "h": 16}}})"));
  // Two 32 x 8 frames stacked: "top" red | green over "bottom" blue | yellow.
  addPicture("Sheets/stack.png", Picture::quadrants(32, 16, RED, GREEN, BLUE, YELLOW));
  ASSERT_TRUE(data->writeFile("Sheets/stack.json", R"({"frames": {
      "top": {"frame": {"x": 0, "y": 0, "w": 32, "h": 8}},
      "bottom": {"frame": {"x": 0, "y": 8, "w": 32, "h": 8}}},
    "meta": {"image": "stack.png", "size": {"w": 32, "h": 16}}})"));
  struct Case {
    const char* sheet;
    const char* region;
    KIVO::Sprite::FlipFlags flip;
    Rgba left, right;   // the colours of the drawn region's left and right halves
    Rgba absent_a, absent_b;
  };
  const Case cases[] = {
      {"halves", "rg", KIVO::Sprite::FLIP_X, GREEN, RED, BLUE, YELLOW},
      {"halves", "by", KIVO::Sprite::FLIP_X, YELLOW, BLUE, RED, GREEN},
      {"stack", "top", KIVO::Sprite::FLIP_Y, RED, GREEN, BLUE, YELLOW},
      {"stack", "bottom", KIVO::Sprite::FLIP_BOTH, YELLOW, BLUE, RED, GREEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sheet) + " " + c.region);
    KIVO::SpriteSheet sheet;
    ASSERT_TRUE(sheet.load(std::string("data/Sheets/") + c.sheet + ".json"));
    auto sprite = renderer->createUniqueSprite();
    sprite->setFlipFlags(c.flip);
    ASSERT_TRUE(sheet.show(*sprite, c.region));
    const Frame frame = drawAt(*sprite, 10.0f, 20.0f);
    const int w = static_cast<int>(sprite->width());
    const int h = static_cast<int>(sprite->height());
    EXPECT_TRUE(near(frame.at(10 + 1, 20 + h / 2), c.left)) << str(frame.at(11, 20 + h / 2));
    EXPECT_TRUE(near(frame.at(10 + w - 2, 20 + h / 2), c.right))
        << str(frame.at(10 + w - 2, 20 + h / 2));
    EXPECT_EQ(frame.countColour(c.absent_a), 0);
    EXPECT_EQ(frame.countColour(c.absent_b), 0);
  }
}

} // namespace
} // namespace kivotest
