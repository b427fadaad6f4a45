#include "Engine/Audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "Engine/Audio.h"
#include "Engine/DebugPrinter.h"

namespace KIVO::AUDIO {
namespace {
constexpr int SAMPLE_RATE = 44100; // Hz
constexpr int OUTPUT_CHANNELS = 2; // stereo
constexpr int BUFFER_SAMPLES = 2048;
constexpr const char* SILENT_DRIVER = "dummy";

int users = 0; // loaded sounds and music keeping the device open
bool device_open = false;
float master_level = 1.0f;
VoiceSlot slots[VOICES];
const void* music_playing = nullptr;

bool startMixer() {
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
// broken driver) still runs the game: SDL's silent driver stands in, so
// every sound is loaded and checked exactly as with a real device.
bool startSilentMixer() {
  const std::string reason = SDL_GetError();
  // Overrides SDL_AUDIODRIVER from the environment for this one attempt.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, SILENT_DRIVER, SDL_HINT_OVERRIDE);
  const bool opened = startMixer();
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!opened) {
    DebugPrinter() << "KIVO AUDIO error: load: cannot open an audio device: " << reason
                   << "; the silent stand-in failed too: " << SDL_GetError() << std::endl;
    return false;
  }
  DebugPrinter() << "KIVO AUDIO warning: load: no sound device (" << reason
                 << "); the game plays without sound" << std::endl;
  return true;
}

bool openDevice() {
  // SDL would otherwise turn SIGINT and SIGTERM into quit events that
  // nothing reads, and the game could no longer be stopped by a signal.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!startMixer() && !startSilentMixer()) {
    return false;
  }
  // WAV needs no decoder library; the others are loaded on demand.
  const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
  if ((Mix_Init(wanted) & wanted) != wanted) {
    DebugPrinter() << "KIVO AUDIO warning: load: some decoders are missing: " << Mix_GetError()
                   << std::endl;
  }
  Mix_AllocateChannels(VOICES);
  Mix_MasterVolume(mixerVolume(master_level));
  device_open = true;
  return true;
}

void closeDevice() {
  device_open = false;
  music_playing = nullptr;
  Mix_CloseAudio();
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
    Mix_Quit(); // the device is closed for everyone, the decoders can go
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
} // namespace

bool acquireDevice() {
  if (!device_open && !openDevice()) {
    return false;
  }
  ++users;
  return true;
}

void releaseDevice() {
  if (users > 0 && --users == 0) {
    closeDevice();
  }
}

VoiceSlot& voiceSlot(int channel) {
  return slots[channel];
}

float clampLevel(float level) {
  return level > 0.0f ? std::min(level, 1.0f) : 0.0f; // NaN fails the test: silent
}

float clampPan(float position) {
  return position == position ? std::clamp(position, -1.0f, 1.0f) : 0.0f;
}

bool acceptLevel(float level, const char* call, float kept) {
  if (std::isnan(level)) {
    DebugPrinter() << "KIVO AUDIO error: " << call << ": refusing NaN; the volume stays " << kept
                   << std::endl;
    return false;
  }
  return true;
}

int mixerPlays(int repeats) {
  if (repeats == LOOP_FOREVER) {
    return -1;
  }
  // The mixer counts plays, not repeats, and plays once for both 0 and 1.
  return repeats <= 0 ? 0 : (repeats == INT_MAX ? INT_MAX : repeats + 1);
}

int mixerVolume(float level) {
  return static_cast<int>(clampLevel(level) * MIX_MAX_VOLUME + 0.5f);
}

void applyPan(int channel, float position) {
  // Balance: the far side fades out, the near side stays at full level, so
  // a centred voice passes untouched (and the mixer adds no effect for it).
  const float left = position > 0.0f ? 1.0f - position : 1.0f;
  const float right = position < 0.0f ? 1.0f + position : 1.0f;
  Mix_SetPanning(channel, static_cast<Uint8>(left * 255.0f + 0.5f),
                 static_cast<Uint8>(right * 255.0f + 0.5f));
}

const void* currentMusic() {
  return music_playing;
}

void currentMusic(const void* music) {
  music_playing = music;
}

bool isOpen() {
  return device_open;
}

int playingVoices() {
  return device_open ? Mix_Playing(-1) : 0;
}

void masterVolume(float level) {
  if (!acceptLevel(level, "masterVolume", master_level)) {
    return;
  }
  master_level = clampLevel(level);
  if (device_open) {
    Mix_MasterVolume(mixerVolume(master_level));
  }
}

float masterVolume() {
  return master_level;
}

void pauseAll() {
  if (device_open) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  }
}

void resumeAll() {
  if (device_open) {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

void stopAll() {
  if (device_open) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    music_playing = nullptr;
  }
}
} // namespace KIVO::AUDIO
