// The world tests link this recording audio manager in place of the real one:
// it opens no device and counts every sound the rooms and enemies ask for, so
// tests can check which sounds a frame played and how often.
#include "RecordingAudio.h"

#include "Components/AudioManager.h"

namespace kivotest {
SoundCounts& soundCounts() {
  static SoundCounts counts;
  return counts;
}
} // namespace kivotest

AudioManager::~AudioManager() = default;

bool AudioManager::audioSetUp() {
  return true;
}

void AudioManager::playGameMusic() {
  ++kivotest::soundCounts().music;
}

void AudioManager::playAxeMan() {
  ++kivotest::soundCounts().axe_man;
}

void AudioManager::playBox() {
  ++kivotest::soundCounts().box;
}

void AudioManager::playCoin() {
  ++kivotest::soundCounts().coin;
}

void AudioManager::playDownAFloor() {
  ++kivotest::soundCounts().down_a_floor;
}

void AudioManager::playHeart() {
  ++kivotest::soundCounts().heart;
}

void AudioManager::playHit() {
  ++kivotest::soundCounts().hit;
}

void AudioManager::playPowerUp() {
  ++kivotest::soundCounts().power_up;
}

void AudioManager::replayGameMusic(double deltaTime) {
  time += static_cast<float>(deltaTime);
}
