// The world tests link this recording audio manager in place of the real one:
// it opens no device and counts every sound the rooms and enemies ask for, so
// tests can check which sounds a frame played and how often.
#include "RecordingAudio.h"

#include "Components/AudioManager.h"

namespace world_test {
SoundCounts& soundCounts() {
  static SoundCounts counts;
  return counts;
}
} // namespace world_test

AudioManager::~AudioManager() = default;

bool AudioManager::audioSetUp() {
  return true;
}

void AudioManager::playGameMusic() {
  ++world_test::soundCounts().music;
}

void AudioManager::playAxeMan() {
  ++world_test::soundCounts().axe_man;
}

void AudioManager::playBox() {
  ++world_test::soundCounts().box;
}

void AudioManager::playCoin() {
  ++world_test::soundCounts().coin;
}

void AudioManager::playDownAFloor() {
  ++world_test::soundCounts().down_a_floor;
}

void AudioManager::playHeart() {
  ++world_test::soundCounts().heart;
}

void AudioManager::playHit() {
  ++world_test::soundCounts().hit;
}

void AudioManager::playPowerUp() {
  ++world_test::soundCounts().power_up;
}

void AudioManager::replayGameMusic(double deltaTime) {
  time += static_cast<float>(deltaTime);
}
