#include "Engine/Music.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>
#include <utility>

#include "Engine/Audio.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/SoundCheck.h"
#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#include "Engine/HotReloadWatch.h"

namespace KIVO {
static_assert(FILEIO::File::READ_LIMIT <= static_cast<size_t>(INT_MAX),
              "the mixer takes an int length");

namespace {
Mix_MusicType mixerType(AUDIO::SoundFormat format) {
  switch (format) {
  case AUDIO::SoundFormat::WAV:
    return MUS_WAV;
  case AUDIO::SoundFormat::OGG_VORBIS:
    return MUS_OGG;
  case AUDIO::SoundFormat::MP3:
    return MUS_MP3;
  }
  return MUS_NONE;
}
} // namespace

// The compressed bytes, the mixer's view of them and its decoder. The
// decoder reads the bytes while the music plays, so all three live together.
struct Music::Stream {
  Stream() = default;
  ~Stream() {
    HOTRELOAD::unwatch(this);
    if (AUDIO::currentMusic() == music) {
      AUDIO::currentMusic(nullptr);
    }
    if (music != nullptr) {
      Mix_FreeMusic(music); // halts it first if it plays
    }
    if (source != nullptr) {
      SDL_RWclose(source);
    }
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Hot reload: decodes the file again and, when it decodes, takes it; music
  // that was playing starts again from the beginning (paused if it was).
  // False, with one log line, when the old music stays.
  bool reload(const std::string& path);

  FILEIO::IOBuffer bytes;
  SDL_RWops* source = nullptr;
  Mix_Music* music = nullptr;
  int plays = 0; // as last asked of the mixer; 0 before the first play
};

bool Music::Stream::reload(const std::string& path) {
  Stream fresh;
  FILEIO::File file;
  std::string wrong;
  AUDIO::SoundFacts facts;
  if (!file.open(path, FILEIO::File::READ)) {
    wrong = "cannot open it";
  } else {
    fresh.bytes = file.read();
    wrong = fresh.bytes.length == 0
                ? std::string("empty, unreadable or too large file")
                : AUDIO::checkSound(fresh.bytes.as_unsigned_char(), fresh.bytes.length, facts);
  }
  if (wrong.empty()) {
    fresh.source = SDL_RWFromConstMem(fresh.bytes.as_void(), static_cast<int>(fresh.bytes.length));
    fresh.music = Mix_LoadMUSType_RW(fresh.source, mixerType(facts.format), 0);
    if (fresh.music == nullptr) {
      wrong = Mix_GetError();
    }
  }
  if (!wrong.empty()) {
    DebugPrinter() << "KIVO AUDIO error: reload: cannot decode " << printable(path) << ": " << wrong
                   << "; the old music stays" << std::endl;
    return false;
  }
  const bool was_current = AUDIO::currentMusic() == music && Mix_PlayingMusic() != 0;
  const bool was_paused = was_current && Mix_PausedMusic() != 0;
  if (AUDIO::currentMusic() == music) {
    AUDIO::currentMusic(nullptr);
  }
  // The old decoder halts as it goes; the fresh one takes its place here
  // and the old parts leave with `fresh`.
  std::swap(bytes, fresh.bytes);
  std::swap(source, fresh.source);
  std::swap(music, fresh.music);
  if (was_current && Mix_PlayMusic(music, plays) == 0) {
    AUDIO::currentMusic(music);
    if (was_paused) {
      Mix_PauseMusic();
    }
  }
  return true;
}

Music::Music() = default;

Music::~Music() {
  unload();
}

Music::Music(Music&& other) noexcept
    : stream(std::move(other.stream)), own_volume(std::exchange(other.own_volume, 1.0f)),
      file(std::move(other.file)) {}

Music& Music::operator=(Music&& other) noexcept {
  if (this != &other) {
    unload();
    stream = std::move(other.stream);
    own_volume = std::exchange(other.own_volume, 1.0f);
    file = std::move(other.file);
  }
  return *this;
}

bool Music::load(const std::string& path) {
  unload();
  auto loaded = std::make_unique<Stream>();
  AUDIO::SoundFacts facts;
  if (!AUDIO::readSound(path, FILEIO::File::READ_LIMIT, loaded->bytes, facts)) {
    return false;
  }
  if (!AUDIO::acquireDevice()) {
    return false;
  }
  loaded->source =
      SDL_RWFromConstMem(loaded->bytes.as_void(), static_cast<int>(loaded->bytes.length));
  // The decoder is the one for the format the bytes were checked as, and it
  // is opened on them now, so a damaged file fails here rather than when it
  // is played.
  loaded->music = Mix_LoadMUSType_RW(loaded->source, mixerType(facts.format), 0);
  if (loaded->music == nullptr) {
    DebugPrinter() << "KIVO AUDIO error: load: cannot decode " << printable(path) << ": "
                   << Mix_GetError() << std::endl;
    loaded.reset();
    AUDIO::releaseDevice();
    return false;
  }
  stream = std::move(loaded);
  file = path;
  Stream* watched = stream.get();
  HOTRELOAD::watch(watched, path, HOTRELOAD::PathKind::VIRTUAL,
                   [watched](const std::string& changed) { return watched->reload(changed); });
  return true;
}

void Music::unload() {
  if (stream == nullptr) {
    return;
  }
  stream.reset();
  file.clear();
  AUDIO::releaseDevice();
}

bool Music::play(int repeats) {
  if (stream == nullptr) {
    DebugPrinter() << "KIVO AUDIO error: play: no music is loaded" << std::endl;
    return false;
  }
  const int plays = AUDIO::mixerPlays(repeats);
  Mix_VolumeMusic(AUDIO::mixerVolume(own_volume));
  stream->plays = plays;
  if (Mix_PlayMusic(stream->music, plays) != 0) {
    DebugPrinter() << "KIVO AUDIO error: play: cannot play " << printable(file) << ": "
                   << Mix_GetError() << std::endl;
    return false;
  }
  AUDIO::currentMusic(stream->music);
  return true;
}

bool Music::isPlaying() const {
  return stream != nullptr && AUDIO::currentMusic() == stream->music && Mix_PlayingMusic() != 0;
}

bool Music::isPaused() const {
  return isPlaying() && Mix_PausedMusic() != 0;
}

void Music::stop() {
  if (isPlaying()) {
    Mix_HaltMusic();
    AUDIO::currentMusic(nullptr);
  }
}

void Music::pause() {
  if (isPlaying()) {
    Mix_PauseMusic();
  }
}

void Music::resume() {
  if (isPlaying()) {
    Mix_ResumeMusic();
  }
}

void Music::volume(float level) {
  if (!AUDIO::acceptLevel(level, "Music::volume", own_volume)) {
    return;
  }
  own_volume = AUDIO::clampLevel(level);
  if (isPlaying()) {
    Mix_VolumeMusic(AUDIO::mixerVolume(own_volume));
  }
}
} // namespace KIVO
