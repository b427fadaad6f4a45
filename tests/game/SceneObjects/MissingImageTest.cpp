/*
 * Takes one picture at a time out of a temporary data folder and checks that the actor needing it
 * logs the path and can still be updated, drawn and asked for its state without a sprite. Each
 * test calls withAllBut before it creates anything, as that fills and mounts the folder. The
 * actors report the loss differently: some setups return false, others return true and show it
 * through health below 1 or a null sprite. The tests pin down which signal belongs to which actor.
 */
#include <string>

#include <gtest/gtest.h>

#include "Components/FlashComponent.h"
#include "Components/ShootingComponent.h"
#include "Engine/Colours.h"
#include "SceneObjects/Enemies/AxePsycho.h"
#include "SceneObjects/Enemies/Demon.h"
#include "SceneObjects/Enemies/Ghost.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Item.h"
#include "SceneObjects/Player.h"
#include "SceneObjects/Projectile.h"
#include "game/SceneObjects/ActorTestKit.h"
#include "support/GameDataTest.h"
#include "support/TempDataFolder.h"
#include "support/TestFileSystem.h"
#include "support/TestRenderer.h"

using kivotest::FRAME;
using kivotest::place;

namespace {
// Paths are relative to the data folder. The name given to withAllBut must match an entry letter
// for letter, or no picture is left out and the test runs with a full set.
const char* const ALL_PICTURES[] = {
    "Characters/Orrin.png",   "Characters/Demon.png", "Characters/Ghost.png",
    "Characters/axe-man.png", "Objects/crate2.png",   "Objects/crate3.png",
    "Items/coin.png",         "Items/heart.png",      "Items/staircase.png",
    "Projectile.png",         "aiming_arrow.png",     "white.png"};

// A data folder of small stand-in pictures, with one of them missing.
class MissingImageTest : public ::testing::Test {
protected:
  // Writes each other picture as a 16 x 16 image, so sizes here differ from those of the real
  // ones, and mounts the folder once it is filled. The fixed seed keeps the ghosts' random draws
  // repeatable.
  void withAllBut(const std::string& missing) {
    for (const char* picture : ALL_PICTURES) {
      if (missing != picture) {
        ASSERT_TRUE(data.writePng(picture, 16, 16));
      }
    }
    ASSERT_TRUE(data.mount());
    std::srand(kivotest::FIXED_SEED);
  }

  // Runs `body` and returns what it logged.
  template <typename Body> std::string logOf(Body body) {
    // Googletest allows one capture of standard output at a time, so calls to this helper must not
    // be nested.
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
  }

  // Runs before the fixture's members are destroyed, so the folder is unmounted before its owner
  // goes away.
  void TearDown() override { kivotest::unmountAll(); }

  kivotest::TempDataFolder data;
  kivotest::TestRenderer renderer;
};

TEST_F(MissingImageTest, PlayerWithoutItsPictureRefusesToStartButNeverCrashes) {
  withAllBut("Characters/Orrin.png");
  Player player;
  std::string log =
      logOf([&] { EXPECT_FALSE(player.init(&renderer, "/data/Characters/Orrin.png", 10, 20)); });
  EXPECT_NE(log.find("/data/Characters/Orrin.png"), std::string::npos) << log;
  EXPECT_EQ(player.spriteComponent(), nullptr);

  // The failed init leaves no sprite, yet resetting, steering and updating must all cope with
  // that; the weapon exists even so and can be drawn.
  player.reset(1056.0f, 672.0f);
  player.moveHorizontal(1.0f);
  EXPECT_FALSE(player.update(nullptr, FRAME, {}));
  player.weaponComponent()->render(&renderer);
}

TEST_F(MissingImageTest, PlayerWithoutTheArrowRefusesToStart) {
  withAllBut("aiming_arrow.png");
  Player player;
  std::string log =
      logOf([&] { EXPECT_FALSE(player.init(&renderer, "/data/Characters/Orrin.png", 10, 20)); });
  EXPECT_NE(log.find("/data/aiming_arrow.png"), std::string::npos) << log;
  // Here the weapon is present but has no arrow sprite, a different state from having no weapon at
  // all.
  ASSERT_NE(player.weaponComponent(), nullptr);
  EXPECT_EQ(player.weaponComponent()->spriteComponent(), nullptr);
  player.weaponComponent()->Fire(&renderer, 100.0f, 100.0f, -1.0f, 0.0f);
  EXPECT_FALSE(player.update(nullptr, FRAME, {}));
  // The angle does not depend on the arrow: straight left is pi, which comes back as 3.1 rather
  // than 3.14159.
  EXPECT_EQ(player.weaponComponent()->calcAngle(-1.0f, 0.0f), 3.1f);
}

TEST_F(MissingImageTest, WithoutTheProjectilePictureNothingIsFired) {
  withAllBut("Projectile.png");
  ShootingComponent weapon(&renderer, true);
  std::string log = logOf([&] { weapon.Fire(&renderer, 100.0f, 100.0f, 1.0f, 0.0f); });
  EXPECT_NE(log.find("/data/Projectile.png"), std::string::npos) << log;
  // A projectile without a picture is not kept in the list, so the maintenance call that follows
  // has nothing to move.
  EXPECT_TRUE(weapon.getProjectiles().empty());
  weapon.maintainProjectiles(nullptr, FRAME, {}, 20);

  Projectile stray;
  EXPECT_FALSE(stray.setup(&renderer, 400.0f, 300.0f, 0.0f, 0.0f, 1.0f, 0.0f));
  EXPECT_TRUE(stray.update(FRAME)); // nothing to fly: spent at once
}

TEST_F(MissingImageTest, DemonWithoutItsPictureIsLeftForTheRoomToRemove) {
  withAllBut("Characters/Demon.png");
  Player player;
  ASSERT_TRUE(player.init(&renderer, "/data/Characters/Orrin.png", 300.0f, 300.0f));
  Demon demon;
  // Setup returns true in spite of the missing picture, so the caller has to look at the health,
  // which is below 1.
  std::string log = logOf([&] { EXPECT_TRUE(demon.setup(&renderer, 100.0f, 100.0f)); });
  EXPECT_NE(log.find("data/Characters/Demon.png"), std::string::npos) << log;
  EXPECT_LT(demon.health(), 1);
  // Five seconds of updates beside a living player must cause no damage and no shot.
  for (int frame = 0; frame < 300; ++frame) {
    demon.update(&renderer, FRAME, &player, {});
  }
  demon.render(&renderer);
  EXPECT_EQ(player.getHealth(), 100);
  EXPECT_TRUE(demon.weaponComponent()->getProjectiles().empty());
}

TEST_F(MissingImageTest, GhostWithoutItsPictureIsLeftForTheRoomToRemove) {
  withAllBut("Characters/Ghost.png");
  InteractableObjects crate;
  crate.setup(&renderer, 100.0f, 100.0f);
  std::vector<InteractableObjects*> crates{&crate};
  Ghost ghost;
  // Unlike the demon, the ghost also returns false from setup.
  std::string log = logOf([&] { EXPECT_FALSE(ghost.setup(&renderer, 100.0f, 100.0f)); });
  EXPECT_NE(log.find("data/Characters/Ghost.png"), std::string::npos) << log;
  EXPECT_LT(ghost.health(), 1);
  bool doors[4] = {true, true, true, true};
  // Six seconds exceed the five-second teleport interval, and a free crate with a picture is on
  // offer, so both the jump and the seizure are attempted without a sprite.
  ghost.update(6.0, crates, doors, 1056, 672);
  EXPECT_FALSE(crate.isGrabbed());
  EXPECT_EQ(ghost.grabClosestObject(crates), nullptr);
  ghost.render(&renderer);
}

TEST_F(MissingImageTest, CrateWithoutItsPictureStaysOutOfPlay) {
  withAllBut("Objects/crate2.png");
  InteractableObjects crate;
  std::string log = logOf([&] { EXPECT_TRUE(crate.setup(&renderer, 100.0f, 100.0f)); });
  EXPECT_NE(log.find("data/Objects/crate2.png"), std::string::npos) << log;
  EXPECT_EQ(crate.spriteComponent(), nullptr);

  Ghost ghost;
  ASSERT_TRUE(ghost.setup(&renderer, 100.0f, 100.0f));
  // The crate is not carried, but without a sprite it has no place to measure a distance to, so
  // the ghost passes it over.
  EXPECT_EQ(ghost.grabClosestObject({&crate}), nullptr);

  ShootingComponent weapon(&renderer, false);
  weapon.Fire(&renderer, 0.0f, 0.0f, 1.0f, 1.0f);
  // A crate without a picture neither takes damage from the shot nor uses it up: the projectile is
  // still in flight afterwards.
  weapon.maintainProjectiles(nullptr, FRAME, {&crate}, 20);
  EXPECT_EQ(crate.health(), 100);
  EXPECT_EQ(weapon.getProjectiles().size(), 1u);

  // Health falls to 40, below the half mark, so checkHealth loads the second picture and the crate
  // gains a sprite for the first time.
  crate.takeDamage(nullptr, 60);
  EXPECT_FALSE(crate.checkHealth(&renderer)); // the cracked picture is there
  EXPECT_NE(crate.spriteComponent(), nullptr);
  crate.render(&renderer);
}

TEST_F(MissingImageTest, CrateWithoutItsCrackedPictureDropsOutAtHalfHealth) {
  withAllBut("Objects/crate3.png");
  InteractableObjects crate;
  crate.setup(&renderer, 100.0f, 100.0f);
  Ghost ghost;
  ASSERT_TRUE(ghost.setup(&renderer, 100.0f, 100.0f));
  std::vector<InteractableObjects*> crates{&crate};
  bool doors[4] = {false, false, false, true};
  ghost.update(FRAME, crates, doors, 1056, 672);
  ASSERT_EQ(ghost.grabbedObject(), &crate);

  crate.takeDamage(nullptr, 60);
  // False means not broken yet: 40 health is left although the new picture failed and the old
  // sprite is gone.
  std::string log = logOf([&] { EXPECT_FALSE(crate.checkHealth(&renderer)); });
  EXPECT_NE(log.find("data/Objects/crate3.png"), std::string::npos) << log;
  EXPECT_EQ(crate.spriteComponent(), nullptr);
  ghost.update(FRAME, crates, doors, 1056, 672); // lets go of what it can no longer see
  EXPECT_EQ(ghost.grabbedObject(), nullptr);
  EXPECT_FALSE(crate.isGrabbed());
  // The second blow takes health to -20; a crate counts as broken by its health alone, with or
  // without a sprite.
  crate.takeDamage(nullptr, 60);
  EXPECT_TRUE(crate.checkHealth(&renderer));
}

TEST_F(MissingImageTest, AxePsychoWithoutItsPictureNeverEnters) {
  withAllBut("Characters/axe-man.png");
  AxePsycho axe;
  std::string log = logOf([&] { EXPECT_FALSE(axe.setup(&renderer, 0, 0, 92, 92, 1056, 672)); });
  EXPECT_NE(log.find("data/Characters/axe-man.png"), std::string::npos) << log;
  axe.inRoom(true);
  // The request to enter is refused, so update and render below run on an enemy that stays
  // outside.
  EXPECT_FALSE(axe.inRoom());
  axe.update(FRAME, 100.0f, 100.0f);
  axe.render(&renderer);
  ASSERT_NE(axe.flashComponent(), nullptr);
  EXPECT_NE(axe.flashComponent()->spriteComponent(), nullptr);
  // The warning does not depend on the axe psycho's picture.
  renderer.preRender();
  axe.flashComponent()->render(&renderer);
  EXPECT_EQ(renderer.shapes().size(), 1u);
}

TEST_F(MissingImageTest, FlashNeedsNoPictureAndStillTimesTheWarning) {
  withAllBut("white.png");
  AxePsycho axe;
  // Only the enemy's own picture decides the result; losing the flash's picture still gives true.
  std::string log = logOf([&] { EXPECT_TRUE(axe.setup(&renderer, 0, 0, 92, 92, 1056, 672)); });
  // The flash still asks for its picture, and the miss is logged; drawing
  // it does not need the picture.
  EXPECT_NE(log.find("/data/white.png"), std::string::npos) << log;
  FlashComponent* flash = axe.flashComponent();
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->spriteComponent(), nullptr);
  renderer.preRender();
  flash->render(&renderer);
  EXPECT_EQ(renderer.shapes().size(), 1u);
  flash->isFlashing(true);
  // Starts at one to include the final call, whose true result ends the loop before the body can
  // count it. Eleven calls of 0.25 s cover 2.75 s, and the cap of 100 prevents an endless loop.
  int calls = 1;
  while (!flash->flash(0.25f) && calls < 100) {
    ++calls;
  }
  EXPECT_EQ(calls, 11);
}

TEST_F(MissingImageTest, ItemWithoutItsPictureIsInvisibleButStillReachable) {
  withAllBut("Items/staircase.png");
  Player player;
  ASSERT_TRUE(player.init(&renderer, "/data/Characters/Orrin.png", 0.0f, 0.0f));
  Item stairs;
  std::string log = logOf([&] {
    EXPECT_FALSE(
        stairs.setUpItem(&renderer, "data/Items/staircase.png", Item::STAIRCASE, 528.0f, 336.0f));
  });
  EXPECT_NE(log.find("data/Items/staircase.png"), std::string::npos) << log;
  renderer.preRender();
  stairs.renderItem(&renderer);
  EXPECT_TRUE(renderer.sprites().empty());
  // The position is kept even though setup failed. The player covers (0, 0) to (16, 16) here and
  // does not reach it.
  EXPECT_FALSE(stairs.hasCollidedWithPlayer(&player));
  place(player, 520.0f, 330.0f); // the 16 x 16 stand-in player covers the point
  // Without a picture the item is a mere point: the player spans 520 to 536 and 330 to 346, which
  // takes in (528, 336). The stairs must stay reachable, or the player could not leave the floor.
  EXPECT_TRUE(stairs.hasCollidedWithPlayer(&player));
}

TEST_F(MissingImageTest, ANonPictureFileFailsLikeAMissingOne) {
  withAllBut("Items/coin.png");
  // Written after the mount, in the place of the picture left out, so the path now exists but its
  // content cannot be decoded.
  ASSERT_TRUE(data.writeFile("Items/coin.png", "not a picture"));
  Item coin;
  std::string log = logOf([&] {
    EXPECT_FALSE(coin.setUpItem(&renderer, "data/Items/coin.png", Item::COIN, 10.0f, 10.0f));
  });
  EXPECT_NE(log.find("data/Items/coin.png"), std::string::npos) << log;
  // The exact list shows that the path failed once and was not tried again.
  EXPECT_EQ(renderer.failedPaths(), (std::vector<std::string>{"data/Items/coin.png"}));
}
} // namespace
