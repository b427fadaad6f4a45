#include "Engine/Game.h"

#include <string>

#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#include "GameDataMounts.h"
#include "PhysFS/PhysFS.h"
#ifdef __EMSCRIPTEN__
#include "Engine/Web/BrowserLoop.h"
#endif

namespace KIVO {

namespace {
using Clock = std::chrono::steady_clock;

// Captured during static initialisation: the origin of GameTime::elapsed.
const Clock::time_point start_time = Clock::now();

// Frames-per-second bookkeeping; touched only by the main thread.
int frames = 0;
int fps = 0;
std::chrono::milliseconds last_fps_frame{0};
bool fps_started = false;

constexpr float FPS_COLOUR[3] = {1.0f, 0.2f, 0.5f};
constexpr float FPS_DEPTH = 5.0f;
constexpr long long FPS_PERIOD_MS = 1000;
} // namespace

Game::Game() : Game(VERBOSE_STARTUP) {}

Game::Game(StartupLog startup_log) : list_data(startup_log == VERBOSE_STARTUP) {
  initFileIO();
}

Game::~Game() {
  forgetGameName(&game_name);
  PhysFS::deinit();
}

int Game::run() {
  settleWriteDir();
  if (!renderer) {
    // 0 all the same: the loop ended, and callers pass it on as the program's status.
    DebugPrinter() << "KIVO GAME error: run: no renderer to run in: initAPI has not succeeded"
                   << std::endl;
    return 0;
  }
  renderer->setWindowTitle(game_name.c_str());
  Clock::time_point last_frame_time = Clock::now();
  // One frame; false ends the loop.
  const auto frame = [&] {
    epoch.frame_time = Clock::now();
    epoch.delta = epoch.frame_time - last_frame_time;
    epoch.elapsed = getGameTime();

    // The events polled at the end of the last frame become this frame's edges.
    if (inputs) {
      inputs->advanceFrame();
    }
    update(epoch);
    beginFrame();
    render(epoch);
    endFrame();

    last_frame_time = epoch.frame_time;
    return true;
  };
#ifdef __EMSCRIPTEN__
  // The browser calls for each frame; the page would freeze in a loop of our own.
  runBrowserLoop([this] { return !exit && !renderer->exit(); }, frame, [] {});
#else
  while (!exit && !renderer->exit() && frame()) {
  }
#endif
  return 0;
}

void Game::signalExit() {
  exit = true;
}

void Game::toggleFPS() {
  show_fps = !show_fps;
}

std::chrono::milliseconds Game::getGameTime() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_time);
}

void Game::updateFPS() {
  if (!fps_started) {
    last_fps_frame = getGameTime();
    fps_started = true;
  }
  ++frames;
  if (!show_fps || !renderer) {
    return;
  }

  // Drawn in the built-in font; the game's own font stays active.
  const int game_font = renderer->activeFontId();
  renderer->setFont(0);
  const int line_height = renderer->getActiveFont().line_height;
  renderer->renderText(std::to_string(fps), 0, line_height, 1.0f, Colour(FPS_COLOUR), FPS_DEPTH);
  if (game_font != 0) {
    renderer->setFont(game_font);
  }

  const auto elapsed = getGameTime() - last_fps_frame;
  if (elapsed.count() >= FPS_PERIOD_MS) {
    fps = static_cast<int>(static_cast<float>(frames) /
                           (static_cast<float>(elapsed.count()) / 1000.0f));
    frames = 0;
    last_fps_frame = getGameTime();
  }
}

void Game::initFileIO() {
  DebugPrinter() << "Initialising File IO" << std::endl;
  PhysFS::init(nullptr);
  const std::string base = PhysFS::getBaseDir();
  PhysFS::mount(base, "/", true);
  mountRootArchives();
  mountGameData(base);
  if (list_data) {
    FILEIO::printFiles("/data");
  }
  // The game has not named itself yet: its write directory is chosen later.
  chooseWriteDirByName(&game_name);
  DebugPrinter() << "done" << std::endl;
}

} // namespace KIVO
