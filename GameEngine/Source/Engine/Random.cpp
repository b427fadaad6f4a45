#include "Engine/Random.h"

#include <cmath>

#include "Engine/DebugPrinter.h"

namespace KIVO {

namespace {
constexpr std::uint64_t STATE_STEP = 0x9E3779B97F4A7C15ull; // odd: every state is visited
constexpr std::uint64_t MIX_1 = 0xBF58476D1CE4E5B9ull;
constexpr std::uint64_t MIX_2 = 0x94D049BB133111EBull;
constexpr double TWO_TO_MINUS_53 = 1.0 / 9007199254740992.0;
} // namespace

std::uint64_t Random::next() {
  state += STATE_STEP;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * MIX_1;
  z = (z ^ (z >> 27)) * MIX_2;
  return z ^ (z >> 31);
}

double Random::unit() {
  return static_cast<double>(next() >> 11) * TWO_TO_MINUS_53;
}

int Random::integer(int min, int max) {
  const std::int64_t low = min < max ? min : max;
  const std::int64_t high = min < max ? max : min;
  // At most 2^32 values, so the count fits and so does low + offset.
  const std::uint64_t count = static_cast<std::uint64_t>(high - low) + 1u;
  // Draws below 2^64 mod count would make the low values likelier: the rest
  // is a whole number of rounds of `count`.
  const std::uint64_t uneven = (0u - count) % count;
  std::uint64_t draw = next();
  while (draw < uneven) {
    draw = next();
  }
  return static_cast<int>(low + static_cast<std::int64_t>(draw % count));
}

float Random::real(float min, float max) {
  if (!std::isfinite(min) || !std::isfinite(max)) {
    DebugPrinter() << "KIVO RANDOM error: real: (" << min << ", " << max
                   << ") refused: bounds not finite" << std::endl;
    return 0.0f;
  }
  if (min == max) {
    return min;
  }
  const double span = static_cast<double>(max) - min;
  // One rounding, spelled out: a compiler left to fuse the multiply and add
  // on some machines only would give those machines other numbers.
  const float value = static_cast<float>(std::fma(span, unit(), min));
  // Rounding to float can land on `max` itself, which is never drawn.
  return value == max ? std::nextafter(max, min) : value;
}

bool Random::chance(float p) {
  if (std::isnan(p)) {
    DebugPrinter() << "KIVO RANDOM error: chance: nan refused: not a number" << std::endl;
    return false;
  }
  return unit() < p;
}

} // namespace KIVO
