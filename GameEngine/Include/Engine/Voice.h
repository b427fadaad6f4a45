#pragma once

/// @file
/// A handle on one playback of a sound.

namespace KIVO {
/// One playback of a sound, as returned by Sound::play. A small value that
/// names the voice without owning it: once the voice has finished (or its
/// mixer slot went to a later sound) every call does nothing and the
/// queries answer false or 0. An empty voice (a play that could not start)
/// behaves the same.
class Voice {
public:
  /// An empty voice: every call does nothing.
  Voice() = default;

  /// True while the voice plays or is paused.
  bool isPlaying() const;
  /// True while the voice is paused.
  bool isPaused() const;
  /// Ends the playback; the voice is then finished.
  void stop();
  /// Holds the playback where it is.
  void pause();
  /// Goes on from where pause held it.
  void resume();

  ///@{
  /// 0 (silent) to 1 (the sound's own volume); 0 for a finished voice.
  float volume() const;
  void volume(float level);
  ///@}
  ///@{
  /// -1 (left only) through 0 (centre) to 1 (right only).
  float pan() const;
  void pan(float position);
  ///@}

  /// The mixer slot the voice plays on, or -1 when it never started.
  int channel() const { return slot; }

private:
  friend class Sound;
  Voice(int channel, unsigned int playback) : slot(channel), serial(playback) {}
  bool current() const;

  int slot = -1;
  unsigned int serial = 0; ///< which playback of the slot this is
};
} // namespace KIVO
