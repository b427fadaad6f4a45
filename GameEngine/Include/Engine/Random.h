#pragma once

/// @file
/// A seeded random generator that repeats on every machine.

#include <cstdint>

namespace KIVO {

/// Random numbers a game seeds itself, so that a run can be played again: the
/// same seed gives the same numbers on every machine and with every compiler.
/// The whole generator is written out here, not taken from the standard
/// library, whose number distributions differ between implementations.
///
/// The state is one 64-bit number. Each draw adds 0x9E3779B97F4A7C15 to it
/// (modulo 2^64) and returns the new state z mixed by
///
/// @code
///   z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9
///   z = (z ^ (z >> 27)) * 0x94D049BB133111EB
///   z =  z ^ (z >> 31)
/// @endcode
///
/// Every seed, 0 included, is a good one; the numbers repeat after 2^64 draws.
/// Not for secrets, and one generator is not to be shared between threads.
class Random {
public:
  /// A generator at the start of `seed_value`'s sequence.
  explicit Random(std::uint64_t seed_value) : state(seed_value) {}

  /// Starts the sequence of `seed_value` again from its beginning.
  void seed(std::uint64_t seed_value) { state = seed_value; }

  /// The next 64 random bits.
  std::uint64_t next();

  /// A whole number from `min` to `max`, both included, every value equally
  /// likely; the bounds may come in either order (integer(6, 1) is a die).
  /// INT_MIN to INT_MAX is allowed.
  int integer(int min, int max);

  /// A number from `min` up to but not including `max`: min + (max - min) x u
  /// for u uniform in [0, 1), so real(1, 0) gives (0, 1]. real(a, a) is a.
  /// Bounds that are NaN or infinite: 0, nothing drawn, one line logged.
  float real(float min, float max);

  /// True with probability `p`: never for p <= 0, always for p >= 1. Draws one
  /// number whatever p is, so the sequence does not depend on it. A NaN p:
  /// false, nothing drawn, one line logged.
  bool chance(float p);

private:
  /// A uniform double in [0, 1), from the top 53 bits of a draw.
  double unit();

  std::uint64_t state;
};

} // namespace KIVO
