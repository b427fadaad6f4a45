// The HUD's and the shop's pictures on one packed page, drawn by the OpenGL
// renderer: each screen's pictures cost one draw call, and the HUD shows the
// same pixels as when every picture had a texture of its own.
#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Colours.h"
#include "Engine/OpenGL/GLRenderer.h"
#include "UIHandler/SceneManager.h"
#include "support/TestFileSystem.h"

namespace {
constexpr int GAME_WIDTH = 1056;
constexpr int GAME_HEIGHT = 672;

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

// What the frame shows so far (the batch drawn first).
Pixels grab(KIVO::GLRenderer& renderer) {
  renderer.flush();
  Pixels p;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  p.width = viewport[2];
  p.height = viewport[3];
  p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(viewport[0], viewport[1], p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE,
               p.rgba.data());
  return p;
}

class InterfacePageTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(kivotest::mountGameData()) << "build the kivo_assets target first";
    renderer = std::make_unique<KIVO::GLRenderer>();
    ASSERT_TRUE(renderer->init(GAME_WIDTH, GAME_HEIGHT, KIVO::Renderer::WINDOWED))
        << "no OpenGL 4.1 window nor headless context (is DISPLAY set? source scripts/test-env.sh)";
    renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::BLACK));
    scenes = std::make_unique<SceneManager>();
    ASSERT_TRUE(scenes->init(nullptr, renderer.get(), GAME_WIDTH, GAME_HEIGHT));
  }
  void TearDown() override {
    scenes.reset();
    sprites.clear();
    renderer.reset();
    kivotest::unmountAll();
  }

  // The HUD of floor 3, 7 coins, 60 health and every power-up, each picture
  // from a texture of its own, as before the page.
  void drawHudAlone() {
    sprites.clear();
    const KIVO::Colour grey(KIVO::COLOURS::GREY);
    renderer->renderText("Floor 3", 10, 30, 1.5f, grey);
    renderer->renderText("$7", 10, 65, 1.5f, grey);
    const float bar_y = GAME_HEIGHT - 85;
    const float icon_y = GAME_HEIGHT - 55;
    drawAlone("data/UI/HealthBarBackground.png", 10, bar_y, 300, 25);
    drawAlone("data/UI/HealthBar.png", 10, bar_y, 90, 25);
    const char* const icons[] = {"DamageIcon", "HealthIcon", "MoveSpeedIcon", "ShotSizeIcon",
                                 "ShotSpeedIcon"};
    for (int i = 0; i < 5; ++i) {
      drawAlone(std::string("data/UI/Power Up Icons/") + icons[i] + ".png", 10.0f + 55 * i, icon_y,
                45, 45);
    }
  }

  // The HUD's two texts and `count` sprites all showing one picture.
  void drawOfOnePicture(int count) {
    sprites.clear();
    const KIVO::Colour grey(KIVO::COLOURS::GREY);
    renderer->renderText("Floor 3", 10, 30, 1.5f, grey);
    renderer->renderText("$7", 10, 65, 1.5f, grey);
    for (int i = 0; i < count; ++i) {
      drawAlone("data/UI/HealthBar.png", 10.0f + 55 * i, GAME_HEIGHT - 55, 45, 45);
    }
  }

  // A sprite of its own texture, as every picture was drawn before the page.
  void drawAlone(const std::string& picture, float x, float y, float width, float height) {
    sprites.push_back(renderer->createUniqueSprite());
    KIVO::Sprite& sprite = *sprites.back();
    ASSERT_TRUE(sprite.loadTexture(picture)) << picture;
    sprite.xPos(x);
    sprite.yPos(y);
    sprite.width(width);
    sprite.height(height);
    renderer->renderSprite(sprite);
  }

  // The second frame of `draw`, so that nothing done only once (glyphs
  // rasterised, pictures uploaded) counts: its draw calls, and its pixels
  // when asked.
  template <typename Draw> unsigned int framesDraws(Draw draw, Pixels* pixels = nullptr) {
    for (int frame = 0; frame < 2; ++frame) {
      renderer->preRender();
      draw();
      renderer->flush();
      if (frame == 1 && pixels != nullptr) {
        *pixels = grab(*renderer);
      }
      const unsigned int draws = renderer->drawCount();
      renderer->postRender();
      if (frame == 1) {
        return draws;
      }
    }
    return 0;
  }

  std::unique_ptr<KIVO::GLRenderer> renderer;
  std::unique_ptr<SceneManager> scenes;
  std::vector<std::unique_ptr<KIVO::Sprite>> sprites;
};

TEST_F(InterfacePageTest, TheHudAndShopPicturesArePackedOnOnePage) {
  const KIVO::TextureAtlas& page = scenes->interfacePictures();
  EXPECT_EQ(page.name(), "atlas/interface");
  ASSERT_EQ(page.regions().size(), 15u);
  for (const KIVO::AtlasRegion& region : page.regions()) {
    EXPECT_EQ(region.texture, page.name()) << region.picture << " did not fit";
  }
  ASSERT_NE(page.region("data/UI/HealthBar.png"), nullptr);
  EXPECT_EQ(page.region("data/UI/HealthBar.png")->width, 150);
  EXPECT_EQ(page.region("data/UI/Shop/DamagePowerup.png")->height, 195);
}

TEST_F(InterfacePageTest, TheHudDrawsItsPicturesInOneCallAndLooksAsBefore) {
  bool abilities[5] = {true, true, true, true, true};
  scenes->screenOpen(SceneManager::GAME);
  Pixels packed;
  const unsigned int packed_draws =
      framesDraws([&] { scenes->render(renderer.get(), 3, 7, 60, abilities); }, &packed);
  // The HUD costs what two texts and seven sprites of one picture cost.
  EXPECT_EQ(packed_draws, framesDraws([&] { drawOfOnePicture(7); }));

  // The same HUD from a texture per picture: a draw for each of the seven
  // (the first sprite after text is drawn on its own either way).
  Pixels alone;
  const unsigned int alone_draws = framesDraws([&] { drawHudAlone(); }, &alone);
  EXPECT_EQ(alone_draws, packed_draws + 5);

  ASSERT_EQ(packed.rgba.size(), alone.rgba.size());
  size_t differing = 0;
  size_t lit = 0;
  for (size_t i = 0; i < packed.rgba.size(); i += 4) {
    bool same = true;
    for (size_t c = 0; c < 3; ++c) {
      const int d = packed.rgba[i + c] - alone.rgba[i + c];
      same = same && d >= -1 && d <= 1;
    }
    differing += same ? 0 : 1;
    lit += alone.rgba[i] + alone.rgba[i + 1] + alone.rgba[i + 2] > 0 ? 1 : 0;
  }
  EXPECT_EQ(differing, 0u) << "of " << packed.rgba.size() / 4 << " pixels";
  EXPECT_GT(lit, 10000u) << "the HUD drew almost nothing";
}

TEST_F(InterfacePageTest, TheShopDrawsItsCardsPlatesAndButtonInOneCall) {
  scenes->screenOpen(SceneManager::SHOP);
  // The title, the coin text, then the five cards with their price plates
  // and the button back, all from the page; the cursor comes last, from a
  // picture of its own. As many draws as that many sprites of one picture.
  const unsigned int shop_draws =
      framesDraws([&] { scenes->render(renderer.get(), 3, 0, 100, nullptr); });
  const unsigned int one_picture_draws = framesDraws([&] {
    sprites.clear();
    drawAlone("data/UI/ShopTitle.png", 228, 57, 600, 150);
    renderer->renderText("$0", 10, 35, 1.5f, KIVO::Colour(KIVO::COLOURS::GREY));
    for (int i = 0; i < 11; ++i) {
      drawAlone("data/UI/ShopTitle.png", 60.0f * i, 300, 50, 50);
    }
    drawAlone("data/Projectile.png", 523, 151.5f, 10, 10);
  });
  EXPECT_EQ(shop_draws, one_picture_draws);
}
} // namespace
