#pragma once

/// @file
/// A session recorded to a file, and replayed from it frame for frame.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/GameTime.h"
#include "Engine/Gamepad.h"
#include "Engine/InputEvents.h"
#include "Engine/NonCopyable.h"

namespace KIVO {
class Input;

/// Pad 0 as a session keeps it: copied out of the device once a frame, so
/// that every read in the frame sees the same state and a replay can set it.
struct RecordedPad {
  static constexpr int MAX_AXES = 16;      ///< a device's further axes are left out
  static constexpr int MAX_BUTTONS = 64;   ///< and its further buttons
  static constexpr int MAX_NAME = 255;     ///< bytes of the device's name kept
  bool connected = false;                  ///< false: the "not connected" record
  int axis_count = 0;                      ///< entries of axes in use
  float axes[MAX_AXES] = {};               ///< each -1 .. 1
  int button_count = 0;                    ///< entries of buttons in use
  unsigned char buttons[MAX_BUTTONS] = {}; ///< 1 pressed, 0 released
  bool mapped = false;                     ///< the window library knows the pad's gamepad layout
  unsigned char layout_buttons[PAD::BUTTON_LAST + 1] = {}; ///< by PAD::BUTTON_..., when mapped
  char name[MAX_NAME + 1] = {};                            ///< the device's name, NUL-terminated

  ///@{
  /// The same state: the entries in use, the layout and the name.
  bool operator==(const RecordedPad& other) const;
  bool operator!=(const RecordedPad& other) const { return !(*this == other); }
  ///@}
};

/// Records what makes a run repeat, or plays it back: the seeds the game was
/// handed, every frame's time, every input event with the frame it came in,
/// pad 0's state, the cursor and the window's size. The frame loop drives
/// it (see Game::record and Game::replay); a loop of one's own calls
/// beginFrame before each frame's Input::advanceFrame.
///
/// A replay feeds the recorded times and events instead of the clock and the
/// devices: the input attached to it drops what its devices report and hears
/// the recorded events, sent on the bus exactly as the devices sent them, in
/// the same place of the frame. It needs no window.
///
/// The file, little-endian: the magic "KIVOREC" and a zero byte, the format
/// version (16 bits), the engine's version and the game's name (a length
/// byte, then the bytes), then records, each a kind byte, a 32-bit stamp
/// (the frames begun when it was written) and the kind's fields; numbers
/// with a fraction are kept as their IEEE bits, so they come back bit for
/// bit. A FRAME record is stamped with its own frame's number, from 1; every
/// other record with the frames begun when it came, and is replayed right
/// after that frame (0: before the first). Records are written as they happen and the file
/// is flushed once a frame, so a game that crashes leaves its recording up
/// to the frame it crashed in.
class Recording : public NonCopyable {
public:
  /// What a session is doing.
  enum Mode {
    OFF,       ///< neither recording nor replaying
    RECORDING, ///< writing a file
    REPLAYING  ///< feeding one
  };

  /// The version of the file format written, and the only one read.
  static constexpr std::uint16_t FORMAT_VERSION = 1;
  /// A larger file is refused: a session of hours at a thousand frames a
  /// second stays far below it.
  static constexpr std::size_t MAX_FILE_BYTES = 256u << 20;
  /// Longest game name and engine version kept, in bytes.
  static constexpr int MAX_NAME_BYTES = 255;

  Recording() = default;
  /// Ends the session (a recording is flushed and closed).
  ~Recording();

  /// Starts recording into `path` (created or emptied) for the game named
  /// `game_name`; the header is written at once. False, with one line, when
  /// the file cannot be written or a session is running already.
  bool record(const std::string& path, const std::string& game_name);
  /// Reads and checks the whole recording in `path` made by `game_name`.
  /// False, with one line naming the file and the fault, for a file that
  /// cannot be read, is not a recording, is of another format version or
  /// another game, is cut short, or holds anything out of order or out of
  /// range; nothing of it is then replayed.
  bool replay(const std::string& path, const std::string& game_name);
  /// The same for a recording already in memory; `source` names it in the
  /// lines logged.
  bool replayBytes(std::vector<unsigned char> bytes, const std::string& source,
                   const std::string& game_name);
  /// Ends the session: a recording is flushed and closed, a replay
  /// forgotten. Then mode() is OFF.
  void close();

  Mode mode() const { return session_mode; }                   ///< what the session does
  bool recording() const { return session_mode == RECORDING; } ///< mode() is RECORDING
  bool replaying() const { return session_mode == REPLAYING; } ///< mode() is REPLAYING
  /// True once a replay has fed its last frame and the run asked for one
  /// more or ended there (see runEnded), or stopped because the run parted
  /// from it (see seed).
  bool finished() const { return replay_finished; }
  /// The file the last record or replay named ("" before any).
  const std::string& path() const { return file_path; }
  /// Frames begun so far in this session.
  std::uint32_t frame() const { return frames_begun; }
  /// Replaying: the frames the recording holds. Recording: frames so far.
  std::uint32_t frameCount() const { return frame_total; }

  /// A seed for the game's random numbers. Recording: `fresh`, written down.
  /// Replaying: the next seed the recording holds; when it holds no more, the
  /// run has parted from it: one line, the replay is finished and `fresh`
  /// is returned. OFF: `fresh`.
  std::uint64_t seed(std::uint64_t fresh);

  /// Starts a frame. Recording: writes what `input`'s devices show (pad 0,
  /// the window's size) when it changed and the frame's `time`, then
  /// flushes. Replaying: sends `input` the events recorded before this
  /// frame, sets the recorded pad, cursor and window size, and puts the
  /// recorded time into `time`; false (with one line) when the recording
  /// holds no further frame: the run is to end. `input` may be null.
  bool beginFrame(GameTime& time, Input* input);

  /// The run has ended (the frame loop says so before close). Replaying: a
  /// run that ended on the recording's last frame played it whole, as the
  /// recorded run did: finished() is then true, with one info line. A run
  /// that ended before it parted from it: one warning line names the
  /// frame. True when the replay is finished; false for any other session.
  bool runEnded();

  /// An event a device reported. Recording: written down, true. Replaying:
  /// false, the event is not to be delivered. OFF: true.
  bool deviceEvent(EventType type, const EventData& data);

  /// `input` was attached to this session (Input::attachRecording calls
  /// it). Recording: writes what its devices show now (cursor, pad 0, window
  /// size). Replaying: sets the state recorded so before the first frame.
  void attached(Input& input);

private:
  bool refuse(const std::string& source, const std::string& why);
  bool check(std::size_t& seeds_found);
  void write(unsigned char kind);
  void flushRecord();
  void failWrite();
  void recordDevices(Input& input);
  bool feedRecords(Input* input);
  void apply(unsigned char kind, std::size_t at, Input* input) const;
  void finish(const char* call, const std::string& why);

  Mode session_mode = OFF;
  std::string file_path;
  std::FILE* out = nullptr;                ///< recording: the file
  std::vector<unsigned char> record_bytes; ///< recording: the record being written, reused
  bool write_failed = false;
  std::vector<unsigned char> bytes; ///< replaying: the whole checked file
  std::size_t read_at = 0;          ///< replaying: the next record
  std::vector<std::uint64_t> seeds; ///< replaying: in the order handed out
  std::size_t seeds_given = 0;
  bool replay_finished = false;
  std::uint32_t frames_begun = 0;
  std::uint32_t frame_total = 0;
  double replay_ms = 0.0; ///< replaying: the recorded deltas so far, milliseconds
  std::chrono::steady_clock::time_point replay_origin{};
  // Recording: what was last written, to write only changes.
  bool devices_known = false;
  int last_size[4] = {0, 0, 0, 0}; ///< window width, height, framebuffer width, height
  bool size_known = false;
};

} // namespace KIVO
