#include "Engine/Game.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#include "Engine/HotReload.h"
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

// The steady frame rates a game may ask for, frames a second (0: off).
constexpr double MIN_STEADY_RATE = 1.0;
constexpr double MAX_STEADY_RATE = 1000.0;

bool steadyRateValid(double frames_per_second) {
  return frames_per_second == 0.0 ||
         (frames_per_second >= MIN_STEADY_RATE && frames_per_second <= MAX_STEADY_RATE);
}

// Sleeps until `due` + `period`, the start of the next steady frame. A loop
// that fell behind by more than a frame starts counting again from now
// instead of racing to catch up.
void waitForNextFrame(std::chrono::steady_clock::time_point& due,
                      std::chrono::steady_clock::duration period) {
  due += period;
  const auto now = std::chrono::steady_clock::now();
  if (due > now) {
    std::this_thread::sleep_until(due);
  } else if (now - due > period) {
    due = now;
  }
}
} // namespace

Game::Game() : Game(VERBOSE_STARTUP) {}

Game::Game(StartupLog startup_log) : list_data(startup_log == VERBOSE_STARTUP) {
  initFileIO();
}

Game::~Game() {
  // A run left by an exception still has the input routed through the session.
  if (inputs) {
    inputs->attachRecording(nullptr);
  }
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
  chooseSession();
  if (session_refused) {
    return 0; // the refusal is logged; no live run stands in for the replay asked for
  }
  readScreenshotFrames();
  chooseSteadyFrames();
  const bool in_session = session.mode() != Recording::OFF;
  attachSession();
  renderer->setWindowTitle(game_name.c_str());
  Clock::time_point last_frame_time = Clock::now();
  // Steady frames: the n-th frame of the run begins n frame times after the
  // start, on the game's clock; a replay brings its own times instead.
  const bool steady = steady_rate > 0.0 && !session.replaying();
  const double steady_ms = steady ? 1000.0 / steady_rate : 0.0;
  const Clock::duration steady_period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(steady_ms));
#ifdef __EMSCRIPTEN__
  const bool pace = false; // the browser calls for each frame at its own pace
#else
  const bool pace = steady && !renderer->headless();
#endif
  const std::chrono::milliseconds steady_origin = getGameTime();
  const Clock::time_point steady_start = last_frame_time;
  Clock::time_point next_due = steady_start;
  std::uint64_t steady_frames = 0;
  // One frame; false ends the loop.
  const auto frame = [&] {
    HOTRELOAD::poll();
    const Clock::time_point frame_start = Clock::now(); // the clock's, whatever a replay says
    if (steady) {
      ++steady_frames;
      const std::chrono::duration<double, std::milli> at(steady_ms *
                                                         static_cast<double>(steady_frames));
      epoch.delta = std::chrono::duration<double, std::milli>(steady_ms);
      epoch.elapsed = steady_origin + std::chrono::duration_cast<std::chrono::milliseconds>(at);
      epoch.frame_time = steady_start + std::chrono::duration_cast<Clock::duration>(at);
    } else {
      epoch.frame_time = frame_start;
      epoch.delta = epoch.frame_time - last_frame_time;
      epoch.elapsed = getGameTime();
    }
    // A replay puts its recorded time here and sends the events recorded
    // before this frame; at its end the loop ends.
    if (in_session && !session.beginFrame(epoch, inputs.get())) {
      return false;
    }
    ++frame_number;

    // The events polled at the end of the last frame become this frame's edges.
    if (inputs) {
      inputs->advanceFrame();
    }
    update(epoch);
    beginFrame();
    render(epoch);
    endFrame();

    last_frame_time = frame_start;
    if (pace) {
      waitForNextFrame(next_due, steady_period);
    }
    return true;
  };
#ifdef __EMSCRIPTEN__
  // The browser calls for each frame; the page would freeze in a loop of our own.
  runBrowserLoop([this] { return !exit && !renderer->exit(); }, frame, [this] { endSession(); });
#else
  while (!exit && !renderer->exit() && frame()) {
  }
  endSession();
#endif
  return 0;
}

bool Game::record(const std::string& path) {
  session_chosen = true;
  const bool started = session.record(path, game_name);
  attachSession();
  return started;
}

bool Game::replay(const std::string& path) {
  session_chosen = true;
  const bool started = session.replay(path, game_name);
  attachSession();
  return started;
}

void Game::attachSession() {
  if (inputs && session.mode() != Recording::OFF && inputs->attachedRecording() != &session) {
    inputs->attachRecording(&session);
  }
}

namespace {
std::uint64_t freshSeed() {
  std::uint64_t seed = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
  try {
    std::random_device device;
    seed ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
  } catch (const std::exception&) {
    // No entropy source: the clock alone still differs from run to run.
  }
  return seed;
}

const char* environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}
} // namespace

std::uint64_t Game::randomSeed() {
  chooseSession();
  return session.seed(freshSeed());
}

bool Game::steadyFrameRate(double frames_per_second) {
  if (!steadyRateValid(frames_per_second)) { // NaN too
    DebugPrinter() << "KIVO GAME error: steadyFrameRate: " << frames_per_second
                   << " is no frame rate (0, or 1 to 1000 frames a second); unchanged" << std::endl;
    return false;
  }
  steady_rate = frames_per_second;
  steady_chosen = true;
  return true;
}

void Game::chooseSteadyFrames() {
  if (steady_chosen) {
    return;
  }
  steady_chosen = true;
  const char* value = environment("KIVO_FRAME_RATE");
  if (value == nullptr) {
    return;
  }
  char* end = nullptr;
  errno = 0;
  const double rate = std::strtod(value, &end);
  if (*end != '\0' || errno != 0 || !steadyRateValid(rate)) {
    DebugPrinter() << "KIVO GAME error: KIVO_FRAME_RATE: " << printable(value)
                   << " is no frame rate (0, or 1 to 1000 frames a second); the clock's times"
                   << " are used" << std::endl;
    return;
  }
  steady_rate = rate;
}

void Game::chooseSession() {
  if (session_chosen) {
    return;
  }
  session_chosen = true;
  const char* replay_path = environment("KIVO_REPLAY");
  const char* record_path = environment("KIVO_RECORD");
  if (replay_path != nullptr) {
    if (record_path != nullptr) {
      DebugPrinter() << "KIVO REPLAY warning: KIVO_REPLAY: KIVO_RECORD is set too: replaying "
                     << printable(replay_path) << ", recording nothing" << std::endl;
    }
    session_refused = !session.replay(replay_path, game_name);
  } else if (record_path != nullptr) {
    // A recording that cannot start leaves the game to run unrecorded: the line says so.
    session.record(record_path, game_name);
  }
  attachSession();
}

void Game::endSession() {
  if (inputs) {
    inputs->attachRecording(nullptr);
  }
  if (session.recording()) {
    DebugPrinter() << "KIVO RECORD info: run: " << printable(session.path()) << ": "
                   << session.frame() << " frames recorded" << std::endl;
  } else {
    session.runEnded();
  }
  session.close();
}

namespace {
// A frame number from the environment (1, 2, ...); false for anything else.
bool readFrameNumber(const std::string& word, std::uint32_t& frame) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(word.c_str(), &end, 10);
  if (word.empty() || word[0] == '-' || *end != '\0' || errno != 0 || value == 0 ||
      value > UINT32_MAX) {
    return false;
  }
  frame = static_cast<std::uint32_t>(value);
  return true;
}
} // namespace

void Game::readScreenshotFrames() {
  screenshot_frames.clear();
  screenshot_every = 0;
  if (const char* every = environment("KIVO_SCREENSHOT_EVERY")) {
    if (!readFrameNumber(every, screenshot_every)) {
      DebugPrinter() << "KIVO GAME error: KIVO_SCREENSHOT_EVERY: " << printable(every)
                     << " is no count of frames (1, 2, ...); no screenshots taken" << std::endl;
      screenshot_every = 0;
    }
  }
  const char* list = environment("KIVO_SCREENSHOT_FRAMES");
  if (list == nullptr) {
    return;
  }
  std::string text(list);
  std::replace(text.begin(), text.end(), ',', ' ');
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    std::uint32_t frame = 0;
    if (!readFrameNumber(word, frame)) {
      DebugPrinter() << "KIVO GAME error: KIVO_SCREENSHOT_FRAMES: " << printable(word)
                     << " is no frame number (1, 2, ...); no screenshots taken" << std::endl;
      screenshot_frames.clear();
      return;
    }
    screenshot_frames.push_back(frame);
  }
  std::sort(screenshot_frames.begin(), screenshot_frames.end());
}

bool Game::screenshotDue() const {
  return (screenshot_every > 0 && frame_number % screenshot_every == 0) ||
         std::binary_search(screenshot_frames.begin(), screenshot_frames.end(), frame_number);
}

std::chrono::milliseconds Game::fpsClock() const {
  // In a session the figure drawn must come back in the replay.
  return session.mode() != Recording::OFF ? epoch.elapsed : getGameTime();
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
    last_fps_frame = fpsClock();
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

  const auto elapsed = fpsClock() - last_fps_frame;
  if (elapsed.count() >= FPS_PERIOD_MS) {
    fps = static_cast<int>(static_cast<float>(frames) /
                           (static_cast<float>(elapsed.count()) / 1000.0f));
    frames = 0;
    last_fps_frame = fpsClock();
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
