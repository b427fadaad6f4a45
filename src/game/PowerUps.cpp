/*
 * Keeps one constant table that ties each power-up's card, request, purchase method and
 * card-hiding method together. at reads it by position, while forCard and forRequest scan it for a
 * match. The returned pointers refer to the table itself, which lasts as long as the program, so
 * callers must not delete them.
 */
#include "PowerUps.h"

namespace {

// Row order matters: at uses its index directly as the row.
const PowerUps::Entry POWER_UPS[PowerUps::COUNT] = {
    {ShopMenu::DAMAGE_POWERUP, SceneManager::BUY_DAMAGE_POWERUP, &Player::addDamagePowerup,
     &ShopMenu::disableDamage},
    {ShopMenu::HEALTH_POWERUP, SceneManager::BUY_HEALTH_POWERUP, &Player::addHealthPowerup,
     &ShopMenu::disableHealth},
    {ShopMenu::MOVE_SPEED_POWERUP, SceneManager::BUY_MOVE_SPEED_POWERUP,
     &Player::addMoveSpeedPowerup, &ShopMenu::disableMoveSpeed},
    {ShopMenu::SHOT_SIZE_POWERUP, SceneManager::BUY_SHOT_SIZE_POWERUP, &Player::addShotSizePowerup,
     &ShopMenu::disableShotSize},
    {ShopMenu::SHOT_SPEED_POWERUP, SceneManager::BUY_SHOT_SPEED_POWERUP,
     &Player::addShotSpeedPowerup, &ShopMenu::disableShotSpeed},
};

} // namespace

const PowerUps::Entry* PowerUps::at(int index) {
  return index >= 0 && index < COUNT ? &POWER_UPS[index] : nullptr;
}

const PowerUps::Entry* PowerUps::forCard(ShopMenu::MenuItem card) {
  for (const Entry& power_up : POWER_UPS) {
    if (power_up.card == card) {
      return &power_up;
    }
  }
  return nullptr;
}

const PowerUps::Entry* PowerUps::forRequest(SceneManager::ReturnValue request) {
  for (const Entry& power_up : POWER_UPS) {
    if (power_up.request == request) {
      return &power_up;
    }
  }
  return nullptr;
}
