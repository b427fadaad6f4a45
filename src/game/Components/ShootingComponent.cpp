#include "Components/ShootingComponent.h"

#include <cmath>
#include <limits>

#include "Components/CollisionComponent.h"
#include "Components/SpriteComponent.h"
#include "Engine/Renderer.h"
#include "Engine/Sprite.h"
#include "SceneObjects/Enemies/Enemy.h"
#include "SceneObjects/InteractableObjects.h"
#include "SceneObjects/Projectile.h"

namespace {
const char* const ARROW_IMAGE = "/data/aiming_arrow.png";
const float ARROW_WIDTH = 150.0f;
const float ARROW_HEIGHT = 10.0f;
// Where the arrow sits relative to the shooter's top-left corner.
const float ARROW_OFFSET_X = -45.0f;
const float ARROW_OFFSET_Y = 30.0f;
// A shot to the left turns the arrow by this much more than atan gives.
const float LEFT_TURN = 3.1f;

bool hasSprite(GameObject* object) {
  return object != nullptr && object->spriteComponent() != nullptr &&
         object->spriteComponent()->getSprite() != nullptr;
}

// Whether `projectile`'s box touches `other`'s. Objects without a box never
// touch.
bool touches(Projectile* projectile, GameObject* other) {
  CollisionComponent* own = projectile->collisionComponent();
  CollisionComponent* boxed = other->collisionComponent();
  return own != nullptr && boxed != nullptr && own->hits(*boxed);
}
} // namespace

ShootingComponent::ShootingComponent(KIVO::Renderer* renderer, bool use_arrow) {
  if (use_arrow && addSpriteComponent(renderer, ARROW_IMAGE)) {
    KIVO::Sprite* arrow = sprite_component->getSprite();
    arrow->xPos(0.0f);
    arrow->yPos(0.0f);
    arrow->width(ARROW_WIDTH);
    arrow->height(ARROW_HEIGHT);
  }
}

ShootingComponent::~ShootingComponent() {
  reset();
  delete sprite_component;
  sprite_component = nullptr;
}

void ShootingComponent::Fire(KIVO::Renderer* renderer, float start_x, float start_y, float x_dir,
                             float y_dir) {
  // A shot without a direction would hang in the air for ever.
  if (x_dir == 0.0f && y_dir == 0.0f) {
    return;
  }
  x_shoot = x_dir;
  y_shoot = y_dir;

  auto* projectile = new Projectile();
  if (!projectile->setup(renderer, speed, range, start_x, start_y, x_dir, y_dir)) {
    delete projectile;
    return;
  }
  KIVO::Sprite* sprite = projectile->spriteComponent()->getSprite();
  sprite->width(size);
  sprite->height(size);
  projectiles.push_back(projectile);
}

void ShootingComponent::removeProjectile(std::size_t index) {
  delete projectiles[index];
  projectiles.erase(projectiles.begin() + static_cast<std::ptrdiff_t>(index));
}

void ShootingComponent::maintainProjectiles(AudioManager* audio, double delta_time,
                                            std::vector<GameObject*> colliders, int damage) {
  if (has_shot) {
    current_time = static_cast<float>(current_time + delta_time);
    if (current_time >= SHOOT_DELAY) {
      has_shot = false;
      current_time = 0.0f;
    }
  }

  std::size_t index = 0;
  while (index < projectiles.size()) {
    Projectile* projectile = projectiles[index];
    projectile->updateCollisionComponent();
    if (projectile->update(delta_time)) {
      removeProjectile(index);
      continue;
    }

    bool hit = false;
    for (GameObject* collider : colliders) {
      // Only enemies can be damaged; an enemy without a picture is out of play.
      auto* enemy = dynamic_cast<Enemy*>(collider);
      if (enemy == nullptr || !hasSprite(enemy)) {
        continue;
      }
      enemy->updateCollisionComponent();
      if (touches(projectile, enemy)) {
        removeProjectile(index);
        enemy->takeDamage(audio, damage);
        hit = true;
        break;
      }
    }
    if (!hit) {
      ++index;
    }
  }
}

bool ShootingComponent::hitPlayer(double delta_time, GameObject* collider,
                                  std::vector<InteractableObjects*> scene_objects) {
  std::size_t index = 0;
  while (index < projectiles.size()) {
    Projectile* projectile = projectiles[index];
    projectile->updateCollisionComponent();
    if (projectile->update(delta_time)) {
      removeProjectile(index);
      continue;
    }

    if (hasSprite(collider)) {
      collider->updateCollisionComponent();
      if (touches(projectile, collider)) {
        removeProjectile(index);
        return true;
      }
    }

    for (InteractableObjects* crate : scene_objects) {
      if (hasSprite(crate) && touches(projectile, crate)) {
        removeProjectile(index);
        return false;
      }
    }
    ++index;
  }
  return false;
}

void ShootingComponent::render(KIVO::Renderer* renderer) {
  if (renderer == nullptr) {
    return;
  }
  for (Projectile* projectile : projectiles) {
    if (hasSprite(projectile)) {
      renderer->renderSprite(*projectile->spriteComponent()->getSprite());
    }
  }
  if (sprite_component != nullptr && sprite_component->getSprite() != nullptr) {
    renderer->renderSprite(*sprite_component->getSprite());
  }
}

void ShootingComponent::reset() {
  for (Projectile* projectile : projectiles) {
    delete projectile;
  }
  projectiles.clear();
}

void ShootingComponent::setSpeed(float value) {
  speed = value;
}

void ShootingComponent::setSize(float value) {
  size = value;
}

float ShootingComponent::getSpeed() const {
  return speed;
}

float ShootingComponent::getSize() const {
  return size;
}

float ShootingComponent::getRange() const {
  return range;
}

bool ShootingComponent::addSpriteComponent(KIVO::Renderer* renderer,
                                           const std::string& texture_location) {
  delete sprite_component;
  sprite_component = SpriteComponent::create(renderer, texture_location);
  return sprite_component != nullptr;
}

SpriteComponent* ShootingComponent::spriteComponent() {
  return sprite_component;
}

void ShootingComponent::arrow_control(float x_pos, float y_pos) {
  if (sprite_component == nullptr || sprite_component->getSprite() == nullptr) {
    return;
  }
  KIVO::Sprite* arrow = sprite_component->getSprite();
  arrow->xPos(x_pos + ARROW_OFFSET_X);
  arrow->yPos(y_pos + ARROW_OFFSET_Y);
  calcAngle(x_shoot, y_shoot);
}

float ShootingComponent::calcAngle(float x, float y) {
  KIVO::Sprite* arrow = sprite_component != nullptr ? sprite_component->getSprite() : nullptr;
  // No direction yet: keep the arrow as it is (pointing right at first).
  if (x == 0.0f && y == 0.0f) {
    return arrow != nullptr ? arrow->rotationInRadians() : 0.0f;
  }

  float angle;
  if (x == 0.0f) {
    // Straight up or down: the limit of atan(y / x).
    const float infinity = std::numeric_limits<float>::infinity();
    angle = std::atan(y > 0.0f ? infinity : -infinity);
  } else {
    angle = std::atan(y / x);
    if (x == -1.0f) {
      angle = LEFT_TURN + angle;
    }
  }
  if (arrow != nullptr) {
    arrow->rotationInRadians(angle);
  }
  return angle;
}

void ShootingComponent::hasShot(bool value) {
  has_shot = value;
}

bool ShootingComponent::hasShot() {
  return has_shot;
}

void ShootingComponent::hasReset(bool value) {
  has_reset = value;
}

bool ShootingComponent::hasReset() {
  return has_reset;
}

const std::vector<Projectile*>& ShootingComponent::getProjectiles() const {
  return projectiles;
}
