#pragma once

// Counts sounds started on the mixer since construction: those still
// playing plus those that have finished. Only one counter may exist at a
// time (it owns the mixer's channel-finished hook).
class HitSoundCounter {
public:
  HitSoundCounter();
  ~HitSoundCounter();
  HitSoundCounter(const HitSoundCounter&) = delete;
  HitSoundCounter& operator=(const HitSoundCounter&) = delete;

  // Sounds started since construction.
  int started() const;

private:
  static int total();
  int baseline = 0;
};
