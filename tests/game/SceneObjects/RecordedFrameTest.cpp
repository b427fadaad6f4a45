#include <gtest/gtest.h>

#include <vector>

#include "Components/ShootingComponent.h"
#include "Engine/Texture.h"
#include "SceneObjects/Enemies/Demon.h"
#include "SceneObjects/Item.h"
#include "SceneObjects/Player.h"
#include "game/SceneObjects/ActorTestKit.h"
#include "support/GameDataTest.h"
#include "support/TempDataFolder.h"

using kivotest::place;

namespace {
class RecordedFrameTest : public kivotest::GameDataTest {};

TEST_F(RecordedFrameTest, AFrameRecordsEveryDrawInOrderWithItsPictureAndPlace) {
  Player player;
  ASSERT_TRUE(player.init(&renderer, kivotest::PLAYER_IMAGE, 200.0f, 150.0f));
  Demon demon;
  demon.setup(&renderer, 600.0f, 400.0f);
  spriteOf(demon)->setFlipFlags(KIVO::Sprite::FLIP_X);
  Item heart;
  ASSERT_TRUE(heart.setUpItem(&renderer, "data/Items/heart.png", Item::HEART, 30.0f, 40.0f));
  player.weaponComponent()->Fire(&renderer, 217.0f, 174.5f, 0.0f, -1.0f);
  player.update(nullptr, 0.0, {});

  renderer.preRender();
  demon.render(&renderer);
  heart.renderItem(&renderer);
  player.weaponComponent()->render(&renderer);
  renderer.renderSprite(*spriteOf(player));
  renderer.renderText("COINS: 0", 900, 20, KIVO::Colour(KIVO::COLOURS::GREY));
  renderer.postRender();

  const auto& drawn = renderer.sprites();
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(drawn[0].texture, "data/Characters/Demon.png");
  EXPECT_TRUE(drawn[0].flipped_x);
  EXPECT_EQ(drawn[0].x, 600.0f);
  EXPECT_EQ(drawn[1].texture, "data/Items/heart.png");
  EXPECT_EQ(drawn[1].y, 40.0f);
  EXPECT_EQ(drawn[2].texture, "/data/Projectile.png");
  EXPECT_EQ(drawn[3].texture, "/data/aiming_arrow.png");
  EXPECT_EQ(drawn[3].x, 155.0f);
  EXPECT_EQ(drawn[3].y, 180.0f);
  EXPECT_FLOAT_EQ(drawn[3].angle, -1.5707964f);
  EXPECT_EQ(drawn[4].texture, kivotest::PLAYER_IMAGE);
  EXPECT_EQ(drawn[4].width, spriteOf(player)->width());

  const kivotest::DrawnText* coins = renderer.findText("COINS: 0");
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->x, 900);
  EXPECT_EQ(coins->colour.r, KIVO::COLOURS::GREY[0]);

  // The next frame starts empty.
  renderer.preRender();
  EXPECT_TRUE(renderer.sprites().empty());
  EXPECT_TRUE(renderer.texts().empty());
  EXPECT_EQ(renderer.frameCount(), 2);
}

TEST(RecordedPictures, SpritesTakeTheSizeOfTheirOwnPictures) {
  kivotest::TempDataFolder data;
  ASSERT_TRUE(data.writePng("Items/coin.png", 13, 7));
  ASSERT_TRUE(data.mount());
  kivotest::TestRenderer renderer;
  Item coin;
  ASSERT_TRUE(coin.setUpItem(&renderer, "data/Items/coin.png", Item::COIN, 5.0f, 6.0f));
  EXPECT_EQ(spriteOf(coin)->width(), 13.0f);
  EXPECT_EQ(spriteOf(coin)->height(), 7.0f);
  EXPECT_EQ(spriteOf(coin)->srcRect()[2], 13.0f);
  EXPECT_EQ(kivotest::boxOf(coin), (std::array<float, 4>{5.0f, 6.0f, 13.0f, 7.0f}));
  ASSERT_NE(spriteOf(coin)->getTexture(), nullptr);
  EXPECT_EQ(spriteOf(coin)->getTexture()->getWidth(), 13u);
  EXPECT_EQ(renderer.loadedPaths(), (std::vector<std::string>{"data/Items/coin.png"}));
  kivotest::unmountAll();
}

TEST(RecordedShapes, ShapesAreRecordedInCallOrderWithTheOverloadDefaults) {
  kivotest::TestRenderer renderer;
  const KIVO::Colour red(KIVO::COLOURS::RED);
  renderer.preRender();
  renderer.renderRectangle(1.0f, 2.0f, 30.0f, 40.0f, red);
  renderer.renderRectangleOutline(5.0f, 6.0f, 7.0f, 8.0f, 2.0f, red, 0.5f);
  renderer.renderLine(0.0f, 1.0f, 10.0f, 11.0f, 3.0f, red, 0.25f, 4.0f);
  renderer.renderCircle(50.0f, 60.0f, 9.0f, red);
  const auto& shapes = renderer.shapes();
  ASSERT_EQ(shapes.size(), 4u);
  EXPECT_EQ(shapes[0].kind, kivotest::DrawnShape::RECTANGLE);
  EXPECT_EQ(shapes[0].height, 40.0f);
  EXPECT_EQ(shapes[0].opacity, 1.0f);
  EXPECT_EQ(shapes[0].z_order, 0.0f);
  EXPECT_EQ(shapes[1].kind, kivotest::DrawnShape::RECTANGLE_OUTLINE);
  EXPECT_EQ(shapes[1].thickness, 2.0f);
  EXPECT_EQ(shapes[1].opacity, 0.5f);
  EXPECT_EQ(shapes[2].kind, kivotest::DrawnShape::LINE);
  EXPECT_EQ(shapes[2].x2, 10.0f);
  EXPECT_EQ(shapes[2].y2, 11.0f);
  EXPECT_EQ(shapes[2].z_order, 4.0f);
  EXPECT_EQ(shapes[3].kind, kivotest::DrawnShape::CIRCLE);
  EXPECT_EQ(shapes[3].width, 9.0f);
  renderer.preRender();
  EXPECT_TRUE(renderer.shapes().empty());
}

TEST(RecordedPictures, TexturesFromPixelsLoadByNameAndRefuseWhatTheEngineRefuses) {
  kivotest::TestRenderer renderer;
  const std::vector<unsigned char> pixels(6 * 3 * 4, 200);
  EXPECT_TRUE(renderer.createTexture("generated/bricks", pixels.data(), 6, 3));
  auto sprite = renderer.createUniqueSprite();
  ASSERT_TRUE(sprite->loadTexture("/generated//bricks"));
  EXPECT_EQ(sprite->width(), 6.0f);
  EXPECT_EQ(sprite->height(), 3.0f);
  EXPECT_TRUE(renderer.updateTexture("generated/bricks", 4, 1, 2, 2, pixels.data()));
  EXPECT_FALSE(renderer.updateTexture("generated/bricks", 5, 1, 2, 2, pixels.data()));
  EXPECT_FALSE(renderer.updateTexture("unknown", 0, 0, 1, 1, pixels.data()));
  EXPECT_EQ(renderer.textureUpdates(), 1);
  EXPECT_FALSE(renderer.createTexture("short", pixels.data(), 71, 6, 3));
  EXPECT_FALSE(renderer.createTexture("none", nullptr, 1, 1));
  EXPECT_FALSE(renderer.createTexture("flat", pixels.data(), 0, 3));
  EXPECT_FALSE(renderer.createTexture("", pixels.data(), 1, 1));
}
} // namespace
