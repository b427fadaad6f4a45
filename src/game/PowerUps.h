#pragma once

#include "SceneObjects/Player.h"
#include "UIHandler/SceneManager.h"
#include "UIHandler/Scenes/ShopMenu.h"

// The five permanent power-ups, each listed once: the shop card that offers
// it, the request the scene manager hands the game when that card is chosen,
// how the player gains it and how the shop takes its card off sale. The shop,
// the scene manager and the game look a power-up up here instead of each
// naming the five kinds again.
class PowerUps {
public:
  struct Entry {
    ShopMenu::MenuItem card;
    SceneManager::ReturnValue request;
    // Takes the price from the player's coins; false, with nothing changed,
    // when they do not reach it.
    bool (Player::*gain)();
    void (ShopMenu::*hide_card)();
  };

  static constexpr int COUNT = 5;

  // In the order of the player's power-up flags, which is also the order of
  // the shop's cards and the HUD's icons; null outside 0 to COUNT - 1.
  static const Entry* at(int index);
  // The power-up the card offers; null for anything that is not a card.
  static const Entry* forCard(ShopMenu::MenuItem card);
  // The power-up the request buys; null for requests that buy nothing.
  static const Entry* forRequest(SceneManager::ReturnValue request);
};
