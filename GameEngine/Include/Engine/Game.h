#pragma once
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "Engine/GameTime.h"
#include "Engine/Input.h"
#include "Engine/NonCopyable.h"
#include "Engine/Renderer.h"

namespace KIVO {

// The engine's application base: owns the renderer and the input object and
// runs the frame loop. Constructing it mounts the virtual file system.
class Game : public NonCopyable {
public:
  // How much the engine writes while the game starts. QUIET_STARTUP leaves
  // out the listing of every file under /data (written while this base is
  // constructed, so only a constructor argument comes early enough); an
  // OGLGame also quiets its renderer's start-up report. Errors are always
  // written.
  enum StartupLog { VERBOSE_STARTUP, QUIET_STARTUP };

  Game();
  explicit Game(StartupLog startup_log);
  virtual ~Game();

  virtual bool init() = 0;
  virtual void update(const GameTime& game_time) = 0;
  virtual void beginFrame() = 0;
  virtual void render(const GameTime& game_time) = 0;
  virtual void endFrame() = 0;
  virtual bool initAPI(Renderer::WindowMode mode) = 0;
  virtual bool exitAPI() = 0;

  // The frame loop; returns 0 once exit is signalled or the window closes.
  int run();
  // Ends the loop before its next frame. Safe from any thread.
  void signalExit();
  // Shows or hides the debug overlay and the frames-per-second figure.
  void toggleFPS();
  // Whole milliseconds since the program started.
  static std::chrono::milliseconds getGameTime();
  // Counts the frame and draws the frames-per-second figure when shown.
  void updateFPS();

protected:
  // Mounts the data folder and archives beside the program and logs the tree
  // (unless constructed with QUIET_STARTUP). The write directory waits for
  // the game's name (see FILEIO::writeDir).
  void initFileIO();

  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<Input> inputs;
  int game_width = 640;  // logical pixels
  int game_height = 480; // logical pixels
  std::atomic<bool> show_fps{false};
  std::atomic<bool> exit{false};
  // The window title, and the name of the game's own write directory. Set it
  // in the constructor or at the start of init, before the first file call.
  std::string game_name = "my game";
  GameTime epoch;

private:
  bool list_data = true; // the start-up listing of /data
};

} // namespace KIVO
