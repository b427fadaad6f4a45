#pragma once

// An axis-aligned box (x, y, width, height) in game pixels, copied from a
// sprite, with a symmetric, edge-inclusive hit test and a side test.
class CollisionComponent {
public:
  enum CollisionSide : int {
    SIDE_NONE = 0,
    SIDE_TOP = 1,
    SIDE_BOTTOM = 2,
    SIDE_LEFT = 3,
    SIDE_RIGHT = 4
  };

  // Number of floats in a box.
  static const int BOX_SIZE = 4;

  CollisionComponent();

  // True when the two boxes share a point, edges included: touching boxes
  // hit, and so does a box inside the other. a.hits(b) == b.hits(a).
  bool hits(const CollisionComponent& other) const;
  // The one-way test: true when this box's left or right edge lies inside the
  // other box's horizontal span and its top or bottom edge inside the
  // vertical span, ends included. A box that strictly contains the other on
  // an axis does not collide on that axis, so a.hasCollided(b) may differ
  // from b.hasCollided(a); hits is the test that does not depend on order.
  bool hasCollided(const CollisionComponent& collided) const;

  // Which side of `collided` this box is on, by the smallest penetration
  // depth; SIDE_NONE when the smallest depth is shared. Does not test for
  // overlap: call it after hits.
  CollisionSide getCollisionSide(const CollisionComponent& collided) const;

  // Copies BOX_SIZE floats: x, y, width, height.
  void updateBoundingBox(const float* rect);
  void getBoundingBox(float (&out_rect)[4]) const;

private:
  float bounding_box[BOX_SIZE];
};
