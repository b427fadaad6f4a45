#pragma once

/// @file
/// The drawable image record.

#include <string>

#include "Engine/Colours.h"
#include "Engine/SpriteBounds.h"

namespace KIVO {

class Texture2D;

/// Position, size, rotation, scale, tint, opacity, mirroring and source
/// rectangle of one drawable image. Copyable: the batch copies sprites.
class Sprite {
public:
  /// A bit set: FLIP_BOTH = FLIP_X | FLIP_Y.
  enum FlipFlags {
    NORMAL = 0,    ///< drawn as loaded
    FLIP_X = 1,    ///< mirrored left to right
    FLIP_Y = 2,    ///< mirrored top to bottom
    FLIP_BOTH = 3, ///< both, as turned half a circle
  };

  /// No texture, size 0, at (0, 0), white and opaque.
  Sprite() = default;
  /// The same image with the same settings.
  Sprite(const Sprite&) = default;
  /// Takes every setting and the image of another sprite.
  Sprite& operator=(const Sprite&) = default;
  /// The texture stays in the cache.
  virtual ~Sprite() = default;

  /// Loads (or finds in the cache) the image at `file`; on success the sprite
  /// takes the image's pixel size and its source rectangle's width and height.
  virtual bool loadTexture(const std::string& file) = 0;
  /// The loaded image, or null before a successful loadTexture.
  virtual const Texture2D* getTexture() const = 0;

  ///@{
  /// The unrotated top-left corner, in game pixels.
  float xPos() const { return position[0]; }
  void xPos(float x) { position[0] = x; }
  float yPos() const { return position[1]; }
  void yPos(float y) { position[1] = y; }
  ///@}

  ///@{
  /// The size before scaling, in pixels.
  float width() const { return dims[0]; }
  void width(float w) { dims[0] = w; }
  float height() const { return dims[1]; }
  void height(float h) { dims[1] = h; }
  void dimensions(float& w, float& h) const {
    w = dims[0];
    h = dims[1];
  }
  ///@}

  ///@{
  /// Radians about the centre of the scaled sprite, clockwise on screen.
  float rotationInRadians() const { return angle; }
  void rotationInRadians(float radians) { angle = radians; }
  ///@}

  ///@{
  /// Both sides times this when drawn (1 by default).
  float scale() const { return scale_factor; }
  void scale(float s) { scale_factor = s; }
  ///@}

  ///@{
  /// The tint the image is multiplied by (white by default).
  Colour colour() const { return tint; }
  void colour(Colour c) { tint = c; }
  ///@}

  ///@{
  /// 0 transparent to 1 opaque (the default).
  float opacity() const { return alpha; }
  void opacity(float a) { alpha = a; }
  ///@}

  /// Mirrors the image as `flags` says (see FlipFlags).
  void setFlipFlags(FlipFlags flags) { flip_flags = flags; }
  /// True when mirrored left to right.
  bool isFlippedOnX() const { return (flip_flags & FLIP_X) != 0; }
  /// True when mirrored top to bottom.
  bool isFlippedOnY() const { return (flip_flags & FLIP_Y) != 0; }

  ///@{
  /// x, y, width, height in texels; writable through the pointer.
  float* srcRect() { return src_rect; }
  const float* srcRect() const { return src_rect; }
  ///@}

  /// The unscaled, unrotated rectangle.
  SpriteBounds getLocalBounds() const;
  /// The rectangle as drawn: scaled, then turned about its centre.
  SpriteBounds getGlobalBounds() const;

protected:
  float dims[2] = {0.0f, 0.0f};                 ///< pixels, before scaling
  float src_rect[4] = {0.0f, 0.0f, 0.0f, 0.0f}; ///< texels: x, y, width, height
  float position[2] = {0.0f, 0.0f};             ///< unrotated top-left corner
  float angle = 0.0f;                           ///< radians, clockwise on screen
  float scale_factor = 1.0f;                    ///< what scale() reports
  float alpha = 1.0f;                           ///< 0 transparent .. 1 opaque
  FlipFlags flip_flags = NORMAL;                ///< what setFlipFlags set
  Colour tint = Colour(COLOURS::WHITE);         ///< what colour() reports
};

} // namespace KIVO
