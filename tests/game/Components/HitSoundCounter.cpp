#include "game/Components/HitSoundCounter.h"

#include <SDL_mixer.h>
#include <atomic>

namespace {
std::atomic<int> finished_voices{0};

void onChannelFinished(int /*channel*/) {
  ++finished_voices;
}
} // namespace

HitSoundCounter::HitSoundCounter() {
  finished_voices = 0;
  Mix_ChannelFinished(onChannelFinished);
  baseline = total();
}

HitSoundCounter::~HitSoundCounter() {
  Mix_ChannelFinished(nullptr);
}

int HitSoundCounter::started() const {
  return total() - baseline;
}

int HitSoundCounter::total() {
  // The mixer finishes voices on its own thread: repeat until no voice
  // finished while the playing ones were counted.
  for (;;) {
    const int before = finished_voices.load();
    const int playing = Mix_Playing(-1);
    const int after = finished_voices.load();
    if (before == after) {
      return after + playing;
    }
  }
}
