#pragma once

// The particle emitter's shared rules: the checks its settings make and the
// curves its particles follow, used by both halves of its source.

#include <array>
#include <cmath>
#include <sstream>
#include <string>

#include "Engine/DebugPrinter.h"
#include "Engine/Particles.h"

namespace KIVO::PARTICLE_RULES {
constexpr float TWO_PI = 6.28318530718f;
constexpr float DEFAULT_SIZE = 8.0f; // pixels
// A particle is due once rate x time comes this close to a whole number, so
// that steps which add up to a whole second in real numbers, but not quite
// in doubles, still give the whole count.
constexpr double DUE_TOLERANCE = 1e-9;

inline bool finite(float value) {
  return std::isfinite(value);
}

inline float lerp(float from, float to, float t) {
  return from + (to - from) * t;
}

inline void refuse(const char* call, const std::string& what) {
  DebugPrinter() << "KIVO PARTICLES error: " << call << ": " << what << std::endl;
}

inline std::string pair(float a, float b) {
  std::ostringstream text;
  text << "(" << a << ", " << b << ")";
  return text.str();
}

// A keyframe value at `time`: the nearest key before the first and after the
// last, a straight line between two.
template <class Key, class Value, class Get>
inline Value keyed(const std::array<Key, ParticleEmitter::MAX_KEYFRAMES>& keys, int count, float time,
            Value fallback, Get get) {
  if (count == 0) {
    return fallback;
  }
  if (!(time > keys[0].time)) {
    return get(keys[0]);
  }
  for (int i = 0; i + 1 < count; ++i) {
    const Key& a = keys[static_cast<std::size_t>(i)];
    const Key& b = keys[static_cast<std::size_t>(i + 1)];
    if (time < b.time) {
      const float t = (time - a.time) / (b.time - a.time);
      return get(a, b, t);
    }
  }
  return get(keys[static_cast<std::size_t>(count - 1)]);
}

struct SizeOf {
  float operator()(const ParticleSize& k) const { return k.size; }
  float operator()(const ParticleSize& a, const ParticleSize& b, float t) const {
    return lerp(a.size, b.size, t);
  }
};
struct ColourOf {
  Colour operator()(const ParticleColour& k) const { return k.colour; }
  Colour operator()(const ParticleColour& a, const ParticleColour& b, float t) const {
    return Colour(lerp(a.colour.r, b.colour.r, t), lerp(a.colour.g, b.colour.g, t),
                  lerp(a.colour.b, b.colour.b, t));
  }
};
struct OpacityOf {
  float operator()(const ParticleColour& k) const { return k.opacity; }
  float operator()(const ParticleColour& a, const ParticleColour& b, float t) const {
    return lerp(a.opacity, b.opacity, t);
  }
};

inline bool unit(float value) {
  return value >= 0.0f && value <= 1.0f;
}
} // namespace KIVO::PARTICLE_RULES
