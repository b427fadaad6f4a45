#include "Engine/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>
#include <cmath>
#include <utility>

#include "Engine/Audio.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/SoundCheck.h"
#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#include "Engine/HotReloadWatch.h"

namespace KIVO {
static_assert(Sound::READ_LIMIT <= static_cast<size_t>(INT_MAX), "the mixer takes an int length");

Sound::~Sound() {
  unload();
}

Sound::Sound(Sound&& other) noexcept
    : chunk(std::exchange(other.chunk, nullptr)), own_volume(std::exchange(other.own_volume, 1.0f)),
      file(std::move(other.file)) {
  if (HOTRELOAD::watching(&other)) {
    HOTRELOAD::unwatch(&other);
    watchFile();
  }
}

Sound& Sound::operator=(Sound&& other) noexcept {
  if (this != &other) {
    unload();
    chunk = std::exchange(other.chunk, nullptr);
    own_volume = std::exchange(other.own_volume, 1.0f);
    file = std::move(other.file);
    if (HOTRELOAD::watching(&other)) {
      HOTRELOAD::unwatch(&other);
      watchFile();
    }
  }
  return *this;
}

void Sound::watchFile() {
  HOTRELOAD::watch(this, file, HOTRELOAD::PathKind::VIRTUAL,
                   [this](const std::string&) { return reload(); });
}

bool Sound::reload() {
  FILEIO::IOBuffer bytes;
  FILEIO::File source;
  std::string wrong;
  AUDIO::SoundFacts facts;
  if (!source.open(file, FILEIO::File::READ)) {
    wrong = "cannot open it";
  } else {
    bytes = source.read(READ_LIMIT);
    wrong = bytes.length == 0 ? std::string("empty, unreadable or too large file")
                              : AUDIO::checkSound(bytes.as_unsigned_char(), bytes.length, facts);
  }
  if (wrong.empty() && facts.seconds > LENGTH_LIMIT) {
    wrong = "longer than the " + std::to_string(static_cast<long>(LENGTH_LIMIT)) +
            " s a sound may last";
  }
  Mix_Chunk* fresh = nullptr;
  if (wrong.empty()) {
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.as_void(), static_cast<int>(bytes.length));
    fresh = Mix_LoadWAV_RW(memory, 0);
    SDL_RWclose(memory);
    if (fresh == nullptr) {
      wrong = Mix_GetError();
    }
  }
  if (fresh == nullptr) {
    DebugPrinter() << "KIVO AUDIO error: reload: cannot decode " << printable(file) << ": " << wrong
                   << "; the old sound stays" << std::endl;
    return false;
  }
  // The mixer halts the voices still playing the old samples as it frees
  // them; the device stays held, by the new samples now.
  Mix_FreeChunk(std::exchange(chunk, fresh));
  Mix_VolumeChunk(chunk, AUDIO::mixerVolume(own_volume));
  return true;
}

bool Sound::load(const std::string& path) {
  unload();
  FILEIO::IOBuffer bytes;
  AUDIO::SoundFacts facts;
  if (!AUDIO::readSound(path, READ_LIMIT, bytes, facts)) {
    return false;
  }
  // Every format states or bounds its length before decoding, so a long
  // file is refused before any of it is decoded.
  if (facts.seconds > LENGTH_LIMIT) {
    DebugPrinter() << "KIVO AUDIO error: load: cannot decode " << printable(path) << ": "
                   << formatName(facts.format) << " of up to " << static_cast<long>(facts.seconds)
                   << " s, more than the " << static_cast<long>(LENGTH_LIMIT)
                   << " s a sound may last (stream it as Music)" << std::endl;
    return false;
  }
  if (!AUDIO::acquireDevice()) {
    return false;
  }
  SDL_RWops* memory = SDL_RWFromConstMem(bytes.as_void(), static_cast<int>(bytes.length));
  // Decodes the whole file. The source is closed here rather than by the
  // mixer, which leaks it on some decode failures.
  chunk = Mix_LoadWAV_RW(memory, 0);
  SDL_RWclose(memory);
  if (chunk == nullptr) {
    DebugPrinter() << "KIVO AUDIO error: load: cannot decode " << printable(path) << ": "
                   << Mix_GetError() << std::endl;
    AUDIO::releaseDevice();
    return false;
  }
  Mix_VolumeChunk(chunk, AUDIO::mixerVolume(own_volume));
  file = path;
  watchFile();
  return true;
}

void Sound::unload() {
  if (chunk == nullptr) {
    return;
  }
  HOTRELOAD::unwatch(this);
  // The mixer halts every channel still playing the chunk before freeing it.
  Mix_FreeChunk(std::exchange(chunk, nullptr));
  file.clear();
  AUDIO::releaseDevice();
}

Voice Sound::play(float level, float position, int repeats) {
  if (chunk == nullptr) {
    DebugPrinter() << "KIVO AUDIO error: play: no sound is loaded" << std::endl;
    return {};
  }
  // The mixer would take NaN as silence, a voice that plays unheard.
  if (std::isnan(level)) {
    DebugPrinter() << "KIVO AUDIO error: play: refusing NaN level for " << printable(file)
                   << std::endl;
    return {};
  }
  const int channel = Mix_GroupAvailable(-1);
  if (channel < 0 || channel >= AUDIO::VOICES) {
    DebugPrinter() << "KIVO AUDIO error: play: cannot play " << printable(file) << ": all "
                   << AUDIO::VOICES << " voices are busy" << std::endl;
    return {};
  }
  position = AUDIO::clampPan(position);
  Mix_Volume(channel, AUDIO::mixerVolume(level));
  // Set on the idle channel before it starts, so no sample plays unpanned.
  AUDIO::applyPan(channel, position);
  if (Mix_PlayChannel(channel, chunk, repeats < AUDIO::LOOP_FOREVER ? 0 : repeats) < 0) {
    DebugPrinter() << "KIVO AUDIO error: play: cannot play " << printable(file) << ": "
                   << Mix_GetError() << std::endl;
    return {};
  }
  AUDIO::VoiceSlot& slot = AUDIO::voiceSlot(channel);
  ++slot.serial;
  slot.pan = position;
  return Voice(channel, slot.serial);
}

void Sound::stop() {
  if (chunk == nullptr) {
    return;
  }
  for (int channel = 0; channel < AUDIO::VOICES; ++channel) {
    if (Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == chunk) {
      Mix_HaltChannel(channel);
    }
  }
}

int Sound::voices() const {
  if (chunk == nullptr) {
    return 0;
  }
  int count = 0;
  for (int channel = 0; channel < AUDIO::VOICES; ++channel) {
    if (Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == chunk) {
      ++count;
    }
  }
  return count;
}

void Sound::volume(float level) {
  if (!AUDIO::acceptLevel(level, "Sound::volume", own_volume)) {
    return;
  }
  own_volume = AUDIO::clampLevel(level);
  if (chunk != nullptr) {
    Mix_VolumeChunk(chunk, AUDIO::mixerVolume(own_volume));
  }
}
} // namespace KIVO
