#pragma once

/// @file
/// The game base drawn through OpenGL.

#include "Engine/Game.h"

namespace KIVO {

/// A game drawn through the OpenGL renderer and fed by its window's input.
class OGLGame : public Game {
public:
  /// No window yet: initAPI opens it.
  OGLGame() = default;
  /// QUIET_STARTUP is verboseStartup(false) asked early enough to quiet the
  /// start-up listing of /data as well as the renderer's report.
  explicit OGLGame(StartupLog startup_log);
  /// The window goes with the renderer the base releases.
  ~OGLGame() override = default;

  /// Clears the frame and opens the sprite batch.
  void beginFrame() override;
  /// Debug overlay (when shown), frame counter, batch draw, swap and event poll.
  void endFrame() override;
  /// Opens the window; false when the renderer or the input cannot start.
  bool initAPI(Renderer::WindowMode mode) override;
  /// Closes the window; true on success.
  bool exitAPI() override;

  /// Asked before initAPI: buffer swaps wait for the screen's refresh instead
  /// of running uncapped.
  void useVSync(bool on);
  /// Asked before initAPI: open no window and need no display, but draw the
  /// same frames into an off-screen buffer of the window's size (screenshots
  /// included). No device gives input: a replay does. KIVO_HEADLESS=1 asks
  /// it of any game. Where it cannot be done, initAPI fails with one line.
  void useHeadless(bool on);
  /// Asked before initAPI: false quiets the renderer's start-up report (see
  /// Renderer::verboseStartup); errors are still written. Default true. The
  /// listing of /data is written before this can be called: construct the
  /// game with QUIET_STARTUP to leave it out too.
  void verboseStartup(bool on);

private:
  bool vsync = false;
  bool headless = false;
  bool verbose_startup = true;
};

} // namespace KIVO
