#pragma once

#include <string>

#include <Engine/Point2D.h>
#include <Engine/Renderer.h>
#include <Engine/Sprite.h>
#include <Engine/TextureAtlas.h>

#include "UIHandler/ButtonList.h"

// Common base of the screens the scene manager holds: the menus, the shop and
// the HUD. Screens are held by value and destroyed as their own type, so the
// destructor is protected rather than virtual.
class Scene {
public:
  virtual bool init(KIVO::Renderer* renderer, float game_width, float game_height);
  virtual void render(KIVO::Renderer* renderer);
  // Puts the screen's buttons back to their idle opacity.
  virtual void resetOpacity();

  // Pictures packed together, shown from their page instead of each from a
  // texture of its own; null (the default) or a picture not in it: loaded
  // on its own. The atlas must outlive init.
  void pictures(const KIVO::TextureAtlas* atlas) { packed = atlas; }

  // Loads the picture into the sprite (from the packed page when it is on
  // it), then places and sizes it; a picture that fails to load leaves the
  // sprite's position and size untouched.
  bool setupSprite(KIVO::Sprite& sprite, const std::string& texture, float x_pos, float y_pos,
                   float width, float height);
  // Whether the point lies on the sprite as drawn, edges included.
  bool isInside(KIVO::Sprite* btn, Point2D point);

protected:
  Scene() = default;
  ~Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Replaces `slot` with a new sprite from the renderer set up from the
  // picture; on failure `slot` is left null and false is returned.
  bool loadSprite(KIVO::Sprite*& slot, KIVO::Renderer* renderer, const std::string& texture,
                  float x_pos, float y_pos, float width, float height);
  // Loads a button as loadSprite does and appends it to `buttons`, reporting
  // `value`; false, with nothing added, when the picture fails to load.
  bool addButton(ButtonList& buttons, KIVO::Renderer* renderer, const std::string& texture,
                 float x_pos, float y_pos, float width, float height, int value);
  // Draws the sprite if it exists.
  static void draw(KIVO::Renderer* renderer, const KIVO::Sprite* sprite);

  static constexpr float TEXT_SCALE = 1.5f;

private:
  const KIVO::TextureAtlas* packed = nullptr;
};
