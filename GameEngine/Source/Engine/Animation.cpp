#include "Engine/Animation.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Engine/DebugPrinter.h"
#include "Engine/Sprite.h"
#include "Engine/SpriteSheet.h"

namespace KIVO {

namespace {
// Endings counted past what a long long holds stay at its largest.
long long addEndings(long long count, double laps) {
  const double room = static_cast<double>(LLONG_MAX - count);
  return laps >= room ? LLONG_MAX : count + static_cast<long long>(laps);
}
} // namespace

void Animator::sheet(const SpriteSheet& sheet) {
  frames_of = &sheet;
  stop();
}

bool Animator::play(const AnimationClip& clip) {
  auto refuse = [&](const std::string& why) {
    DebugPrinter() << "KIVO ANIMATION error: play: \"" << printable(clip.name) << "\": " << why
                   << std::endl;
    return false;
  };
  if (frames_of == nullptr) {
    return refuse("the animator has no sprite sheet");
  }
  if (clip.frames.empty()) {
    return refuse("the clip has no frame");
  }
  double length = 0.0;
  for (size_t i = 0; i < clip.frames.size(); ++i) {
    const AnimationFrame& frame = clip.frames[i];
    if (frames_of->region(frame.frame) == nullptr) {
      return refuse("frame " + std::to_string(i) + " is sheet frame " +
                    std::to_string(frame.frame) + ", which the sheet has not got (" +
                    std::to_string(frames_of->frameCount()) + " frames)");
    }
    // A frame of no time would never show, and a clip of no time never ends.
    if (!(frame.seconds > 0.0) || !std::isfinite(frame.seconds)) {
      return refuse("frame " + std::to_string(i) + " lasts " + std::to_string(frame.seconds) +
                    " seconds; frames last a positive, finite time");
    }
    length += frame.seconds;
  }
  if (!std::isfinite(length)) {
    return refuse("the clip lasts longer than a double holds");
  }
  clip_name.assign(clip.name);
  mode = clip.mode;
  const size_t count = clip.frames.size();
  // A ping-pong cycle goes there and back without showing either end twice.
  const size_t steps = mode == AnimationClip::PING_PONG && count > 1 ? 2 * count - 2 : count;
  order.resize(steps);
  positions.resize(steps);
  ends.resize(steps);
  double end = 0.0;
  for (size_t i = 0; i < steps; ++i) {
    const size_t at = i < count ? i : 2 * count - 2 - i;
    positions[i] = static_cast<int>(at);
    order[i] = clip.frames[at].frame;
    end += clip.frames[at].seconds;
    ends[i] = end;
  }
  restart();
  return true;
}

bool Animator::playIfNew(const AnimationClip& clip) {
  if (playing() && clip_name == clip.name) {
    return true;
  }
  return play(clip);
}

void Animator::stop() {
  order.clear();
  positions.clear();
  ends.clear();
  clip_name.clear();
  clock = 0.0;
  step = 0;
  ended_now = false;
  stopped_at_end = false;
  ending_count = 0;
}

void Animator::restart() {
  clock = speed_factor < 0.0 ? ends.back() : 0.0;
  ended_now = false;
  stopped_at_end = false;
  ending_count = 0;
  locate();
}

void Animator::speed(double factor) {
  if (!std::isfinite(factor)) {
    DebugPrinter() << "KIVO ANIMATION error: speed: refusing " << factor << "; the speed stays "
                   << speed_factor << std::endl;
    return;
  }
  speed_factor = factor;
}

void Animator::update(double seconds) {
  ended_now = false;
  if (!std::isfinite(seconds) || seconds < 0.0) {
    DebugPrinter() << "KIVO ANIMATION error: update: refusing " << seconds
                   << " seconds; game time runs forwards" << std::endl;
    return;
  }
  const double moved = seconds * speed_factor;
  if (order.empty() || stopped_at_end || moved == 0.0 || !std::isfinite(moved)) {
    return;
  }
  const double length = ends.back();
  const double at = clock + moved;
  if (mode == AnimationClip::ONCE) {
    if (at >= length || at <= 0.0) {
      clock = at >= length ? length : 0.0;
      stopped_at_end = true;
      ended_now = true;
      ending_count = addEndings(ending_count, 1.0);
    } else {
      clock = at;
    }
  } else if (at >= length || at < 0.0) {
    const double laps = std::floor(at / length);
    clock = at - laps * length;
    // Rounding can leave the clock a hair outside the cycle.
    if (!(clock >= 0.0 && clock < length)) {
      clock = 0.0;
    }
    ended_now = true;
    ending_count = addEndings(ending_count, std::fabs(laps));
  } else {
    clock = at;
  }
  locate();
}

void Animator::locate() {
  const auto past = std::upper_bound(ends.begin(), ends.end(), clock);
  const auto last = static_cast<int>(ends.size()) - 1;
  step = std::min(static_cast<int>(past - ends.begin()), last);
}

int Animator::frame() const {
  return order.empty() ? -1 : order[static_cast<size_t>(step)];
}

int Animator::frameIndex() const {
  return order.empty() ? -1 : positions[static_cast<size_t>(step)];
}

bool Animator::apply(Sprite& sprite) const {
  if (order.empty() || frames_of == nullptr) {
    return false;
  }
  if (sprite.getTexture() == nullptr) {
    return frames_of->show(sprite, frame());
  }
  return frames_of->showRectangle(sprite, frame());
}

} // namespace KIVO
