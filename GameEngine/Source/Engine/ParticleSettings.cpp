// The emitter's settings: each checked, each refusal one log line.
#include "Engine/Particles.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/DebugPrinter.h"
#include "Engine/ParticleRules.h"

namespace KIVO {

using namespace PARTICLE_RULES;

bool ParticleEmitter::rate(float per_second) {
  if (!finite(per_second) || per_second < 0.0f) {
    std::ostringstream value;
    value << per_second << " per second refused: it must be finite and not negative";
    refuse("rate", value.str());
    return false;
  }
  // What the old rate owed but had not yet emitted, less than one particle.
  const double owed = rate_carry + static_cast<double>(per_second_rate) * rate_clock -
                      static_cast<double>(rate_emitted);
  rate_carry = std::min(std::max(owed, 0.0), std::nextafter(1.0, 0.0));
  rate_clock = 0.0;
  rate_emitted = 0;
  per_second_rate = per_second;
  return true;
}

int ParticleEmitter::burst(int count) {
  if (count < 0) {
    refuse("burst", std::to_string(count) + " particles refused: negative");
    return 0;
  }
  return emit(count, 0.0f);
}

bool ParticleEmitter::burstAt(double seconds, int count) {
  if (!std::isfinite(seconds) || seconds < 0.0 || count < 0) {
    std::ostringstream value;
    value << count << " particles at " << seconds
          << " s refused: the time must be finite and not negative, the count not negative";
    refuse("burstAt", value.str());
    return false;
  }
  const ScheduledBurst scheduled{seconds, count};
  // After those at the same time, so that bursts keep the order they were asked in.
  const auto at = std::upper_bound(
      bursts.begin() + static_cast<std::ptrdiff_t>(next_burst), bursts.end(), scheduled,
      [](const ScheduledBurst& a, const ScheduledBurst& b) { return a.seconds < b.seconds; });
  bursts.insert(at, scheduled);
  return true;
}

bool ParticleEmitter::lifetime(float min_seconds, float max_seconds) {
  if (!finite(min_seconds) || !finite(max_seconds) || min_seconds <= 0.0f ||
      max_seconds < min_seconds) {
    refuse("lifetime", pair(min_seconds, max_seconds) +
                           " s refused: both must be positive and finite, min <= max");
    return false;
  }
  lifetime_min = min_seconds;
  lifetime_max = max_seconds;
  return true;
}

bool ParticleEmitter::position(float x, float y) {
  if (!finite(x) || !finite(y)) {
    refuse("position", pair(x, y) + " refused: not finite");
    return false;
  }
  origin = Point2D(x, y);
  return true;
}

void ParticleEmitter::emitFromPoint() {
  emission_shape = POINT;
  shape_width = 0.0f;
  shape_height = 0.0f;
}

bool ParticleEmitter::emitFromRectangle(float width, float height) {
  if (!finite(width) || !finite(height) || width < 0.0f || height < 0.0f) {
    refuse("emitFromRectangle",
           pair(width, height) + " refused: it must be finite and not negative");
    return false;
  }
  emission_shape = RECTANGLE;
  shape_width = width;
  shape_height = height;
  return true;
}

bool ParticleEmitter::emitFromCircle(float radius) {
  if (!finite(radius) || radius < 0.0f) {
    std::ostringstream value;
    value << "a radius of " << radius << " refused: it must be finite and not negative";
    refuse("emitFromCircle", value.str());
    return false;
  }
  emission_shape = CIRCLE;
  shape_width = radius;
  shape_height = 0.0f;
  return true;
}

bool ParticleEmitter::direction(float radians, float spread) {
  if (!finite(radians) || !finite(spread) || spread < 0.0f) {
    refuse("direction",
           pair(radians, spread) + " refused: both must be finite, the spread not negative");
    return false;
  }
  direction_angle = radians;
  spread_angle = spread;
  return true;
}

bool ParticleEmitter::speed(float min, float max) {
  if (!finite(min) || !finite(max) || max < min) {
    refuse("speed", pair(min, max) + " refused: both must be finite, min <= max");
    return false;
  }
  speed_min = min;
  speed_max = max;
  return true;
}

bool ParticleEmitter::gravity(float x, float y) {
  if (!finite(x) || !finite(y)) {
    refuse("gravity", pair(x, y) + " refused: not finite");
    return false;
  }
  acceleration = Point2D(x, y);
  return true;
}

bool ParticleEmitter::drag(float per_second) {
  if (!finite(per_second) || per_second < 0.0f) {
    std::ostringstream value;
    value << per_second << " per second refused: it must be finite and not negative";
    refuse("drag", value.str());
    return false;
  }
  drag_rate = per_second;
  return true;
}

bool ParticleEmitter::rotation(float min, float max) {
  if (!finite(min) || !finite(max) || max < min) {
    refuse("rotation", pair(min, max) + " refused: both must be finite, min <= max");
    return false;
  }
  rotation_min = min;
  rotation_max = max;
  return true;
}

bool ParticleEmitter::spin(float min, float max) {
  if (!finite(min) || !finite(max) || max < min) {
    refuse("spin", pair(min, max) + " refused: both must be finite, min <= max");
    return false;
  }
  spin_min = min;
  spin_max = max;
  return true;
}

bool ParticleEmitter::sizeOverLife(const std::vector<ParticleSize>& keys) {
  if (keys.empty() || keys.size() > static_cast<std::size_t>(MAX_KEYFRAMES)) {
    refuse("sizeOverLife", std::to_string(keys.size()) + " keyframes refused: 1 to " +
                               std::to_string(MAX_KEYFRAMES) + " are taken");
    return false;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const ParticleSize& key = keys[i];
    if (!unit(key.time) || !finite(key.size) || key.size < 0.0f) {
      refuse("sizeOverLife",
             "keyframe " + std::to_string(i) + " " + pair(key.time, key.size) +
                 " refused: the time must be 0..1, the size finite and not negative");
      return false;
    }
    if (i > 0 && key.time < keys[i - 1].time) {
      refuse("sizeOverLife", "keyframe " + std::to_string(i) + " refused: out of order (time " +
                                 pair(keys[i - 1].time, key.time) + ")");
      return false;
    }
  }
  std::copy(keys.begin(), keys.end(), size_keys.begin());
  size_key_count = static_cast<int>(keys.size());
  return true;
}

bool ParticleEmitter::colourOverLife(const std::vector<ParticleColour>& keys) {
  if (keys.empty() || keys.size() > static_cast<std::size_t>(MAX_KEYFRAMES)) {
    refuse("colourOverLife", std::to_string(keys.size()) + " keyframes refused: 1 to " +
                                 std::to_string(MAX_KEYFRAMES) + " are taken");
    return false;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const ParticleColour& key = keys[i];
    if (!unit(key.time) || !unit(key.colour.r) || !unit(key.colour.g) || !unit(key.colour.b) ||
        !unit(key.opacity)) {
      refuse("colourOverLife", "keyframe " + std::to_string(i) +
                                   " refused: the time, the channels and the opacity must be 0..1");
      return false;
    }
    if (i > 0 && key.time < keys[i - 1].time) {
      refuse("colourOverLife", "keyframe " + std::to_string(i) + " refused: out of order (time " +
                                   pair(keys[i - 1].time, key.time) + ")");
      return false;
    }
  }
  std::copy(keys.begin(), keys.end(), colour_keys.begin());
  colour_key_count = static_cast<int>(keys.size());
  return true;
}

float ParticleEmitter::sizeAt(float time) const {
  return keyed(size_keys, size_key_count, time, DEFAULT_SIZE, SizeOf());
}

Colour ParticleEmitter::colourAt(float time) const {
  return keyed(colour_keys, colour_key_count, time, Colour(1.0f, 1.0f, 1.0f), ColourOf());
}

float ParticleEmitter::opacityAt(float time) const {
  return keyed(colour_keys, colour_key_count, time, 1.0f, OpacityOf());
}

void ParticleEmitter::drawAsDiscs() {
  particle_look = DISC;
}

void ParticleEmitter::drawAsSquares() {
  particle_look = SQUARE;
}

bool ParticleEmitter::drawAsPicture(const std::string& name) {
  return drawAsPicture(name, Rect());
}

bool ParticleEmitter::drawAsPicture(const std::string& name, const Rect& source) {
  if (name.empty()) {
    refuse("drawAsPicture", "refused: no texture name");
    return false;
  }
  const bool whole =
      source.width == 0.0f && source.height == 0.0f && source.x == 0.0f && source.y == 0.0f;
  if (!whole &&
      (!finite(source.x) || !finite(source.y) || !finite(source.width) || !finite(source.height) ||
       source.width <= 0.0f || source.height <= 0.0f || source.x < 0.0f || source.y < 0.0f)) {
    std::ostringstream value;
    value << "the region (" << source.x << ", " << source.y << ", " << source.width << ", "
          << source.height << ") of " << printable(name)
          << " refused: it must be finite, with a positive size and a corner not negative";
    refuse("drawAsPicture", value.str());
    return false;
  }
  particle_look = PICTURE;
  texture_name = name;
  texture_region = source;
  texture_loaded = false;
  texture_failed = false;
  return true;
}

void ParticleEmitter::space(Space where) {
  if (where == particle_space) {
    return;
  }
  const Point2D shift = where == LOCAL ? -origin : origin;
  for (Particle& p : particles) {
    p.position += shift;
  }
  particle_space = where;
}

} // namespace KIVO
