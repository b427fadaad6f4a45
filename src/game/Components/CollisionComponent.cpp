#include "Components/CollisionComponent.h"

CollisionComponent::CollisionComponent() : bounding_box{0.0f, 0.0f, 0.0f, 0.0f} {}

bool CollisionComponent::hits(const CollisionComponent& other) const {
  const float x = bounding_box[0];
  const float y = bounding_box[1];
  const float w = bounding_box[2];
  const float h = bounding_box[3];
  const float ox = other.bounding_box[0];
  const float oy = other.bounding_box[1];
  const float ow = other.bounding_box[2];
  const float oh = other.bounding_box[3];
  // The spans overlap on each axis; the same comparisons in either order.
  return x <= ox + ow && ox <= x + w && y <= oy + oh && oy <= y + h;
}

bool CollisionComponent::hasCollided(const CollisionComponent& collided) const {
  const float x = bounding_box[0];
  const float y = bounding_box[1];
  const float w = bounding_box[2];
  const float h = bounding_box[3];
  const float ox = collided.bounding_box[0];
  const float oy = collided.bounding_box[1];
  const float ow = collided.bounding_box[2];
  const float oh = collided.bounding_box[3];

  const bool horizontal = (x >= ox && x <= ox + ow) || (x + w >= ox && x + w <= ox + ow);
  const bool vertical = (y >= oy && y <= oy + oh) || (y + h >= oy && y + h <= oy + oh);
  return horizontal && vertical;
}

CollisionComponent::CollisionSide
CollisionComponent::getCollisionSide(const CollisionComponent& collided) const {
  const float x = bounding_box[0];
  const float y = bounding_box[1];
  const float w = bounding_box[2];
  const float h = bounding_box[3];
  const float ox = collided.bounding_box[0];
  const float oy = collided.bounding_box[1];
  const float ow = collided.bounding_box[2];
  const float oh = collided.bounding_box[3];

  const float left_depth = (x + w) - ox;
  const float right_depth = (ox + ow) - x;
  const float top_depth = (y + h) - oy;
  const float bottom_depth = (oy + oh) - y;

  if (left_depth < right_depth && left_depth < top_depth && left_depth < bottom_depth) {
    return SIDE_LEFT;
  }
  if (right_depth < left_depth && right_depth < top_depth && right_depth < bottom_depth) {
    return SIDE_RIGHT;
  }
  if (top_depth < left_depth && top_depth < right_depth && top_depth < bottom_depth) {
    return SIDE_TOP;
  }
  if (bottom_depth < left_depth && bottom_depth < right_depth && bottom_depth < top_depth) {
    return SIDE_BOTTOM;
  }
  return SIDE_NONE;
}

void CollisionComponent::updateBoundingBox(const float* rect) {
  for (int i = 0; i < BOX_SIZE; ++i) {
    bounding_box[i] = rect[i];
  }
}

void CollisionComponent::getBoundingBox(float (&out_rect)[4]) const {
  for (int i = 0; i < BOX_SIZE; ++i) {
    out_rect[i] = bounding_box[i];
  }
}
