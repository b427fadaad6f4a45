#include "Components/AudioManager.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>
#include <string>

#include "Engine/DebugPrinter.h"

namespace {
// Voices that may sound at once; music, hits and pick-ups overlap freely.
constexpr int MIX_VOICES = 32;
constexpr int SAMPLE_RATE = 44100; // Hz
constexpr int OUTPUT_CHANNELS = 2; // stereo
constexpr int BUFFER_SAMPLES = 2048;
constexpr const char* SILENT_DRIVER = "dummy";
// Largest sound file read, in bytes: every sound is decoded whole into memory,
// several times its file size, so a bigger one is refused unread.
constexpr size_t SOUND_READ_LIMIT = size_t{64} << 20;
static_assert(SOUND_READ_LIMIT <= static_cast<size_t>(INT_MAX), "the mixer takes an int length");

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

void AudioManager::ChunkFree::operator()(Mix_Chunk* chunk) const {
  Mix_FreeChunk(chunk);
}

AudioManager::~AudioManager() {
  if (!audio_open) {
    return;
  }
  // Silence every voice before the sounds they play are released.
  Mix_HaltChannel(-1);
  for (Sound* sound : {&gameMusic_MP3, &axe_Man_MP3, &Box_MP3, &Coin_MP3, &DownAFLoor_MP3,
                       &Heart_MP3, &HitHurt_MP3, &PowerUp_MP3}) {
    sound->reset();
  }
  Mix_CloseAudio();
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
    Mix_Quit(); // the device is closed for everyone, the decoders can go
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioManager::audioSetUp() {
  if (!audio_open) {
    // SDL would otherwise turn SIGINT and SIGTERM into quit events that
    // nothing reads, and the game could no longer be stopped by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!openDevice() && !openSilentDevice()) {
      return false;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
      KIVO::DebugPrinter() << "AUDIO: no MP3 decoder: " << Mix_GetError() << std::endl;
    }
    Mix_AllocateChannels(MIX_VOICES);
    audio_open = true;
  }

  return loadSound(gameMusic, gameMusic_MP3, GAME_MUSIC) &&
         loadSound(axe_Man, axe_Man_MP3, AXE_MAN) && loadSound(Box, Box_MP3, BOX) &&
         loadSound(Coin, Coin_MP3, COIN) && loadSound(DownAFLoor, DownAFLoor_MP3, DOWN_A_FLOOR) &&
         loadSound(Heart, Heart_MP3, HEART) && loadSound(HitHurt, HitHurt_MP3, HIT_HURT) &&
         loadSound(PowerUp, PowerUp_MP3, POWER_UP);
}

bool AudioManager::openDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return false;
  }
  if (Mix_OpenAudio(SAMPLE_RATE, MIX_DEFAULT_FORMAT, OUTPUT_CHANNELS, BUFFER_SAMPLES) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// A machine without a working sound device (a server, a remote desktop, a
// broken driver) still plays the game: SDL's silent driver stands in, so
// every sound is loaded and checked exactly as with a real device.
bool AudioManager::openSilentDevice() {
  const std::string reason = SDL_GetError();
  // Overrides SDL_AUDIODRIVER from the environment for this one attempt.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, SILENT_DRIVER, SDL_HINT_OVERRIDE);
  const bool opened = openDevice();
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!opened) {
    KIVO::DebugPrinter() << "AUDIO: cannot open an audio device: " << reason
                         << "; the silent stand-in failed too: " << SDL_GetError() << std::endl;
    return false;
  }
  KIVO::DebugPrinter() << "AUDIO: no sound device (" << reason << "); the game plays without sound"
                       << std::endl;
  return true;
}

// False when the file is missing or does not decode. A damaged sound stops
// the start-up with a line naming it, as a damaged picture does, instead of
// leaving a game that is silently missing an effect.
bool AudioManager::loadSound(KIVO::FILEIO::File& file, Sound& sound, const char* path) {
  sound.reset();
  if (!file.open(path, KIVO::FILEIO::File::READ)) {
    KIVO::DebugPrinter() << "AUDIO: cannot open " << path << std::endl;
    return false;
  }
  KIVO::FILEIO::IOBuffer bytes = file.read(SOUND_READ_LIMIT);
  file.close();
  if (bytes.length == 0) {
    KIVO::DebugPrinter() << "AUDIO: cannot decode " << path
                         << ": empty, unreadable or too large file" << std::endl;
    return false;
  }
  SDL_RWops* source = SDL_RWFromConstMem(bytes.as_void(), static_cast<int>(bytes.length));
  // Decodes the whole file into memory. The source is closed here rather
  // than by the mixer, which leaks it on some decode failures.
  sound.reset(Mix_LoadWAV_RW(source, 0));
  SDL_RWclose(source);
  if (!sound) {
    KIVO::DebugPrinter() << "AUDIO: cannot decode " << path << ": " << Mix_GetError() << std::endl;
    return false;
  }
  return true;
}

void AudioManager::play(const Sound& sound) {
  if (!audio_open || !sound) {
    return;
  }
  // A new voice on the first free channel; when all are busy the sound is skipped.
  Mix_PlayChannel(-1, sound.get(), 0);
}

void AudioManager::playGameMusic() {
  play(gameMusic_MP3);
}
void AudioManager::playAxeMan() {
  play(axe_Man_MP3);
}
void AudioManager::playBox() {
  play(Box_MP3);
}
void AudioManager::playCoin() {
  play(Coin_MP3);
}
void AudioManager::playDownAFloor() {
  play(DownAFLoor_MP3);
}
void AudioManager::playHeart() {
  play(Heart_MP3);
}
void AudioManager::playHit() {
  play(HitHurt_MP3);
}
void AudioManager::playPowerUp() {
  play(PowerUp_MP3);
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
