#pragma once

/// @file
/// Streamed background music.

#include <memory>
#include <string>

namespace KIVO {
/// A long piece decoded a little at a time while it plays: background music.
/// Only one music plays at a time; playing another stops the first. The file's
/// bytes stay in memory (compressed) while the music is loaded. Move-only.
class Music {
public:
  /// An empty music: nothing loaded.
  Music();
  /// Stops the music if it plays and releases it.
  ~Music();
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;
  /// Takes other's music, leaving it empty.
  Music(Music&& other) noexcept;
  /// Releases this music and takes other's, leaving it empty.
  Music& operator=(Music&& other) noexcept;

  /// Reads the file through the virtual file system (up to
  /// FILEIO::File::READ_LIMIT bytes), checks it as Sound::load does (the same
  /// formats, no length limit) and opens its decoder. Opens the audio device
  /// on first use. False, with one log line naming the file, when it is
  /// missing, too large, damaged or in another format; the music is then
  /// empty.
  bool load(const std::string& path);
  /// True after a successful load, until unload.
  bool isLoaded() const { return stream != nullptr; }
  /// Stops the music if it plays and releases it.
  void unload();

  /// Plays from the start once and then `repeats` more times
  /// (AUDIO::LOOP_FOREVER for ever); false when not loaded or the mixer
  /// refuses, with a log line either way.
  bool play(int repeats = 0);
  /// Stops the music if it plays; play() starts it again from the start.
  void stop();
  /// Holds the music where it is; nothing when it is not playing.
  void pause();
  /// Goes on from where pause held it.
  void resume();
  /// True while this music plays or is paused.
  bool isPlaying() const;
  /// True while this music is paused.
  bool isPaused() const;

  ///@{
  /// 0 to 1; kept while the music is stopped and applied whenever it plays.
  /// NaN is refused with a log line, keeping the volume.
  float volume() const { return own_volume; }
  void volume(float level);
  ///@}

  /// The path given to the last successful load, for log lines.
  const std::string& path() const { return file; }

private:
  struct Stream;
  std::unique_ptr<Stream> stream;
  float own_volume = 1.0f;
  std::string file;
};
} // namespace KIVO
