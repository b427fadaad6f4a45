#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "support/ParamName.h"

#include "Components/ShootingComponent.h"
#include "Components/SpriteComponent.h"
#include "Engine/FileIO.h"
#include "Engine/Keys.h"
#include "SceneObjects/Item.h"
#include "SceneObjects/Projectile.h"
#include "support/TempDataFolder.h"
#include "support/TestFileSystem.h"

#include "TestGame.h"

namespace {

using KIVO::KEYS::KEY_DOWN;
using KIVO::KEYS::KEY_ESCAPE;
using KIVO::KEYS::KEY_H;
using KIVO::KEYS::KEY_LEFT;
using KIVO::KEYS::KEY_RIGHT;
using KIVO::KEYS::KEY_SPACE;
using KIVO::KEYS::KEY_UP;

// Centres of the buttons, in game coordinates.
constexpr double BUTTON_X = 528;
constexpr double MENU_START_Y = 284;
constexpr double MENU_SHOP_Y = 359;
constexpr double SHOP_CARD_Y = 358;
constexpr double SHOP_CARD_X[5] = {138, 333, 528, 723, 918};

KIVO::Sprite& body(TestGame& game) {
  return *game.getPlayer().spriteComponent()->getSprite();
}

class GameFlowTest : public ::testing::Test {
protected:
  void SetUp() override {
    game = std::make_unique<TestGame>();
    testing::internal::CaptureStdout();
    const bool ready = game->init();
    std::cout.flush();
    setup_log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ready) << setup_log;
    std::srand(7);
  }

  // From the main menu: start, then wait out the countdown.
  void startRun() {
    game->input->clickAt(BUTTON_X, MENU_START_Y);
    game->play(8.05);
    ASSERT_EQ(game->sceneManager().screenOpen(), SceneManager::GAME);
  }

  // Puts a staircase under the player and plays the frame that takes it.
  void takeStaircase() {
    game->frame(); // crates push the player out of themselves first
    KIVO::Sprite& player = body(*game);
    game->getMap().getCurrentRoom()->addItemToRoom(game->screen, "data/Items/staircase.png",
                                                   Item::STAIRCASE, player.xPos(), player.yPos());
    game->frame();
  }

  std::unique_ptr<TestGame> game;
  std::string setup_log;
};

TEST_F(GameFlowTest, SetUpLogsAndOpensOnTheMainMenu) {
  EXPECT_NE(setup_log.find("SETUP COMPLETE\n"), std::string::npos);
  EXPECT_EQ(game->sceneManager().screenOpen(), SceneManager::MAIN_MENU);
  EXPECT_EQ(game->input->cursor_mode, KIVO::MOUSE::HIDDEN);
  EXPECT_FALSE(game->input->use_threads);
  const KIVO::Colour clear = game->screen->clearColour();
  EXPECT_EQ(clear.r + clear.g + clear.b, 0.0f);
  // Key callback plus the two mouse callbacks.
  EXPECT_EQ(game->input->callbackCount(), 3u);

  game->frame();
  EXPECT_EQ(game->screen->countSprites("data/UI/MenuTitle.png"), 1u);
  EXPECT_EQ(game->screen->countSprites("data/Rooms/NESW.png"), 0u);         // no floor yet
  EXPECT_EQ(game->screen->sprites().back().texture, "data/Projectile.png"); // cursor on top
}

TEST_F(GameFlowTest, StartShowsTheCountdownThenFloorThreeWithTheHud) {
  game->input->clickAt(BUTTON_X, MENU_START_Y);
  game->frame(0.0);
  ASSERT_NE(game->screen->findText("Game Starts In: 9"), nullptr);
  game->play(7.9);
  EXPECT_EQ(game->sceneManager().screenOpen(), SceneManager::MAIN_MENU);
  game->play(0.2);
  ASSERT_EQ(game->sceneManager().screenOpen(), SceneManager::GAME);
  EXPECT_EQ(game->floorsLeft(), 3);

  game->frame();
  const auto* floor = game->screen->findText("Floor 3");
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->x, 10);
  ASSERT_NE(game->screen->findText("$0"), nullptr);
  // Drawn back to front: room first, the HUD last, no cursor.
  EXPECT_EQ(game->screen->sprites().front().texture, "data/Rooms/NESW.png");
  EXPECT_EQ(game->screen->sprites().back().texture, "data/UI/HealthBar.png");
  EXPECT_EQ(game->screen->sprites().back().width, 150.0f);
  EXPECT_EQ(game->screen->countSprites("data/Projectile.png"), 0u);
}

TEST_F(GameFlowTest, ArrowKeysMoveThePlayerAndSpaceShootsThatWay) {
  startRun();
  const float x0 = body(*game).xPos();
  game->input->press(KEY_SPACE); // standing still: no direction, no shot
  game->frame();
  EXPECT_TRUE(game->getPlayer().weaponComponent()->getProjectiles().empty());

  game->input->press(KEY_RIGHT);
  game->frame(0.1);
  EXPECT_NEAR(body(*game).xPos(), x0 + 25.0f, 0.01f);
  game->input->press(KEY_SPACE);
  game->input->key(KEY_SPACE, KIVO::KEYS::KEY_REPEATED); // repeats do not fire
  game->frame();
  const auto& shots = game->getPlayer().weaponComponent()->getProjectiles();
  ASSERT_EQ(shots.size(), 1u);

  game->input->press(KEY_LEFT);
  game->input->release(KEY_LEFT); // releasing either key of the pair stops the axis
  const float x1 = body(*game).xPos();
  game->frame(0.1);
  EXPECT_FLOAT_EQ(body(*game).xPos(), x1);
  game->input->press(KEY_SPACE);
  game->frame();
  EXPECT_EQ(shots.size(), 1u);
}

TEST_F(GameFlowTest, GamepadTakesOverFromTheKeyboard) {
  startRun();
  // Full right on the left stick; the right stick's y below the dead zone
  // aims down (the pad's y axis points up).
  game->input->connectPad({1.0f, 0.0f, 0.0f, -0.5f}, {0});
  const float x0 = body(*game).xPos();
  game->frame(0.1);
  EXPECT_NEAR(body(*game).xPos(), x0 + 25.0f, 0.01f);
  game->input->connectPad({0.0f, 0.0f, 0.0f, -0.5f}, {0});
  const auto& shots = game->getPlayer().weaponComponent()->getProjectiles();
  ASSERT_EQ(shots.size(), 1u);
  // Held aim fires again only after the 0.3 second delay.
  game->play(0.15);
  EXPECT_EQ(shots.size(), 1u);
  game->play(0.1);
  EXPECT_EQ(shots.size(), 2u);

  // The keyboard is ignored while the pad is connected; Escape and H are not.
  game->input->connectPad({0.0f, 0.0f, 0.0f, 0.0f}, {0});
  game->frame();
  const float x1 = body(*game).xPos();
  game->input->press(KEY_LEFT);
  game->frame(0.1);
  EXPECT_FLOAT_EQ(body(*game).xPos(), x1);
  game->input->release(KEY_H);
  EXPECT_EQ(game->sceneManager().screenOpen(), SceneManager::MAIN_MENU);
  game->input->press(KEY_ESCAPE);
  EXPECT_TRUE(game->exitSignalled());
}

TEST_F(GameFlowTest, UnpluggingThePadStopsThePlayerAndHandsBackTheKeyboard) {
  startRun();
  game->input->connectPad({1.0f, -1.0f, 0.0f, 0.0f}, {0});
  game->frame();
  game->input->disconnectPad();
  game->frame();
  const float x0 = body(*game).xPos();
  const float y0 = body(*game).yPos();
  game->frame(0.1);
  EXPECT_FLOAT_EQ(body(*game).xPos(), x0);
  EXPECT_FLOAT_EQ(body(*game).yPos(), y0);
  game->input->press(KEY_DOWN);
  game->frame(0.1);
  EXPECT_NEAR(body(*game).yPos(), y0 + 25.0f, 0.01f);
}

TEST_F(GameFlowTest, PadWithTooFewAxesAndButtonsReadsTheMissingOnesAsZero) {
  startRun();
  // Only one axis and no buttons: the sizes are exact, so any read past them
  // is caught by AddressSanitizer.
  game->input->connectPad({-1.0f}, {});
  const float x0 = body(*game).xPos();
  const float y0 = body(*game).yPos();
  game->frame(0.1);
  EXPECT_NEAR(body(*game).xPos(), x0 - 25.0f, 0.01f);
  EXPECT_FLOAT_EQ(body(*game).yPos(), y0);
  EXPECT_TRUE(game->getPlayer().weaponComponent()->getProjectiles().empty());

  game->input->connectPad({}, {});
  game->input->release(KEY_H);
  game->play(0.5);
  EXPECT_EQ(game->sceneManager().screenOpen(), SceneManager::MAIN_MENU);
  EXPECT_FALSE(game->sceneManager().selectionPending());
}

TEST_F(GameFlowTest, EscapeExitsFromAnyScreen) {
  game->input->key(KEY_ESCAPE, KIVO::KEYS::KEY_REPEATED);
  EXPECT_TRUE(game->exitSignalled());
}

TEST_F(GameFlowTest, HDuringARunOpensTheMainMenuAndStartBeginsANewRun) {
  startRun();
  game->getPlayer().addCoins(4);
  game->input->press(KEY_H);
  EXPECT_EQ(game->sceneManager().screenOpen(), SceneManager::GAME); // on release only
  game->input->release(KEY_H);
  EXPECT_EQ(game->sceneManager().screenOpen(), SceneManager::MAIN_MENU);
  game->frame();
  EXPECT_EQ(game->screen->countSprites("data/UI/MenuTitle.png"), 1u);
  startRun();
  EXPECT_EQ(game->floorsLeft(), 3);
  EXPECT_EQ(game->getPlayer().getCoins(), 4);
}

// Where the main menu's exit button sits; a click there during play must not
// choose it once H opens the menu.
TEST_F(GameFlowTest, AClickDuringPlayChoosesNothingOnTheMenuHOpens) {
  constexpr double MENU_EXIT_Y = 434;
  startRun();
  game->input->clickAt(BUTTON_X, MENU_EXIT_Y);
  game->frame();
  game->input->press(KEY_H);
  game->input->release(KEY_H);
  game->play(0.5);
  EXPECT_FALSE(game->exitSignalled());
  EXPECT_EQ(game->sceneManager().screenOpen(), SceneManager::MAIN_MENU);
  EXPECT_EQ(game->screen->countSprites("data/UI/MenuTitle.png"), 1u);

  // Pressed during play, released on the menu: chooses nothing either.
  startRun();
  game->input->moveCursor(BUTTON_X, MENU_EXIT_Y);
  game->input->button(KIVO::MOUSE::BUTTON_PRESSED);
  game->frame();
  game->input->press(KEY_H);
  game->input->release(KEY_H);
  game->frame();
  game->input->button(KIVO::MOUSE::BUTTON_RELEASED);
  game->play(0.5);
  EXPECT_FALSE(game->exitSignalled());
  EXPECT_EQ(game->sceneManager().screenOpen(), SceneManager::MAIN_MENU);

  // A click made on the menu itself still leaves.
  game->input->clickAt(BUTTON_X, MENU_EXIT_Y);
  game->frame();
  EXPECT_TRUE(game->exitSignalled());
}

// Every shop card, bought through the real menus.
class PurchaseTest : public GameFlowTest, public ::testing::WithParamInterface<int> {};

struct Card {
  const char* image;
  int flag;
};
const Card CARDS[5] = {{"data/UI/Shop/DamagePowerup.png", 0},
                       {"data/UI/Shop/HealthPowerup.png", 1},
                       {"data/UI/Shop/MoveSpeedPowerup.png", 2},
                       {"data/UI/Shop/ShotSizePowerup.png", 3},
                       {"data/UI/Shop/ShotSpeedPowerup.png", 4}};

TEST_P(PurchaseTest, NineteenCoinsBuyNothingTwentyBuyTheCardOnce) {
  const Card card = CARDS[GetParam()];
  game->input->clickAt(BUTTON_X, MENU_SHOP_Y);
  game->frame();
  ASSERT_EQ(game->sceneManager().screenOpen(), SceneManager::SHOP);

  game->getPlayer().addCoins(19);
  int voices = Mix_Playing(-1);
  game->input->clickAt(SHOP_CARD_X[GetParam()], SHOP_CARD_Y);
  game->frame();
  EXPECT_EQ(game->getPlayer().getCoins(), 19);
  EXPECT_FALSE(game->getPlayer().getPowerups()[card.flag]);
  EXPECT_EQ(game->screen->countSprites(card.image), 1u);
  EXPECT_EQ(Mix_Playing(-1), voices); // no sound for a refused purchase

  game->getPlayer().addCoins(1);
  voices = Mix_Playing(-1);
  game->input->clickAt(SHOP_CARD_X[GetParam()], SHOP_CARD_Y);
  game->frame();
  EXPECT_EQ(game->getPlayer().getCoins(), 0);
  EXPECT_TRUE(game->getPlayer().getPowerups()[card.flag]);
  EXPECT_EQ(game->screen->countSprites(card.image), 0u);
  EXPECT_NE(game->screen->findText("$0"), nullptr);
  EXPECT_EQ(Mix_Playing(-1), voices + 1); // the power-up sound, once

  // The sold card can no longer be chosen, even with coins to spare.
  game->getPlayer().addCoins(40);
  game->input->clickAt(SHOP_CARD_X[GetParam()], SHOP_CARD_Y);
  game->frame();
  EXPECT_EQ(game->getPlayer().getCoins(), 40);
}

INSTANTIATE_TEST_SUITE_P(EveryCard, PurchaseTest, ::testing::Range(0, 5), kivotest::PrintedName());

TEST_F(GameFlowTest, MoveSpeedLeavesTheShotSpeedCardForSale) {
  game->input->clickAt(BUTTON_X, MENU_SHOP_Y);
  game->frame();
  game->getPlayer().addCoins(40);
  game->input->clickAt(SHOP_CARD_X[2], SHOP_CARD_Y);
  game->frame();
  EXPECT_TRUE(game->getPlayer().getPowerups()[4]);
  EXPECT_EQ(game->screen->countSprites("data/UI/Shop/ShotSpeedPowerup.png"), 1u);
  game->input->clickAt(SHOP_CARD_X[4], SHOP_CARD_Y);
  game->frame();
  EXPECT_EQ(game->getPlayer().getCoins(), 0);
  EXPECT_EQ(game->screen->countSprites("data/UI/Shop/ShotSpeedPowerup.png"), 0u);
}

TEST_F(GameFlowTest, FloorsCountDownAndTheThirdStaircaseWinsInTheSameFrame) {
  startRun();
  for (int floor = 2; floor >= 1; --floor) {
    takeStaircase();
    EXPECT_EQ(game->floorsLeft(), floor);
    EXPECT_TRUE(game->gamePaused());
    EXPECT_EQ(game->sceneManager().screenOpen(), SceneManager::GAME);
    const auto* text = game->screen->findText("Floor " + std::to_string(floor));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->x, 500);
    EXPECT_EQ(game->screen->countSprites("data/UI/BlankScreen.png"), 1u);

    // Nothing moves while the floor screen shows, and its last frame does
    // nothing else.
    game->input->press(KEY_RIGHT);
    const float x0 = body(*game).xPos();
    game->play(2.95);
    EXPECT_TRUE(game->gamePaused());
    for (int frame = 0; frame < 6 && game->gamePaused(); ++frame) {
      game->frame();
    }
    EXPECT_FALSE(game->gamePaused());
    EXPECT_FLOAT_EQ(body(*game).xPos(), x0);
    game->input->release(KEY_RIGHT);
  }

  takeStaircase();
  EXPECT_EQ(game->floorsLeft(), 0);
  EXPECT_TRUE(game->gamePaused());
  EXPECT_EQ(game->sceneManager().screenOpen(), SceneManager::GAME_WON);
  EXPECT_EQ(game->screen->countSprites("data/UI/GameWonTitle.png"), 1u);
  EXPECT_EQ(game->screen->countSprites("data/UI/GameOverTitle.png"), 0u);

  // Start again from the win: the floor screen of the new run shows first.
  game->input->clickAt(BUTTON_X, MENU_START_Y);
  game->frame();
  EXPECT_EQ(game->sceneManager().screenOpen(), SceneManager::GAME);
  EXPECT_EQ(game->floorsLeft(), 3);
  EXPECT_NE(game->screen->findText("Floor 3"), nullptr);
  EXPECT_EQ(game->screen->countSprites("data/UI/BlankScreen.png"), 1u);
}

TEST_F(GameFlowTest, DeathOpensGameOverWhileTheFrameStillFinishes) {
  startRun();
  KIVO::Sprite& player = body(*game);
  // Inside the west wall: the collision step of this frame pushes it out.
  player.xPos(20);
  player.yPos(150);
  game->getPlayer().takeDamage(100);
  game->frame();
  EXPECT_EQ(game->sceneManager().screenOpen(), SceneManager::GAME_OVER);
  EXPECT_NE(player.xPos(), 20.0f);
  EXPECT_EQ(game->screen->countSprites("data/UI/GameOverTitle.png"), 1u);
  EXPECT_EQ(game->screen->countSprites("data/Rooms/NESW.png"), 0u);

  // Start from the game-over screen begins a fresh run at full health.
  game->input->clickAt(BUTTON_X, MENU_START_Y);
  game->frame();
  EXPECT_EQ(game->sceneManager().screenOpen(), SceneManager::GAME);
  EXPECT_EQ(game->getPlayer().getHealth(), 100);
  EXPECT_FALSE(game->gamePaused());
}

// Each required picture, missing in turn: set-up refuses cleanly and the log
// names the file.
class MissingImageTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MissingImageTest, SetUpFailsAndTheLogNamesThePicture) {
  TestGame game(GetParam());
  testing::internal::CaptureStdout();
  const bool ready = game.init();
  std::cout.flush();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(ready);
  EXPECT_NE(log.find(std::string("Failed to load ") + GetParam()), std::string::npos) << log;
  EXPECT_EQ(log.find("SETUP COMPLETE"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    RequiredPictures, MissingImageTest,
    ::testing::Values("data/Projectile.png", "data/UI/MenuTitle.png", "data/UI/SplashScreen.png",
                      "data/UI/Power Up Icons/ShotSpeedIcon.png", "data/UI/BlankScreen.png",
                      "data/UI/Shop/HealthPowerup.png", "data/UI/GameWonTitle.png",
                      "/data/Characters/Orrin.png", "/data/aiming_arrow.png",
                      "data/Characters/Ghost.png", "data/Items/staircase.png",
                      "data/MiniMap/N_S_.png", "data/Objects/crate3.png", "data/Objects/gate.png",
                      "data/Objects/gate_side.png", "data/Objects/puff.png",
                      "data/UI/Shop/PriceTooHigh.png"),
    kivotest::PrintedName());

TEST_F(GameFlowTest, RoomPicturesLoadWhileTheMenusRun) {
  const auto room_loads = [this] {
    std::set<std::string> rooms;
    for (const std::string& path : game->screen->loadedPaths()) {
      if (path.rfind("data/Rooms/", 0) == 0) {
        rooms.insert(path);
      }
    }
    return rooms;
  };
  EXPECT_TRUE(room_loads().empty()); // not decoded during set-up
  const std::vector<std::string> files = KIVO::FILEIO::enumerateFiles("data/Rooms");
  ASSERT_GE(files.size(), 15u);
  for (size_t frame = 0; frame < files.size(); ++frame) {
    game->frame();
  }
  EXPECT_EQ(room_loads().size(), files.size());
  EXPECT_TRUE(game->screen->failedPaths().empty());
}

// A room picture that is not a whole PNG file stops the set-up.
struct Damage {
  const char* name;
  std::string (*apply)(std::string bytes);
  bool starts;
};

const Damage DAMAGES[] = {
    {"intact", [](std::string bytes) { return bytes; }, true},
    {"truncated", [](std::string bytes) { return bytes.substr(0, bytes.size() - 20); }, false},
    {"one byte changed",
     [](std::string bytes) {
       bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
       return bytes;
     },
     false},
    {"not a picture", [](std::string) { return std::string("room"); }, false},
    {"empty", [](std::string) { return std::string(); }, false},
};

class DamagedRoomTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedRoomTest, SetUpChecksEveryRoomPictureWhole) {
  TestGame game;
  std::ifstream real(kivotest::gameDataFolder() + "/Rooms/NES_.png", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(real)), {});
  ASSERT_GT(bytes.size(), 100u);
  kivotest::TempDataFolder folder;
  ASSERT_TRUE(folder.writeFile("Rooms/NES_.png", GetParam().apply(bytes)));
  ASSERT_TRUE(kivotest::mountAtData(folder.path(), true));

  testing::internal::CaptureStdout();
  const bool ready = game.init();
  std::cout.flush();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ready, GetParam().starts) << log;
  EXPECT_EQ(log.find("Failed to load data/Rooms/NES_.png") == std::string::npos, GetParam().starts)
      << log;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedRoomTest, ::testing::ValuesIn(DAMAGES),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

} // namespace
