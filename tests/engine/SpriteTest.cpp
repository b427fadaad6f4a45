/*
 * Checks the state and corner arithmetic that every sprite inherits, without loading a texture or
 * needing a graphics back end. Tests build a bare sprite, set it through the setter overloads and
 * read it back or ask for its corners. Corners are expected in the order v1 to v4, starting at the
 * sprite's position and going along the width first.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Sprite.h"

namespace {

// A sprite with no back end, for the geometry shared by every sprite.
class PlainSprite : public KIVO::Sprite {
public:
  bool loadTexture(const std::string&) override { return false; }
  const KIVO::Texture2D* getTexture() const override { return nullptr; }
};

// The tolerance absorbs float rounding: the cosine of a float quarter turn is not exactly zero.
void expectPoint(const Point2D& p, float x, float y) {
  EXPECT_NEAR(p.x, x, 1e-5f);
  EXPECT_NEAR(p.y, y, 1e-5f);
}

TEST(SpriteTest, StartsAtItsDefaults) {
  PlainSprite s;
  EXPECT_EQ(s.xPos(), 0.0f);
  EXPECT_EQ(s.width(), 0.0f);
  EXPECT_EQ(s.scale(), 1.0f);
  EXPECT_EQ(s.opacity(), 1.0f);
  EXPECT_EQ(s.rotationInRadians(), 0.0f);
  EXPECT_FALSE(s.isFlippedOnX());
  EXPECT_FALSE(s.isFlippedOnY());
  const KIVO::Colour tint = s.colour();
  EXPECT_EQ(tint.r, 1.0f);
  EXPECT_EQ(tint.g, 1.0f);
  EXPECT_EQ(tint.b, 1.0f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.srcRect()[i], 0.0f);
  }
}

// Negative height, zero scale, opacity above one and an angle beyond a full turn must all come
// back as given, neither clamped nor wrapped.
TEST(SpriteTest, AccessorsStoreTheirArgumentsUnchanged) {
  PlainSprite s;
  s.xPos(-3.5f);
  s.yPos(7.25f);
  s.width(12.0f);
  s.height(-4.0f);
  s.scale(0.0f);
  s.opacity(2.0f);
  s.rotationInRadians(9.0f);
  s.setFlipFlags(KIVO::Sprite::FLIP_BOTH);
  s.srcRect()[1] = 6.0f;
  float w = 0.0f;
  float h = 0.0f;
  s.dimensions(w, h);
  EXPECT_EQ(w, 12.0f);
  EXPECT_EQ(h, -4.0f);
  EXPECT_EQ(s.xPos(), -3.5f);
  EXPECT_EQ(s.yPos(), 7.25f);
  EXPECT_EQ(s.scale(), 0.0f);
  EXPECT_EQ(s.opacity(), 2.0f);
  EXPECT_EQ(s.rotationInRadians(), 9.0f);
  EXPECT_TRUE(s.isFlippedOnX());
  EXPECT_TRUE(s.isFlippedOnY());
  const PlainSprite& read_only = s;
  EXPECT_EQ(read_only.srcRect()[1], 6.0f);
  // Setting flags replaces the old ones, so FLIP_Y alone clears the X flip left by FLIP_BOTH.
  s.setFlipFlags(KIVO::Sprite::FLIP_Y);
  EXPECT_FALSE(s.isFlippedOnX());
  EXPECT_TRUE(s.isFlippedOnY());
}

TEST(SpriteTest, LocalBoundsIgnoreScaleAndRotation) {
  PlainSprite s;
  s.xPos(10.0f);
  s.yPos(20.0f);
  s.width(4.0f);
  s.height(2.0f);
  s.scale(3.0f);
  s.rotationInRadians(1.0f);
  const SpriteBounds b = s.getLocalBounds();
  expectPoint(b.v1, 10, 20);
  expectPoint(b.v2, 14, 20);
  expectPoint(b.v3, 14, 22);
  expectPoint(b.v4, 10, 22);
}

TEST(SpriteTest, GlobalBoundsAreScaledThenTurnedAboutTheCentre) {
  PlainSprite s;
  s.xPos(10.0f);
  s.yPos(20.0f);
  s.width(4.0f);
  s.height(2.0f);
  s.scale(2.0f);
  // Scaling keeps v1 fixed: the right edge is 10 + 4 * 2 = 18.
  KIVO::SpriteBounds b = s.getGlobalBounds();
  expectPoint(b.v1, 10, 20);
  expectPoint(b.v2, 18, 20);
  expectPoint(b.v3, 18, 24);
  expectPoint(b.v4, 10, 24);

  PlainSprite t;
  t.width(2.0f);
  t.height(1.0f);
  t.rotationInRadians(static_cast<float>(M_PI / 2));
  b = t.getGlobalBounds();
  // The centre is (1, 0.5), so corner (0, 0) lies at (-1, -0.5) from it; a quarter turn makes that
  // (0.5, -1), giving (1.5, -0.5).
  expectPoint(b.v1, 1.5f, -0.5f);
  expectPoint(b.v2, 1.5f, 1.5f);
  expectPoint(b.v3, 0.5f, 1.5f);
  expectPoint(b.v4, 0.5f, -0.5f);

  PlainSprite u;
  u.xPos(3.0f);
  u.width(5.0f);
  u.height(6.0f);
  const SpriteBounds local = u.getLocalBounds();
  const SpriteBounds global = u.getGlobalBounds();
  expectPoint(global.v3, local.v3.x, local.v3.y);
}

} // namespace
