#pragma once

/// @file
/// The engine's application base and its frame loop.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/GameTime.h"
#include "Engine/Input.h"
#include "Engine/NonCopyable.h"
#include "Engine/Recording.h"
#include "Engine/Renderer.h"

/// The KIVO engine: window, drawing, input, sound and files for 2-D games.
namespace KIVO {

/// The engine's application base: owns the renderer and the input object and
/// runs the frame loop. Constructing it mounts the virtual file system.
class Game : public NonCopyable {
public:
  /// How much the engine writes while the game starts. QUIET_STARTUP leaves
  /// out the listing of every file under /data (written while this base is
  /// constructed, so only a constructor argument comes early enough); an
  /// OGLGame also quiets its renderer's start-up report. Errors are always
  /// written.
  enum StartupLog {
    VERBOSE_STARTUP, ///< the listing of /data and the renderer's report (the default)
    QUIET_STARTUP    ///< neither
  };

  /// Sets the defaults (640 x 480, "my game") and mounts the virtual file system.
  Game();
  /// The same, writing as much at start-up as `startup_log` says.
  explicit Game(StartupLog startup_log);
  /// Stops the file system and releases the input object, then the renderer.
  virtual ~Game();

  /// The game's set-up, called once before run(); false stops the program.
  virtual bool init() = 0;
  /// Advances the game by one frame (game_time.delta is in milliseconds).
  virtual void update(const GameTime& game_time) = 0;
  /// Starts drawing a frame; called after update.
  virtual void beginFrame() = 0;
  /// Draws the frame, between beginFrame and endFrame.
  virtual void render(const GameTime& game_time) = 0;
  /// Ends the frame: draws what is batched and shows it.
  virtual void endFrame() = 0;
  /// Opens the window in `mode` at the game's size; false when it cannot.
  virtual bool initAPI(Renderer::WindowMode mode) = 0;
  /// Closes what initAPI opened; true on success.
  virtual bool exitAPI() = 0;

  /// The frame loop; returns 0 once exit is signalled or the window closes.
  /// Without a renderer (initAPI never succeeded) no frame runs: 0 at once,
  /// with a log line.
  int run();
  /// Ends the loop before its next frame. Safe from any thread.
  void signalExit();
  /// Shows or hides the debug overlay and the frames-per-second figure.
  void toggleFPS();
  /// Whole milliseconds since the program started.
  static std::chrono::milliseconds getGameTime();
  /// Counts the frame and draws the frames-per-second figure when shown.
  void updateFPS();

  /// Records this run into `path` (see Recording): the seeds randomSeed
  /// hands out, every frame's time and every input event. Call it once the
  /// game is named and before the first randomSeed and run. False, with one
  /// line, when the file cannot be written. Without a call, the environment
  /// variable KIVO_RECORD names the file.
  bool record(const std::string& path);
  /// Replays the recording in `path` instead of the clock and the devices:
  /// run() then ends when the recording is used up (replayFinished). Call it
  /// as record. False, with one line, for a file that cannot be replayed by
  /// this game. Without a call, KIVO_REPLAY names the file; a file it names
  /// that is refused makes run() return at once, without a frame.
  bool replay(const std::string& path);
  /// A seed for the game's random numbers (see Random): new each run,
  /// written down by a recording and handed back by its replay, so a
  /// replayed run draws the same numbers.
  std::uint64_t randomSeed();
  /// True once a replay has fed its last recorded frame and run() ended there.
  bool replayFinished() const { return session.finished(); }
  /// The session being recorded or replayed (mode OFF without one).
  const Recording& recording() const { return session; }
  /// The number of the frame being run, from 1; 0 before the first.
  std::uint32_t frameNumber() const { return frame_number; }

  ///@{
  /// Steady frames, asked before run: every frame is handed exactly
  /// 1 / `frames_per_second` seconds as its delta, and elapsed and
  /// frame_time advance by as much, whatever the clock says; a recording
  /// then holds the same time for every frame and its replay runs as many
  /// frames as the game's time needs, however fast the machine. In a window
  /// the loop waits out what is left of each frame, so the game keeps its
  /// real speed (a slower frame is still handed the same time: the game
  /// slows down); headless, frames follow each other at once. A replay's
  /// recorded times win over it. 0, the default, hands out the clock's
  /// times. False, with one line, for anything but 0 or 1 to 1000 frames a
  /// second; nothing changes then. Without a call, KIVO_FRAME_RATE sets it.
  bool steadyFrameRate(double frames_per_second);
  double steadyFrameRate() const { return steady_rate; }
  ///@}

protected:
  /// Mounts the data folder and archives beside the program and logs the tree
  /// (unless constructed with QUIET_STARTUP). The write directory waits for
  /// the game's name (see FILEIO::writeDir).
  void initFileIO();
  /// Routes the input through the session once both exist (initAPI calls
  /// it, and so do record, replay, randomSeed and run), so that even the
  /// game's set-up reads the devices as the session has them.
  void attachSession();
  /// True when KIVO_SCREENSHOT_FRAMES names the frame being run (a list:
  /// "100 250"), or KIVO_SCREENSHOT_EVERY divides its number; the frame's end
  /// then saves a screenshot of it.
  bool screenshotDue() const;

  std::unique_ptr<Renderer> renderer; ///< set by initAPI; empty before
  std::unique_ptr<Input> inputs;      ///< set by initAPI; empty before
  int game_width = 640;               ///< logical pixels
  int game_height = 480;              ///< logical pixels
  std::atomic<bool> show_fps{false};  ///< debug overlay and frames per second shown (toggleFPS)
  std::atomic<bool> exit{false};      ///< set by signalExit: the loop ends before its next frame
  /// The window title, and the name of the game's own write directory. Set it
  /// in the constructor or at the start of init, before the first file call.
  std::string game_name = "my game";
  GameTime epoch; ///< the timing of the frame being run

private:
  /// The session the environment asks for, once, unless a call chose first.
  void chooseSession();
  /// The steady frame rate KIVO_FRAME_RATE asks for, once, unless a call chose.
  void chooseSteadyFrames();
  void readScreenshotFrames();
  void endSession();
  /// The clock's time since start, or the frame's own while a session runs.
  std::chrono::milliseconds fpsClock() const;

  bool list_data = true; // the start-up listing of /data
  Recording session;
  bool session_chosen = false;
  bool session_refused = false; // KIVO_REPLAY named a file that cannot be replayed
  std::uint32_t frame_number = 0;
  double steady_rate = 0.0;                     // frames a second; 0: the clock's times
  bool steady_chosen = false;                   // a call chose; KIVO_FRAME_RATE is not read
  std::vector<std::uint32_t> screenshot_frames; // sorted
  std::uint32_t screenshot_every = 0;           // frames; 0: none
};

} // namespace KIVO
