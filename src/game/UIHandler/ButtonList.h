#pragma once

#include <vector>

#include <Engine/Point2D.h>

namespace KIVO {
class Renderer;
class Sprite;
} // namespace KIVO

// A menu's buttons in the order they are hit-tested and drawn: each a sprite
// the list owns and the value it reports when the cursor is on it. A
// disabled button is neither hit nor drawn.
class ButtonList {
public:
  ButtonList() = default;
  ~ButtonList();
  ButtonList(const ButtonList&) = delete;
  ButtonList& operator=(const ButtonList&) = delete;

  // Takes ownership of a loaded sprite; a null one is ignored.
  void add(KIVO::Sprite* sprite, int value);

  // The value of the first enabled button containing the point, else `none`.
  int hit(Point2D point, int none) const;
  // Every button back to IDLE_OPACITY, then the one hit (if any) lit at
  // HOVER_OPACITY; returns what hit returns.
  int hover(Point2D point, int none);
  // Every button, enabled or not, at IDLE_OPACITY.
  void resetOpacity();
  // Draws the enabled buttons in order.
  void render(KIVO::Renderer* renderer) const;

  void enable(int value, bool enabled);
  bool isEnabled(int value) const;
  // The sprite of the button reporting `value`; null when there is none.
  KIVO::Sprite* sprite(int value) const;

  // Whether the point lies on the sprite as drawn, edges included; never on
  // a null sprite.
  static bool contains(const KIVO::Sprite* sprite, Point2D point);

  static constexpr float IDLE_OPACITY = 0.5f;
  static constexpr float HOVER_OPACITY = 1.0f;

private:
  struct Button {
    KIVO::Sprite* sprite;
    int value;
    bool enabled;
  };
  const Button* find(int value) const;

  std::vector<Button> buttons;
};
