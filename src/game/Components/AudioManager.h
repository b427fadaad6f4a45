#pragma once

#include "Engine/Sound.h"

// Loads the game's music and sound effects through the virtual file system,
// decodes each fully into memory and plays them on request. Every play starts
// a new voice; overlapping triggers are mixed together.
class AudioManager {
public:
  AudioManager() = default;
  // Stops every voice of the game's sounds before they are released.
  ~AudioManager();
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  // Loads the eight sounds, opening the audio device (or, when there is
  // none, a silent one) with the first; false when no device at all can be
  // opened or a sound file is missing or damaged.
  bool audioSetUp();

  void playGameMusic();
  void playAxeMan();
  void playBox();
  void playCoin();
  void playDownAFloor();
  void playHeart();
  void playHit();
  void playPowerUp();

  // Called every frame with the frame time in seconds; restarts the music
  // about every 86 seconds.
  void replayGameMusic(double deltaTime);

private:
  // The music is a sound like the others: each restart overlaps the last.
  KIVO::Sound gameMusic_MP3;
  KIVO::Sound axe_Man_MP3;
  KIVO::Sound Box_MP3;
  KIVO::Sound Coin_MP3;
  KIVO::Sound DownAFLoor_MP3;
  KIVO::Sound Heart_MP3;
  KIVO::Sound HitHurt_MP3;
  KIVO::Sound PowerUp_MP3;
  float time = 0.0f; // seconds counted towards the next music restart
};
