#include "Components/AudioManager.h"

namespace {
constexpr float MUSIC_RESTART = 86.0f; // seconds: the length of the music track
constexpr float MUSIC_TRIGGER = 87.0f; // past this the music starts again

constexpr const char* GAME_MUSIC = "/data/Audio/Game Music.mp3";
constexpr const char* AXE_MAN = "/data/Audio/Axe Man.mp3";
constexpr const char* BOX = "/data/Audio/Box.mp3";
constexpr const char* COIN = "/data/Audio/Coin.mp3";
constexpr const char* DOWN_A_FLOOR = "/data/Audio/Going Down A Floor.mp3";
constexpr const char* HEART = "/data/Audio/Heart.mp3";
constexpr const char* HIT_HURT = "/data/Audio/Hit_Hurt.mp3";
constexpr const char* POWER_UP = "/data/Audio/PowerUp.mp3";
} // namespace

AudioManager::~AudioManager() {
  // Silence every voice before the sounds they play are released.
  for (KIVO::Sound* sound : {&gameMusic_MP3, &axe_Man_MP3, &Box_MP3, &Coin_MP3, &DownAFLoor_MP3,
                             &Heart_MP3, &HitHurt_MP3, &PowerUp_MP3}) {
    sound->stop();
  }
}

// A damaged sound stops the start-up with a line naming it, as a damaged
// picture does, instead of leaving a game that is silently missing an
// effect; the sounds after it are not loaded.
bool AudioManager::audioSetUp() {
  return gameMusic_MP3.load(GAME_MUSIC) && axe_Man_MP3.load(AXE_MAN) && Box_MP3.load(BOX) &&
         Coin_MP3.load(COIN) && DownAFLoor_MP3.load(DOWN_A_FLOOR) && Heart_MP3.load(HEART) &&
         HitHurt_MP3.load(HIT_HURT) && PowerUp_MP3.load(POWER_UP);
}

// Each play is a new voice; when all are busy the sound is skipped.
void AudioManager::playGameMusic() {
  gameMusic_MP3.play();
}
void AudioManager::playAxeMan() {
  axe_Man_MP3.play();
}
void AudioManager::playBox() {
  Box_MP3.play();
}
void AudioManager::playCoin() {
  Coin_MP3.play();
}
void AudioManager::playDownAFloor() {
  DownAFLoor_MP3.play();
}
void AudioManager::playHeart() {
  Heart_MP3.play();
}
void AudioManager::playHit() {
  HitHurt_MP3.play();
}
void AudioManager::playPowerUp() {
  PowerUp_MP3.play();
}

void AudioManager::replayGameMusic(double deltaTime) {
  if (time < MUSIC_RESTART) {
    time = static_cast<float>(time + deltaTime);
  } else if (time > MUSIC_TRIGGER) {
    playGameMusic();
    time = 0.0f;
  }
  // Once the track length is reached, jump past the trigger so the music
  // starts again on the next frame.
  if (time >= MUSIC_RESTART) {
    time += 1.0f;
  }
}
