#include "Components/WalkCycle.h"

#include <map>

#include "Engine/Renderer.h"
#include "Engine/Sprite.h"

namespace {
const char* const WALK_TAG = "walk";

// The sheet read from `sheet_file`, shared with the actors that read it
// before while any of them is alive; null when it cannot be read.
std::shared_ptr<const KIVO::SpriteSheet> sharedSheet(const std::string& sheet_file) {
  static std::map<std::string, std::weak_ptr<const KIVO::SpriteSheet>> read;
  if (auto known = read[sheet_file].lock()) {
    return known;
  }
  auto sheet = std::make_shared<KIVO::SpriteSheet>();
  if (!sheet->load(sheet_file)) {
    return nullptr;
  }
  read[sheet_file] = sheet;
  return sheet;
}
} // namespace

bool WalkCycle::setup(KIVO::Renderer* renderer, const std::string& sheet_file) {
  look.reset();
  is_walking = false;
  if (renderer == nullptr) {
    return false;
  }
  std::shared_ptr<const KIVO::SpriteSheet> read = sharedSheet(sheet_file);
  if (!read) {
    return false;
  }
  KIVO::AnimationClip clip = read->clip(WALK_TAG);
  std::unique_ptr<KIVO::Sprite> sprite = renderer->createUniqueSprite();
  if (clip.frames.empty() || !sprite || !read->show(*sprite, clip.frames.front().frame)) {
    return false;
  }
  sheet = std::move(read);
  walk = std::move(clip);
  animator.sheet(*sheet);
  // Played once here, so that the first walk in the game allocates nothing.
  if (!animator.play(walk)) {
    return false;
  }
  look = std::move(sprite);
  return true;
}

void WalkCycle::update(double delta_time, bool walking) {
  if (!ready()) {
    return;
  }
  if (walking && !is_walking) {
    animator.play(walk);
  }
  is_walking = walking;
  if (walking) {
    animator.update(delta_time);
  }
}

int WalkCycle::frame() const {
  return is_walking ? animator.frame() : -1;
}

const KIVO::Sprite* WalkCycle::shown(const KIVO::Sprite* body) const {
  if (body == nullptr || !ready() || !is_walking) {
    return body;
  }
  // Assigning through the base copies where and how the body is drawn, not
  // its picture: the walk's sprite keeps the sheet's.
  static_cast<KIVO::Sprite&>(*look) = *body;
  animator.apply(*look);
  look->width(body->width());
  look->height(body->height());
  return look.get();
}
