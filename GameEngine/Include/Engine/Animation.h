#pragma once

/// @file
/// Frame animation: clips of sprite sheet frames played over game seconds.

#include <string>
#include <vector>

namespace KIVO {

class Sprite;
class SpriteSheet;

/// One frame of a clip: a frame number of a sprite sheet and how long it shows.
struct AnimationFrame {
  int frame = 0;        ///< the sheet's frame number (see SpriteSheet)
  double seconds = 0.0; ///< how long it shows at speed 1; must be positive
};

/// A sequence of frames and the way it is played. Made by SpriteSheet::clip
/// from a tag of the sheet file or from region names, or filled in by hand.
struct AnimationClip {
  /// How a clip goes on once its last frame has shown.
  enum PlayMode {
    ONCE = 0,     ///< stops on its last frame
    LOOP = 1,     ///< starts again from its first frame
    PING_PONG = 2 ///< turns and plays back to its first frame, then turns again
  };

  std::string name;                   ///< the tag's name, or what the game called it
  std::vector<AnimationFrame> frames; ///< in playing order
  PlayMode mode = LOOP;               ///< what happens at the end
};

/// Plays one clip of one sprite sheet and shows its current frame on sprites.
/// Driven by game seconds (update), so a game stepping with FixedStep sees the
/// same frames at any frame rate. Once warm (after the first play of a clip of
/// that length) playing, updating and applying allocate nothing.
///
/// The end of a clip is polled, not called back: ended() is true after the
/// update in which the clip reached its end (a ONCE clip finished its last
/// frame; a LOOP clip came round to its first; a PING_PONG clip came back to
/// its first), and endings() counts them since play.
class Animator {
public:
  /// Plays nothing until given a sheet and a clip.
  Animator() = default;
  /// Plays clips of `sheet`, which must outlive the animator.
  explicit Animator(const SpriteSheet& sheet) : frames_of(&sheet) {}
  /// A temporary sheet would be gone before the first frame.
  explicit Animator(const SpriteSheet&&) = delete;

  /// Plays clips of another sheet from now on; stops the clip playing.
  void sheet(const SpriteSheet& sheet);
  /// A temporary sheet would be gone before the first frame.
  void sheet(const SpriteSheet&&) = delete;
  /// The sheet given, or null.
  const SpriteSheet* sheet() const { return frames_of; }

  /// Starts `clip` from its beginning (its last frame at a negative speed).
  /// Refused with one log line, the clip playing kept, when there is no
  /// sheet, the clip has no frame, a frame number is not one of the sheet's,
  /// or a frame does not last a positive, finite time.
  bool play(const AnimationClip& clip);
  /// Plays `clip` unless it is the one playing (by name), which goes on
  /// undisturbed: for calling every frame with the clip the state wants.
  bool playIfNew(const AnimationClip& clip);
  /// Stops: no clip plays, apply() leaves sprites alone.
  void stop();

  /// Moves the clip on by `seconds` of game time times speed(). A negative or
  /// non-finite time moves nothing and writes one log line.
  void update(double seconds);

  ///@{
  /// The speed factor: 1 as made, 2 twice as fast, 0 stands still, below 0
  /// plays backwards (a ONCE clip then ends on its first frame). A NaN or
  /// infinite factor is refused with a log line, keeping the one set.
  double speed() const { return speed_factor; }
  void speed(double factor);
  ///@}

  /// True while a clip is set (a finished ONCE clip still shows its frame).
  bool playing() const { return !order.empty(); }
  /// The name of the clip playing; empty when none.
  const std::string& clipName() const { return clip_name; }
  /// The sheet frame number shown now; -1 when no clip plays.
  int frame() const;
  /// The position in the clip's frames (0 the first); -1 when no clip plays.
  int frameIndex() const;
  /// Seconds into the clip's cycle, at speed 1 (a PING_PONG cycle goes there and back).
  double time() const { return clock; }
  /// True after the update in which the clip reached its end (see above).
  bool ended() const { return ended_now; }
  /// How often the clip reached its end since play.
  long long endings() const { return ending_count; }
  /// True once a ONCE clip has stopped at its end.
  bool finished() const { return stopped_at_end; }

  /// Shows the current frame on `sprite`: its source rectangle and its size
  /// become the frame's. A sprite without a picture first gets the sheet's
  /// (SpriteSheet::show gives one the sheet's picture in place of another).
  /// False, changing nothing, when no clip plays or the picture cannot load.
  bool apply(Sprite& sprite) const;

private:
  void restart();
  void locate();

  const SpriteSheet* frames_of = nullptr;
  std::string clip_name;
  AnimationClip::PlayMode mode = AnimationClip::LOOP;
  std::vector<int> order;     ///< sheet frames of one cycle (ping-pong: there and back)
  std::vector<int> positions; ///< each cycle step's index in the clip's frames
  std::vector<double> ends;   ///< seconds from the cycle's start to each step's end
  double clock = 0.0;         ///< seconds into the cycle
  double speed_factor = 1.0;
  int step = 0; ///< the cycle step shown
  bool ended_now = false;
  bool stopped_at_end = false;
  long long ending_count = 0;
};

} // namespace KIVO
