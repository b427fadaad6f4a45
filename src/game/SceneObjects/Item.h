#pragma once

#include <string>

#include "SceneObjects/GameObject.h"

class AudioManager;
class Player;

// A pick-up lying in a room: the staircase, a coin or a heart. Visible until
// the player touches it once, then inert.
class Item : public GameObject {
public:
  enum GameItems : int { NONE = 0, STAIRCASE = 1, COIN = 2, HEART = 3 };

  Item() = default;

  // Loads `filename` with its top-left corner at (x_pos, y_pos) and fills
  // the box. Returns false when the image failed to load; such an item is
  // not drawn but can still be picked up at the point (x_pos, y_pos).
  bool setUpItem(KIVO::Renderer* renderer, std::string filename, Item::GameItems item_type,
                 float x_pos, float y_pos);

  // True while the item is visible and its box touches the player's.
  bool hasCollidedWithPlayer(Player* player);
  void hasPickedUpItem();
  // Picks the item up and applies it, with its sound when `audio` is given:
  // a coin adds COIN_VALUE coins, a heart HEART_VALUE health. True for the
  // staircase: the player goes down a floor.
  bool pickUp(Player* player, AudioManager* audio);
  Item::GameItems itemType();
  bool isVisible();
  // Draws the item only while it is visible.
  void renderItem(KIVO::Renderer* renderer);

  static constexpr int COIN_VALUE = 2;
  static constexpr int HEART_VALUE = 20;

private:
  bool visibility = true;
  GameItems item = NONE;
};
