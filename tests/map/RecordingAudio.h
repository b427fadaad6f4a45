#pragma once

namespace kivotest {
// How often each sound was asked for since the last reset.
struct SoundCounts {
  int music = 0;
  int axe_man = 0;
  int box = 0;
  int coin = 0;
  int down_a_floor = 0;
  int heart = 0;
  int hit = 0;
  int power_up = 0;
};

SoundCounts& soundCounts();
} // namespace kivotest
