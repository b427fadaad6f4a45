#pragma once

#include <string>

#include "Engine/Colours.h"
#include "Engine/SpriteBounds.h"

namespace KIVO {

class Texture2D;

// Position, size, rotation, scale, tint, opacity, mirroring and source
// rectangle of one drawable image. Copyable: the batch copies sprites.
class Sprite {
public:
  // A bit set: FLIP_BOTH = FLIP_X | FLIP_Y.
  enum FlipFlags {
    NORMAL = 0,
    FLIP_X = 1,
    FLIP_Y = 2,
    FLIP_BOTH = 3,
  };

  Sprite() = default;
  Sprite(const Sprite&) = default;
  Sprite& operator=(const Sprite&) = default;
  virtual ~Sprite() = default;

  // Loads (or finds in the cache) the image at `file`; on success the sprite
  // takes the image's pixel size and its source rectangle's width and height.
  virtual bool loadTexture(const std::string& file) = 0;
  virtual const Texture2D* getTexture() const = 0;

  float xPos() const { return position[0]; }
  void xPos(float x) { position[0] = x; }
  float yPos() const { return position[1]; }
  void yPos(float y) { position[1] = y; }

  float width() const { return dims[0]; }
  void width(float w) { dims[0] = w; }
  float height() const { return dims[1]; }
  void height(float h) { dims[1] = h; }
  void dimensions(float& w, float& h) const {
    w = dims[0];
    h = dims[1];
  }

  float rotationInRadians() const { return angle; }
  void rotationInRadians(float radians) { angle = radians; }

  float scale() const { return scale_factor; }
  void scale(float s) { scale_factor = s; }

  Colour colour() const { return tint; }
  void colour(Colour c) { tint = c; }

  float opacity() const { return alpha; }
  void opacity(float a) { alpha = a; }

  void setFlipFlags(FlipFlags flags) { flip_flags = flags; }
  bool isFlippedOnX() const { return (flip_flags & FLIP_X) != 0; }
  bool isFlippedOnY() const { return (flip_flags & FLIP_Y) != 0; }

  // x, y, width, height in texels; writable through the pointer.
  float* srcRect() { return src_rect; }
  const float* srcRect() const { return src_rect; }

  // The unscaled, unrotated rectangle.
  SpriteBounds getLocalBounds() const;
  // The rectangle as drawn: scaled, then turned about its centre.
  SpriteBounds getGlobalBounds() const;

protected:
  float dims[2] = {0.0f, 0.0f};                 // pixels, before scaling
  float src_rect[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // texels: x, y, width, height
  float position[2] = {0.0f, 0.0f};             // unrotated top-left corner
  float angle = 0.0f;                           // radians, clockwise on screen
  float scale_factor = 1.0f;
  float alpha = 1.0f; // 0 transparent .. 1 opaque
  FlipFlags flip_flags = NORMAL;
  Colour tint = Colour(COLOURS::WHITE);
};

} // namespace KIVO
