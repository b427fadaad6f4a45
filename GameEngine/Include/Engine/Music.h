#pragma once
#include <memory>
#include <string>

namespace KIVO {
// A long piece decoded a little at a time while it plays: background music.
// Only one music plays at a time; playing another stops the first. The file's
// bytes stay in memory (compressed) while the music is loaded. Move-only.
class Music {
public:
  Music();
  ~Music();
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;
  Music(Music&& other) noexcept;
  Music& operator=(Music&& other) noexcept;

  // Reads the file through the virtual file system (up to
  // FILEIO::File::READ_LIMIT bytes), checks it as Sound::load does (the same
  // formats, no length limit) and opens its decoder. Opens the audio device
  // on first use. False, with one log line naming the file, when it is
  // missing, too large, damaged or in another format; the music is then
  // empty.
  bool load(const std::string& path);
  bool isLoaded() const { return stream != nullptr; }
  // Stops the music if it plays and releases it.
  void unload();

  // Plays from the start once and then `repeats` more times
  // (AUDIO::LOOP_FOREVER for ever); false when not loaded or the mixer
  // refuses (the reason is logged).
  bool play(int repeats = 0);
  void stop();
  void pause();
  void resume();
  // True while this music plays or is paused.
  bool isPlaying() const;
  bool isPaused() const;

  // 0 to 1; kept while the music is stopped and applied whenever it plays.
  // NaN is refused with a log line, keeping the volume.
  float volume() const { return own_volume; }
  void volume(float level);

  const std::string& path() const { return file; }

private:
  struct Stream;
  std::unique_ptr<Stream> stream;
  float own_volume = 1.0f;
  std::string file;
};
} // namespace KIVO
