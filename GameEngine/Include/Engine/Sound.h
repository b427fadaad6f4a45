#pragma once

/// @file
/// Sounds decoded whole into memory, for effects.

#include <cstddef>
#include <string>

#include "Engine/Voice.h"

struct Mix_Chunk;

namespace KIVO {
/// A sound decoded whole into memory when loaded: short effects that must
/// start at once and may overlap. Every play starts a new voice; many voices
/// can play one sound together. Move-only: the decoded samples have one owner,
/// which releases them (stopping its voices) when it goes.
class Sound {
public:
  /// Largest file load() reads, in bytes: a decoded sound takes several times
  /// its file size, so a bigger file is refused before a byte is read.
  static constexpr size_t READ_LIMIT = size_t{64} << 20;
  /// Longest sound load() decodes, in seconds (at the device's 44100 Hz
  /// stereo, about 100 MiB of samples). Found from the file's structure
  /// before decoding; longer pieces play as Music.
  static constexpr double LENGTH_LIMIT = 600.0;

  /// An empty sound: nothing loaded.
  Sound() = default;
  /// Stops the sound's voices and releases it.
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;
  /// Takes other's sound, leaving it empty.
  Sound(Sound&& other) noexcept;
  /// Releases this sound and takes other's, leaving it empty.
  Sound& operator=(Sound&& other) noexcept;

  /// Reads the file through the virtual file system, checks it and decodes
  /// it: PCM WAV, Ogg Vorbis or MP3 (Layer III), mono or stereo, 8000 to
  /// 96000 Hz, told apart by their bytes, never by the file's name. Opens the
  /// audio device on first use. False, with one log line naming the file,
  /// when it is missing, larger than READ_LIMIT, longer than LENGTH_LIMIT,
  /// damaged or in another format; the sound is then empty and nothing of it
  /// is kept.
  bool load(const std::string& path);
  /// True after a successful load, until unload.
  bool isLoaded() const { return chunk != nullptr; }
  /// Stops the sound's voices and releases it.
  void unload();

  /// Starts a new voice at `level` (0 to 1, times the sound's volume) and
  /// `position` (-1 left to 1 right), played once and then `repeats` more
  /// times (AUDIO::LOOP_FOREVER for ever). An empty voice, with a log line,
  /// when the sound is not loaded, `level` is NaN or every mixer slot is busy
  /// (AUDIO::VOICES at most).
  Voice play(float level = 1.0f, float position = 0.0f, int repeats = 0);
  /// Stops every voice of this sound.
  void stop();
  /// Voices of this sound playing or paused now.
  int voices() const;

  ///@{
  /// The sound's own volume, 0 to 1 (1 unless set): scales all its voices.
  /// NaN is refused with a log line, keeping the volume.
  float volume() const { return own_volume; }
  void volume(float level);
  ///@}

  /// The path given to the last successful load, for log lines.
  const std::string& path() const { return file; }

private:
  // Hot reload: watches the loaded file, to load it again in place.
  void watchFile();
  // Decodes the file again and, when it decodes, stops the voices and takes
  // it; false, with one log line, when the old sound stays.
  bool reload();

  Mix_Chunk* chunk = nullptr;
  float own_volume = 1.0f;
  std::string file;
};
} // namespace KIVO
