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

} // namespace
} // namespace kivotest
