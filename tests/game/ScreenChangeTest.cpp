#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Components/SpriteComponent.h"
#include "Engine/Keys.h"
#include "SceneObjects/Item.h"

#include "TestGame.h"

// A step that changes what the player sees (a run starts, a countdown
// starts, the floor screen ends) ends the frame's simulation: the new screen
// begins with a frame of its own, however long the frame was.
namespace {

using KIVO::KEYS::KEY_RIGHT;

constexpr double BUTTON_X = 528; // centre of the menu buttons
constexpr double START_Y = 284;  // the start button, on the main and the end menu
constexpr float PLAYER_START_X = 1056 / 2.0f - Player::HALF_WIDTH;

std::unique_ptr<TestGame> readyGame() {
  auto game = std::make_unique<TestGame>();
  testing::internal::CaptureStdout();
  const bool ready = game->init();
  const std::string log = testing::internal::GetCapturedStdout();
  if (!ready) {
    ADD_FAILURE() << log;
    return nullptr;
  }
  std::srand(7);
  return game;
}

float playerX(TestGame& game) {
  return game.getPlayer().spriteComponent()->getSprite()->xPos();
}

TEST(ScreenChangeTest, TheStartCountdownsFirstFrameReadsNineWhateverTheFrameLength) {
  for (double frame : {1.0 / 60, 0.2, 0.25}) {
    SCOPED_TRACE(frame);
    std::unique_ptr<TestGame> game = readyGame();
    ASSERT_NE(game, nullptr);
    game->input->clickAt(BUTTON_X, START_Y);
    game->frame(frame);
    EXPECT_NE(game->screen->findText("Game Starts In: 9"), nullptr);
    // It counts from the next frame on.
    game->frame(frame);
    EXPECT_NE(game->screen->findText("Game Starts In: 8"), nullptr);
  }
}

// The right arrow is held throughout: any step of play after the run starts
// would move the player off its starting place.
TEST(ScreenChangeTest, ARunThatStartsMidFrameTakesNoMoreStepsThatFrame) {
  // The start countdown ends a few steps into a 0.2 second frame.
  std::unique_ptr<TestGame> game = readyGame();
  ASSERT_NE(game, nullptr);
  game->input->clickAt(BUTTON_X, START_Y);
  game->frame(0.0);
  game->play(7.9);
  ASSERT_TRUE(game->sceneManager().inStartCountdown());
  game->input->press(KEY_RIGHT);
  game->frame(0.2);
  ASSERT_EQ(game->sceneManager().screenOpen(), SceneManager::GAME);
  EXPECT_EQ(playerX(*game), PLAYER_START_X);
  game->frame(0.1);
  EXPECT_GT(playerX(*game), PLAYER_START_X);

  // Start chosen on the game-over screen, in the first step of the frame.
  game->getPlayer().takeDamage(1000);
  game->frame();
  ASSERT_EQ(game->sceneManager().screenOpen(), SceneManager::GAME_OVER);
  game->input->clickAt(BUTTON_X, START_Y);
  game->frame(0.2);
  ASSERT_EQ(game->sceneManager().screenOpen(), SceneManager::GAME);
  EXPECT_EQ(playerX(*game), PLAYER_START_X);
  EXPECT_EQ(game->getPlayer().getHealth(), 100);
  game->frame(0.1);
  EXPECT_GT(playerX(*game), PLAYER_START_X);
}

TEST(ScreenChangeTest, TheFloorScreenEndingDoesNothingElseThatFrame) {
  std::unique_ptr<TestGame> game = readyGame();
  ASSERT_NE(game, nullptr);
  game->input->clickAt(BUTTON_X, START_Y);
  game->play(8.05);
  ASSERT_EQ(game->sceneManager().screenOpen(), SceneManager::GAME);
  game->frame(); // crates push the player out of themselves first
  KIVO::Sprite& body = *game->getPlayer().spriteComponent()->getSprite();
  game->getMap().getCurrentRoom()->addItemToRoom(game->screen, "data/Items/staircase.png",
                                                 Item::STAIRCASE, body.xPos(), body.yPos());
  game->frame();
  ASSERT_TRUE(game->gamePaused());

  game->input->press(KEY_RIGHT);
  const float x0 = playerX(*game);
  game->play(2.95);
  ASSERT_TRUE(game->gamePaused());
  // The floor screen's last 0.05 seconds are the first steps of this frame.
  game->frame(0.2);
  EXPECT_FALSE(game->gamePaused());
  EXPECT_EQ(playerX(*game), x0);
  game->frame(0.1);
  EXPECT_GT(playerX(*game), x0);
}

} // namespace
