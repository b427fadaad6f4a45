#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssetReader.h"

namespace kivotest {
namespace {
struct Expected {
  std::string path;
  int width;
  int height;
};

// Every picture the game loads by name, at the size the game relies on:
// sprites without an explicit size take their collision box from it.
const std::vector<Expected>& namedPictures() {
  static const std::vector<Expected> list = {
      {"data/Characters/Orrin.png", 34, 49},
      {"data/Characters/Demon.png", 92, 92},
      {"data/Characters/Ghost.png", 92, 92},
      {"data/Characters/axe-man.png", 92, 92},
      {"data/Objects/crate2.png", 64, 64},
      {"data/Objects/crate3.png", 64, 64},
      {"data/Items/coin.png", 24, 24},
      {"data/Items/heart.png", 24, 24},
      {"data/Items/staircase.png", 80, 80},
      {"data/Projectile.png", 10, 10},
      {"data/aiming_arrow.png", 150, 10},
      {"data/UI/MenuTitle.png", 600, 150},
      {"data/UI/GameOverTitle.png", 600, 150},
      {"data/UI/GameWonTitle.png", 600, 150},
      {"data/UI/ShopTitle.png", 600, 150},
      {"data/UI/MenuButtons/StartButton.png", 180, 45},
      {"data/UI/MenuButtons/ShopButton.png", 180, 45},
      {"data/UI/MenuButtons/ExitButton.png", 180, 45},
      {"data/UI/MenuButtons/MenuButton.png", 180, 45},
      {"data/UI/Shop/DamagePowerup.png", 150, 195},
      {"data/UI/Shop/HealthPowerup.png", 150, 195},
      {"data/UI/Shop/MoveSpeedPowerup.png", 150, 195},
      {"data/UI/Shop/ShotSizePowerup.png", 150, 195},
      {"data/UI/Shop/ShotSpeedPowerup.png", 150, 195},
      {"data/UI/Power Up Icons/DamageIcon.png", 45, 45},
      {"data/UI/Power Up Icons/HealthIcon.png", 45, 45},
      {"data/UI/Power Up Icons/MoveSpeedIcon.png", 45, 45},
      {"data/UI/Power Up Icons/ShotSizeIcon.png", 45, 45},
      {"data/UI/Power Up Icons/ShotSpeedIcon.png", 45, 45},
      {"data/UI/HealthBar.png", 150, 25},
      {"data/UI/HealthBarBackground.png", 150, 25},
      {"data/UI/SplashScreen.png", 1056, 672},
      {"data/UI/BlankScreen.png", 1056, 672},
      {"data/UI/Shop/PriceTooHigh.png", 102, 30},
      {"data/Objects/gate.png", 96, 32},
      {"data/Objects/gate_side.png", 32, 96},
      {"data/Objects/puff.png", 96, 96},
  };
  return list;
}

// Pictures drawn over the room: their corners must let the room show.
const std::vector<std::string>& spritesOverTheRoom() {
  static const std::vector<std::string> list = {
      "data/Characters/Orrin.png",   "data/Characters/Demon.png", "data/Characters/Ghost.png",
      "data/Characters/axe-man.png", "data/Items/coin.png",       "data/Items/heart.png",
      "data/Projectile.png",         "data/aiming_arrow.png",     "data/Objects/gate.png",
      "data/Objects/gate_side.png",  "data/Objects/puff.png"};
  return list;
}

// The menu and heads-up texts are drawn in this grey (0.502 per channel).
const Colour TEXT_GREY{128, 128, 128, 255};
constexpr double READABLE_CONTRAST = 3.0;

class GamePicturesTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(mountData()) << "build the kivo_assets target first"; }
  void TearDown() override { unmountData(); }
};

// Share of the pixels of a rectangle on which grey text stands out.
double readableShare(const Picture& picture, int x, int y, int w, int h) {
  int readable = 0;
  for (int yy = y; yy < y + h; ++yy) {
    for (int xx = x; xx < x + w; ++xx) {
      readable += contrast(picture.pixel(xx, yy), TEXT_GREY) >= READABLE_CONTRAST ? 1 : 0;
    }
  }
  return static_cast<double>(readable) / (w * h);
}
} // namespace

TEST_F(GamePicturesTest, EveryNamedPictureDecodesAtTheSizeTheGameUses) {
  for (const Expected& expected : namedPictures()) {
    const Picture picture = loadPicture(expected.path);
    ASSERT_FALSE(picture.empty()) << expected.path << " is missing or does not decode";
    EXPECT_EQ(picture.width, expected.width) << expected.path;
    EXPECT_EQ(picture.height, expected.height) << expected.path;
  }
}

TEST_F(GamePicturesTest, PathsWithALeadingSlashFindTheSameFiles) {
  EXPECT_FALSE(loadPicture("/data/Characters/Orrin.png").empty());
  EXPECT_FALSE(loadPicture("/data/aiming_arrow.png").empty());
}

TEST_F(GamePicturesTest, SpritesDrawnOverTheRoomHaveTransparentCorners) {
  for (const std::string& path : spritesOverTheRoom()) {
    const Picture picture = loadPicture(path);
    ASSERT_FALSE(picture.empty()) << path;
    const int right = picture.width - 1;
    const int bottom = picture.height - 1;
    EXPECT_EQ(picture.pixel(0, 0).a, 0) << path;
    EXPECT_EQ(picture.pixel(right, bottom).a, 0) << path;
    EXPECT_EQ(picture.pixel(0, bottom).a, 0) << path;
    // ...and something is drawn in them.
    EXPECT_GT(picture.mean(0, 0, picture.width, picture.height).a, 0) << path;
  }
}

TEST_F(GamePicturesTest, TheFlashPictureIsPlainOpaqueWhite) {
  const Picture white = loadPicture("data/white.png");
  ASSERT_FALSE(white.empty());
  for (int y = 0; y < white.height; ++y) {
    for (int x = 0; x < white.width; ++x) {
      const Colour c = white.pixel(x, y);
      ASSERT_EQ(c.r, 255);
      ASSERT_EQ(c.g, 255);
      ASSERT_EQ(c.b, 255);
      ASSERT_EQ(c.a, 255);
    }
  }
}

TEST_F(GamePicturesTest, TheCrateKeepsItsSizeWhenItBreaks) {
  const Picture whole = loadPicture("data/Objects/crate2.png");
  const Picture broken = loadPicture("data/Objects/crate3.png");
  ASSERT_FALSE(whole.empty());
  ASSERT_FALSE(broken.empty());
  EXPECT_EQ(whole.width, broken.width);
  EXPECT_EQ(whole.height, broken.height);
  EXPECT_NE(whole.rgba, broken.rgba) << "the damaged crate must look different";
}

TEST_F(GamePicturesTest, TheShotIsBrightEnoughToServeAsTheCursor) {
  const Picture shot = loadPicture("data/Projectile.png");
  ASSERT_FALSE(shot.empty());
  const Colour centre = shot.pixel(shot.width / 2, shot.height / 2);
  EXPECT_EQ(centre.a, 255);
  EXPECT_GT(luminance(centre), 0.7);
}

TEST_F(GamePicturesTest, GreyTextStaysReadableOnTheFullWindowScreens) {
  // "Game Starts In: " at (10, 660) and "Floor " at (500, 336), 1.5 x 18-pixel text.
  const Picture splash = loadPicture("data/UI/SplashScreen.png");
  ASSERT_FALSE(splash.empty());
  EXPECT_GT(readableShare(splash, 0, 630, 360, 42), 0.97);
  const Picture blank = loadPicture("data/UI/BlankScreen.png");
  ASSERT_FALSE(blank.empty());
  EXPECT_GT(readableShare(blank, 480, 310, 200, 60), 0.99);
}

TEST_F(GamePicturesTest, TheHealthBarLeavesItsFrameVisible) {
  const Picture bar = loadPicture("data/UI/HealthBar.png");
  const Picture frame = loadPicture("data/UI/HealthBarBackground.png");
  ASSERT_FALSE(bar.empty());
  ASSERT_FALSE(frame.empty());
  // The frame shows around the bar, which is drawn on top at the same size.
  EXPECT_EQ(bar.pixel(0, 0).a, 0);
  EXPECT_EQ(bar.pixel(75, 0).a, 0);
  EXPECT_EQ(frame.pixel(75, 0).a, 255);
  EXPECT_EQ(bar.pixel(75, 12).a, 255);
}
TEST_F(GamePicturesTest, TheSideGateIsTheGateAcrossTurnedAQuarter) {
  const Picture across = loadPicture("data/Objects/gate.png");
  const Picture side = loadPicture("data/Objects/gate_side.png");
  ASSERT_FALSE(across.empty());
  ASSERT_FALSE(side.empty());
  for (int y = 0; y < across.height; ++y) {
    for (int x = 0; x < across.width; ++x) {
      ASSERT_EQ(across.pixel(x, y).a, side.pixel(y, x).a) << x << ", " << y;
      ASSERT_EQ(across.pixel(x, y).r, side.pixel(y, x).r) << x << ", " << y;
    }
  }
  // Bars with gaps between them: the door gap shows through.
  int opaque = 0;
  for (int y = 0; y < across.height; ++y) {
    for (int x = 0; x < across.width; ++x) {
      opaque += across.pixel(x, y).a > 0 ? 1 : 0;
    }
  }
  const double cover = static_cast<double>(opaque) / (across.width * across.height);
  EXPECT_GT(cover, 0.4);
  EXPECT_LT(cover, 0.9);
}

TEST_F(GamePicturesTest, TheRedPriceCoversTheCardsPricePlateAndIsRed) {
  const Picture card = loadPicture("data/UI/Shop/DamagePowerup.png");
  const Picture red = loadPicture("data/UI/Shop/PriceTooHigh.png");
  ASSERT_FALSE(card.empty());
  ASSERT_FALSE(red.empty());
  // The card's own plate has its gold frame at (24, 144) to (126, 174).
  const Colour frame = card.pixel(24 + 50, 144);
  EXPECT_GT(frame.r, frame.b);
  const Colour plate = red.mean(0, 0, red.width, red.height);
  EXPECT_EQ(plate.a, 255);
  EXPECT_GT(plate.r, 2 * plate.g);
  EXPECT_GT(plate.r, 2 * plate.b);
}
} // namespace kivotest
