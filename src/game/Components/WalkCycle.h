#pragma once

#include <memory>
#include <string>

#include "Engine/Animation.h"
#include "Engine/SpriteSheet.h"

namespace KIVO {
class Renderer;
class Sprite;
} // namespace KIVO

// The walk an actor shows while it moves: the "walk" frames of its sheet,
// played in game seconds, so that they follow the fixed steps. Standing, the
// actor shows its own single picture, the sheet's still frame. Only the
// drawing changes: the actor's own sprite keeps its picture, position and
// size, so nothing of the rules sees the walk.
//
// Everything is made at set-up (a kind's sheet is read once, while any actor
// of the kind is alive); stepping and drawing allocate nothing. A
// walk cycle without a sheet (never set up, or its files missing) always
// shows the actor's own sprite.
class WalkCycle {
public:
  WalkCycle() = default;
  WalkCycle(const WalkCycle&) = delete;
  WalkCycle& operator=(const WalkCycle&) = delete;
  // The sheet and the animator's pointer to it move together.
  WalkCycle(WalkCycle&&) noexcept = default;
  WalkCycle& operator=(WalkCycle&&) noexcept = default;

  // Reads `sheet_file` and makes the sprite the walk is drawn with. False,
  // with the engine's line on the log, when the sheet, its "walk" tag or its
  // picture cannot be read: the actor then stays in its own picture.
  bool setup(KIVO::Renderer* renderer, const std::string& sheet_file);
  bool ready() const { return look != nullptr; }

  // One step of delta_time seconds in which the actor walked or stood; a
  // walk starts from its first stride.
  void update(double delta_time, bool walking);
  bool walking() const { return is_walking; }
  // The sheet frame shown; -1 while the actor stands (its own picture).
  int frame() const;

  // What to draw for `body`, the actor's own sprite: the body itself while
  // it stands, else the walk's sprite showing the current frame where the
  // body is, at its size, tint, opacity and mirroring.
  const KIVO::Sprite* shown(const KIVO::Sprite* body) const;

private:
  // Shared by the actors of a kind while any of them lives.
  std::shared_ptr<const KIVO::SpriteSheet> sheet;
  KIVO::Animator animator;
  KIVO::AnimationClip walk;
  std::unique_ptr<KIVO::Sprite> look;
  bool is_walking = false;
};
