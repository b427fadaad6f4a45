#pragma once
#include <memory>

#include "Engine/FileIO.h"

struct Mix_Chunk;

// Loads the game's music and sound effects through the virtual file system,
// decodes each fully into memory and plays them on request. Every play starts
// a new voice; overlapping triggers are mixed together.
class AudioManager {
public:
  AudioManager() = default;
  // Stops every voice and shuts the audio device down.
  ~AudioManager();
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  // Opens the audio device (or, when there is none, a silent one) and loads
  // the eight sounds; false when no device at all can be opened or a sound
  // file is missing or damaged.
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
  struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const;
  };
  // A sound decoded into memory; empty when it could not be loaded.
  using Sound = std::unique_ptr<Mix_Chunk, ChunkFree>;

  // Starts SDL's audio and the mixer on the driver SDL picks; false, with
  // both stopped again, when that fails.
  bool openDevice();
  bool openSilentDevice();
  bool loadSound(KIVO::FILEIO::File& file, Sound& sound, const char* path);
  void play(const Sound& sound);

  KIVO::FILEIO::File gameMusic;
  Sound gameMusic_MP3;
  KIVO::FILEIO::File axe_Man;
  Sound axe_Man_MP3;
  KIVO::FILEIO::File Box;
  Sound Box_MP3;
  KIVO::FILEIO::File Coin;
  Sound Coin_MP3;
  KIVO::FILEIO::File DownAFLoor;
  Sound DownAFLoor_MP3;
  KIVO::FILEIO::File Heart;
  Sound Heart_MP3;
  KIVO::FILEIO::File HitHurt;
  Sound HitHurt_MP3;
  KIVO::FILEIO::File PowerUp;
  Sound PowerUp_MP3;
  bool audio_open = false; // this manager holds the audio device open
  float time = 0.0f;       // seconds counted towards the next music restart
};
