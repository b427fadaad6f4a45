/*
 * Turns input into calls on the player and into last_shoot_dir, the aim that both input paths
 * write and fire reads. Key events go through keyEvent to movement and shooting, while padInput
 * polls the pad, steers and calls fire itself. controller_connected is changed only in padInput,
 * so that method has to keep running for a pad to take over from the keys or hand control back.
 */
#include "PlayerControls.h"

#include <Engine/Keys.h>

#include "Components/ShootingComponent.h"
#include "Components/SpriteComponent.h"
#include "SceneObjects/Player.h"
#include "UIHandler/GamePadReader.h"

void PlayerControls::keyEvent(const KIVO::KeyEvent& key, KIVO::Renderer* renderer) {
  if (!controller_connected) {
    movement(key);
    shooting(key, renderer);
  }
}

void PlayerControls::movement(const KIVO::KeyEvent& key) {
  using namespace KIVO::KEYS;
  if (key.action == KEY_PRESSED) {
    if (key.key == KEY_DOWN) {
      player.moveVertical(1);
      last_shoot_dir[1] = 1;
    } else if (key.key == KEY_UP) {
      player.moveVertical(-1);
      last_shoot_dir[1] = -1;
    } else if (key.key == KEY_RIGHT) {
      player.moveHorizontal(1);
      last_shoot_dir[0] = 1;
    } else if (key.key == KEY_LEFT) {
      player.moveHorizontal(-1);
      last_shoot_dir[0] = -1;
    }
  } else if (key.action == KEY_RELEASED) {
    if (key.key == KEY_DOWN || key.key == KEY_UP) {
      player.moveVertical(0);
      last_shoot_dir[1] = 0;
    } else if (key.key == KEY_RIGHT || key.key == KEY_LEFT) {
      player.moveHorizontal(0);
      last_shoot_dir[0] = 0;
    }
  }
}

void PlayerControls::shooting(const KIVO::KeyEvent& key, KIVO::Renderer* renderer) {
  if (key.key == KIVO::KEYS::KEY_SPACE && key.action == KIVO::KEYS::KEY_PRESSED) {
    fire(renderer);
  }
}

void PlayerControls::fire(KIVO::Renderer* renderer) {
  // With no aim a projectile would have no direction to travel in.
  if (last_shoot_dir[0] == 0 && last_shoot_dir[1] == 0) {
    return;
  }
  ShootingComponent* weapon = player.weaponComponent();
  SpriteComponent* body = player.spriteComponent();
  if (weapon == nullptr || body == nullptr || body->getSprite() == nullptr) {
    return;
  }
  const KIVO::Sprite& sprite = *body->getSprite();
  // The sprite's position is its top-left corner, so half the size is added: x 100 with width 40
  // fires from 120.
  weapon->Fire(renderer, sprite.xPos() + sprite.width() / 2, sprite.yPos() + sprite.height() / 2,
               last_shoot_dir[0], last_shoot_dir[1]);
}

void PlayerControls::padInput(KIVO::Input* input, KIVO::Renderer* renderer) {
  if (input == nullptr) {
    controller_connected = false;
    return;
  }
  const KIVO::GamePadData pad = input->getGamePad(0);
  if (!pad.is_connected) {
    // Runs only on the poll that notices the disconnection. Stopping on every poll without a pad
    // would cancel the movement and aim set by the arrow keys.
    if (controller_connected) {
      // A pad unplugged mid-stride would otherwise leave the player walking.
      player.moveHorizontal(0);
      player.moveVertical(0);
      last_shoot_dir[0] = 0;
      last_shoot_dir[1] = 0;
    }
    controller_connected = false;
    return;
  }
  controller_connected = true;

  // Raw deflection: movement is proportional to how far the stick is pushed.
  player.moveHorizontal(GamePadReader::axis(pad, 0));
  // Negated because screen y grows downward while this axis is positive upward.
  player.moveVertical(-GamePadReader::axis(pad, 1));

  const float aim_x = GamePadReader::axis(pad, 2);
  const float aim_y = GamePadReader::axis(pad, 3);
  last_shoot_dir[0] = aim_x < -STICK_DEAD_ZONE ? -1.0f : (aim_x > STICK_DEAD_ZONE ? 1.0f : 0.0f);
  // The signs are swapped for the same reason as in the movement: 0.5 gives -1 (up), -0.5 gives 1
  // (down), and 0.1 lies in the dead zone and gives 0.
  last_shoot_dir[1] = aim_y < -STICK_DEAD_ZONE ? 1.0f : (aim_y > STICK_DEAD_ZONE ? -1.0f : 0.0f);

  ShootingComponent* weapon = player.weaponComponent();
  // The aim is tested here although fire tests it too, since otherwise a centred stick would set
  // the flag without a shot.
  if (weapon != nullptr && !weapon->hasShot() &&
      (last_shoot_dir[0] != 0 || last_shoot_dir[1] != 0)) {
    // The weapon clears the flag after its shot delay, which limits the rate.
    weapon->hasShot(true);
    fire(renderer);
  }
}
