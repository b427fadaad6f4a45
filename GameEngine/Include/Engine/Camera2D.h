#pragma once

/// @file
/// A 2-D camera: world pixels shown through a movable, zoomable view.

#include "Engine/Point2D.h"

namespace KIVO {

/// A view of a 2-D world larger than the screen: the world point shown at the
/// centre of the view, how much it is magnified and how it is turned. Between
/// Renderer::beginCamera and endCamera everything drawn is given in world
/// pixels and shown through the camera; what is drawn after endCamera (a HUD)
/// is not. Pure arithmetic: it needs no window.
///
/// A world point p appears on screen at
///
/// @code
///   view centre + zoom x (p - position) turned by `rotation`
/// @endcode
///
/// where positive radians turn the world clockwise on screen (y points down),
/// the way a sprite's positive rotation turns it.
class Camera2D {
public:
  /// A view of 640 x 480 game pixels looking at (320, 240): the identity view.
  Camera2D() = default;
  /// A view of the game area's size, looking at its centre. Sizes that are
  /// not positive and finite are refused (logged), keeping 640 x 480.
  Camera2D(float view_width, float view_height);

  ///@{
  /// The world point shown at the centre of the view. Non-finite coordinates
  /// are refused (logged), keeping the old position.
  Point2D position() const { return centre; }
  void position(Point2D world);
  void position(float world_x, float world_y) { position(Point2D(world_x, world_y)); }
  ///@}

  ///@{
  /// The zooms accepted. Past them a view's arithmetic leaves the float range
  /// (a screen point 500 pixels off the centre, divided by the tiniest
  /// zooms, is no float) long before a game could want it.
  static constexpr float MIN_ZOOM = 1e-6f;
  static constexpr float MAX_ZOOM = 1e6f;
  ///@}

  ///@{
  /// 1 shows the world at its own size, 2 twice as large. A zoom that is not
  /// positive and finite, or lies outside MIN_ZOOM..MAX_ZOOM, is refused
  /// (logged), keeping the old one.
  float zoom() const { return magnification; }
  void zoom(float factor);
  ///@}

  ///@{
  /// Radians; non-finite values are refused (logged).
  float rotation() const { return angle; }
  void rotation(float radians);
  ///@}

  ///@{
  /// The size of the area the view maps onto: the game area's (or a render
  /// target's) size in game pixels. The position is shown at its centre.
  float viewWidth() const { return view_w; }
  float viewHeight() const { return view_h; }
  ///@}
  /// False (logged, nothing changed) unless both are positive and finite.
  bool viewSize(float width, float height);

  ///@{
  /// Where a world point is drawn, in game pixels of the view (the game area:
  /// what Input::cursorPosition reports), and back.
  Point2D worldToScreen(Point2D world) const;
  Point2D screenToWorld(Point2D screen) const;
  ///@}

  /// The view as the 2 x 3 affine matrix worldToScreen applies, column by
  /// column: screen = (m[0] x + m[2] y + m[4], m[1] x + m[3] y + m[5]).
  void viewMatrix(float (&m)[6]) const;

private:
  Point2D centre{320.0f, 240.0f};
  float magnification = 1.0f;
  float angle = 0.0f;
  float view_w = 640.0f;
  float view_h = 480.0f;
};

} // namespace KIVO
