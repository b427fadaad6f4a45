#include "Engine/Recording.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Engine/FixedStep.h"
#include "Engine/Game.h"
#include "Engine/Random.h"
#include "support/FakeInput.h"
#include "support/ParamName.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/TestRenderer.h"

namespace {

using namespace KIVO::KEYS;

constexpr const char* GAME_NAME = "Replay Test";

// The fake input as a platform input behaves: its devices report through
// deviceEvent, and while a session is attached the cursor and pad 0 come
// from the session, as the window's input does.
class SessionInput : public kivotest::FakeInput {
public:
  void getCursorPos(double& xpos, double& ypos) const override {
    if (!sessionCursor(xpos, ypos)) {
      FakeInput::getCursorPos(xpos, ypos);
    }
  }
  const KIVO::GamePadData getGamePad(int idx) const override {
    return inSession() ? sessionPad(idx) : FakeInput::getGamePad(idx);
  }

  void deviceKey(int key, int action) {
    auto event = std::make_shared<KIVO::KeyEvent>();
    event->key = key;
    event->scancode = key + 1000;
    event->action = action;
    event->mods = 0;
    deviceEvent(KIVO::E_KEY, event);
  }
  void deviceMove(double x, double y) {
    placeCursor(x, y);
    auto event = std::make_shared<KIVO::MoveEvent>();
    event->xpos = x;
    event->ypos = y;
    deviceEvent(KIVO::E_MOUSE_MOVE, event);
  }
  void deviceClick(int action) {
    auto event = std::make_shared<KIVO::ClickEvent>();
    event->button = KIVO::MOUSE::MOUSE_BTN1;
    event->action = action;
    event->mods = 0;
    FakeInput::getCursorPos(event->xpos, event->ypos);
    deviceEvent(KIVO::E_MOUSE_CLICK, event);
  }
  void deviceScroll(double y) {
    auto event = std::make_shared<KIVO::ScrollEvent>();
    event->yoffset = y;
    deviceEvent(KIVO::E_MOUSE_SCROLL, event);
  }
  void deviceText(unsigned int codepoint, const char* utf8) {
    auto event = std::make_shared<KIVO::TextEvent>();
    event->codepoint = codepoint;
    std::strncpy(event->utf8, utf8, 4);
    deviceEvent(KIVO::E_TEXT, event);
  }

  int window_w = 640;
  int window_h = 480;
  std::vector<std::pair<int, int>> sizes_asked;

protected:
  void deviceCursorPos(double& xpos, double& ypos) const override {
    FakeInput::getCursorPos(xpos, ypos);
  }
  const KIVO::GamePadData devicePad(int idx) const override { return FakeInput::getGamePad(idx); }
  bool deviceWindowSize(int& ww, int& wh, int& fw, int& fh) const override {
    ww = fw = window_w;
    wh = fh = window_h;
    return true;
  }
  void askWindowSize(int ww, int wh) override { sizes_asked.emplace_back(ww, wh); }
};

std::string bits(double value) {
  std::uint64_t raw = 0;
  std::memcpy(&raw, &value, sizeof raw);
  return std::to_string(raw);
}

// A small game that uses everything a replay must bring back: two seeds,
// the frame times through a fixed step, key state and key callbacks, the
// cursor, clicks, scrolls, typed text and pad 0. Each frame it writes its
// state as text and draws it; `frames` keeps, per frame, the state and what
// the renderer was asked to draw.
class ScriptedGame : public KIVO::Game {
public:
  ScriptedGame() : KIVO::Game(QUIET_STARTUP) {
    game_name = GAME_NAME;
    auto fake = std::make_unique<kivotest::TestRenderer>();
    screen = fake.get();
    renderer = std::move(fake);
    auto fake_input = std::make_unique<SessionInput>();
    input = fake_input.get();
    inputs = std::move(fake_input);
    screen->on_frame_call = [this](const char* call) {
      if (std::strcmp(call, "postRender") == 0) {
        frames.push_back(state + " | " + drawn());
      }
    };
    screen->on_present = [this](int presents) {
      if (devices) {
        devices(*input, presents);
      }
    };
  }
  ~ScriptedGame() override {
    screen->on_frame_call = nullptr;
    screen->on_present = nullptr;
  }

  bool init() override {
    random.seed(randomSeed());
    second_seed = randomSeed();
    // Set-up reads the devices too (the game asks whether a pad is there).
    const KIVO::GamePadData pad = input->getGamePad(0);
    pad_at_init = pad.is_connected ? std::to_string(pad.axis[0]) : "none";
    input->addCallbackFnc(KIVO::E_KEY, &ScriptedGame::onKey, this);
    input->addCallbackFnc(KIVO::E_TEXT, &ScriptedGame::onText, this);
    input->addCallbackFnc(KIVO::E_MOUSE_CLICK, &ScriptedGame::onClick, this);
    input->addCallbackFnc(KIVO::E_MOUSE_SCROLL, &ScriptedGame::onScroll, this);
    return true;
  }
  void update(const KIVO::GameTime& time) override {
    if (frameNumber() == quit_at_frame) {
      signalExit(); // as a game quitting on its own, not on an event
    }
    step.beginFrame(time);
    const double direction =
        (input->keyDown(KEY_RIGHT) ? 1.0 : 0.0) - (input->keyDown(KEY_LEFT) ? 1.0 : 0.0);
    const KIVO::GamePadData pad = input->getGamePad(0);
    const double stick = pad.is_connected && pad.no_of_axis > 0 ? pad.axis[0] : 0.0;
    while (step.nextStep()) {
      x += (direction * 120.0 + stick * 60.0) * step.step();
      jitter += random.real(0.0f, 1.0f);
    }
    const Point2D cursor = input->cursorPosition();
    std::ostringstream out;
    out << "frame " << frameNumber() << " delta " << bits(time.delta.count()) << " elapsed "
        << time.elapsed.count() << " x " << bits(x) << " jitter " << bits(jitter) << " seed "
        << second_seed << " pad at init " << pad_at_init << " cursor " << cursor.x << ","
        << cursor.y << " pad " << (pad.is_connected ? pad.name : "none") << " " << stick << " A "
        << input->padButtonPressed(KIVO::PAD::BUTTON_A) << " keys " << keys << " text " << text
        << " clicks " << clicks << " scroll " << scroll;
    state = out.str();
  }
  void beginFrame() override { renderer->preRender(); }
  void render(const KIVO::GameTime&) override {
    renderer->renderText(text, static_cast<int>(x), 20, 1.0f, KIVO::Colour(0.1f, 0.2f, 0.3f), 0.0f);
    renderer->renderRectangle(static_cast<float>(x), static_cast<float>(jitter), 8.0f, 8.0f,
                              KIVO::Colour(1.0f, 1.0f, 1.0f), 1.0f, 0.0f);
  }
  void endFrame() override {
    updateFPS();
    renderer->postRender();
    renderer->swapBuffers();
  }
  bool initAPI(KIVO::Renderer::WindowMode) override { return true; }
  bool exitAPI() override { return true; }

  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    keys += std::to_string(key->key) + ":" + std::to_string(key->action) + ":" +
            std::to_string(key->scancode) + ";";
    if (key->key == KEY_ESCAPE) {
      signalExit();
    }
  }
  void onText(const KIVO::SharedEventData& data) {
    text += static_cast<const KIVO::TextEvent*>(data.get())->utf8;
  }
  void onClick(const KIVO::SharedEventData& data) {
    const auto* click = static_cast<const KIVO::ClickEvent*>(data.get());
    clicks += std::to_string(click->action) + "@" + std::to_string(click->xpos) + ";";
  }
  void onScroll(const KIVO::SharedEventData& data) {
    scroll += static_cast<const KIVO::ScrollEvent*>(data.get())->yoffset;
  }

  std::string drawn() const {
    std::ostringstream out;
    for (const kivotest::DrawnText& t : screen->texts()) {
      out << "text " << t.text << "@" << t.x << "," << t.y << " ";
    }
    for (const kivotest::DrawnShape& s : screen->shapes()) {
      out << "rect " << bits(s.x) << "," << bits(s.y) << " ";
    }
    return out.str();
  }

  kivotest::TestRenderer* screen = nullptr;
  SessionInput* input = nullptr;
  std::function<void(SessionInput&, int)> devices; // what the devices report after present n
  std::vector<std::string> frames;
  std::uint32_t quit_at_frame = 0; // the frame whose update signals exit; 0: none

private:
  KIVO::FixedStep step;
  KIVO::Random random{0};
  std::uint64_t second_seed = 0;
  std::string pad_at_init;
  double x = 0.0;
  double jitter = 0.0;
  std::string keys;
  std::string text;
  std::string clicks;
  double scroll = 0.0;
  std::string state;
};

// A session played on the devices: every kind of input, at frames of their
// own, and frames of different lengths.
void playSession(SessionInput& input, int presents) {
  if (presents % 3 == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  switch (presents) {
  case 1:
    input.deviceMove(100.5, 50.25);
    break;
  case 2:
    input.deviceKey(KEY_RIGHT, KEY_PRESSED);
    break;
  case 3:
    input.deviceText(0xE9, "\xC3\xA9");
    input.deviceText('x', "x");
    break;
  case 4:
    input.deviceKey(KEY_RIGHT, KEY_REPEATED);
    input.deviceClick(KIVO::MOUSE::BUTTON_PRESSED);
    break;
  case 5:
    input.deviceClick(KIVO::MOUSE::BUTTON_RELEASED);
    input.deviceScroll(-1.5);
    break;
  case 6:
    input.connectPad({0.5f, -0.25f}, {1, 0, 1});
    break;
  case 7:
    input.pad_buttons_present = true;
    input.pad_buttons[KIVO::PAD::BUTTON_A] = 1;
    break;
  case 8:
    input.deviceKey(KEY_RIGHT, KEY_RELEASED);
    input.connectPad({-1.0f, 0.0f}, {0, 0, 0});
    break;
  case 9:
    input.window_w = 800;
    input.window_h = 600;
    input.deviceMove(300.0, 200.0);
    break;
  case 10:
    input.disconnectPad();
    input.pad_buttons_present = false;
    break;
  case 12:
    input.deviceKey(KEY_ESCAPE, KEY_PRESSED);
    break;
  default:
    break;
  }
}

// What a player does to a replaying game: it must change nothing.
void interfere(SessionInput& input, int presents) {
  input.deviceKey(KEY_LEFT, presents % 2 == 0 ? KEY_PRESSED : KEY_RELEASED);
  input.deviceMove(7.0 * presents, 3.0);
  input.deviceText('q', "q");
  input.connectPad({0.9f}, {1});
  input.pad_buttons_present = true;
  input.pad_buttons[KIVO::PAD::BUTTON_B] = 1;
  if (presents == 3) {
    input.deviceKey(KEY_ESCAPE, KEY_PRESSED);
  }
}

std::string capture(const std::function<void()>& work) {
  testing::internal::CaptureStdout();
  work();
  std::cout.flush();
  return testing::internal::GetCapturedStdout();
}

int lineCount(const std::string& log) {
  int lines = 0;
  for (char c : log) {
    lines += c == '\n' ? 1 : 0;
  }
  return lines;
}

TEST(RecordAndReplay, AReplayRepeatsEveryFrameOfTheRecordedRun) {
  kivotest::TempDir dir;
  const std::string file = (dir.path() / "session.kivorec").string();

  ScriptedGame recorded;
  recorded.input->placeCursor(12.0, 34.0);
  recorded.input->connectPad({0.25f}, {1});
  recorded.devices = playSession;
  ASSERT_TRUE(recorded.record(file));
  ASSERT_TRUE(recorded.init());
  const std::string record_log = capture([&] { recorded.run(); });
  ASSERT_EQ(recorded.frames.size(), 12u);
  EXPECT_EQ(record_log.find("KIVO RECORD info: run: " + file + ": 12 frames recorded\n") !=
                std::string::npos,
            true)
      << record_log;

  ScriptedGame replayed;
  replayed.input->placeCursor(500.0, 500.0); // the real pointer is elsewhere
  replayed.input->connectPad({0.75f}, {0});  // and so is the real pad
  replayed.devices = interfere;
  ASSERT_TRUE(replayed.replay(file));
  ASSERT_TRUE(replayed.init());
  const std::string replay_log = capture([&] { replayed.run(); });

  ASSERT_EQ(replayed.frames.size(), recorded.frames.size()) << replay_log;
  for (size_t i = 0; i < recorded.frames.size(); ++i) {
    EXPECT_EQ(replayed.frames[i], recorded.frames[i]) << "frame " << i + 1;
  }
  EXPECT_TRUE(replayed.replayFinished());
  EXPECT_FALSE(recorded.replayFinished());
  // The Escape that ended the recorded run ended the replay as well, in the
  // same frame; the recording then has no further frame to give.
  EXPECT_EQ(replay_log, "KIVO REPLAY info: beginFrame: " + file +
                            ": replay finished: the recording ends after frame 12\n");
  // The window is asked for the sizes the recorded one had, in order.
  EXPECT_EQ(replayed.input->sizes_asked,
            (std::vector<std::pair<int, int>>{{640, 480}, {800, 600}}));
}

// The frames of a replay are the recorded ones whatever the clock does: a
// replay slowed down by a busy machine shows the same frames.
TEST(RecordAndReplay, TheReplayIgnoresTheClock) {
  kivotest::TempDir dir;
  const std::string file = (dir.path() / "clock.kivorec").string();
  ScriptedGame recorded;
  recorded.devices = playSession;
  ASSERT_TRUE(recorded.record(file));
  ASSERT_TRUE(recorded.init());
  capture([&] { recorded.run(); });

  ScriptedGame replayed;
  replayed.devices = [](SessionInput&, int) {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  };
  ASSERT_TRUE(replayed.replay(file));
  ASSERT_TRUE(replayed.init());
  capture([&] { replayed.run(); });
  EXPECT_EQ(replayed.frames, recorded.frames);
}

// A run that wants more frames than were recorded (the recorded window was
// closed, the replayed one is not) stops after the last one, with one line.
TEST(RecordAndReplay, TheLoopEndsWhereTheRecordingEnds) {
  kivotest::TempDir dir;
  const std::string file = (dir.path() / "closed.kivorec").string();
  ScriptedGame recorded;
  recorded.screen->closeAfter(5);
  ASSERT_TRUE(recorded.record(file));
  ASSERT_TRUE(recorded.init());
  capture([&] { recorded.run(); });

  ScriptedGame replayed;
  ASSERT_TRUE(replayed.replay(file));
  EXPECT_EQ(replayed.recording().frameCount(), 5u);
  ASSERT_TRUE(replayed.init());
  const std::string log = capture([&] { EXPECT_EQ(replayed.run(), 0); });
  EXPECT_EQ(replayed.frames.size(), 5u);
  EXPECT_EQ(replayed.frames, recorded.frames);
  EXPECT_TRUE(replayed.replayFinished());
  EXPECT_EQ(lineCount(log), 1) << log;
  EXPECT_NE(log.find("replay finished: the recording ends after frame 5"), std::string::npos);
}

// A game that ends before its recording does has parted from it: one line says where.
TEST(RecordAndReplay, AGameEndingEarlyIsNamedWithItsFrame) {
  kivotest::TempDir dir;
  const std::string file = (dir.path() / "early.kivorec").string();
  ScriptedGame recorded;
  recorded.screen->closeAfter(6);
  ASSERT_TRUE(recorded.record(file));
  ASSERT_TRUE(recorded.init());
  capture([&] { recorded.run(); });

  ScriptedGame replayed;
  replayed.screen->closeAfter(4);
  ASSERT_TRUE(replayed.replay(file));
  ASSERT_TRUE(replayed.init());
  const std::string log = capture([&] { replayed.run(); });
  EXPECT_FALSE(replayed.replayFinished());
  EXPECT_EQ(log, "KIVO REPLAY warning: run: " + file +
                     ": the game ended at frame 4 of the recording's 6\n");
}

// A game that quits in its own update ends its replay on the same frame as
// its recorded run: the replay is whole, not parted from the run.
TEST(RecordAndReplay, AGameEndingOnTheLastRecordedFrameFinishesTheReplay) {
  kivotest::TempDir dir;
  const std::string file = (dir.path() / "whole.kivorec").string();
  ScriptedGame recorded;
  recorded.quit_at_frame = 7;
  ASSERT_TRUE(recorded.record(file));
  ASSERT_TRUE(recorded.init());
  capture([&] { recorded.run(); });
  ASSERT_EQ(recorded.frames.size(), 7u);

  ScriptedGame replayed;
  replayed.quit_at_frame = 7;
  ASSERT_TRUE(replayed.replay(file));
  ASSERT_TRUE(replayed.init());
  const std::string log = capture([&] { replayed.run(); });
  EXPECT_EQ(replayed.frames, recorded.frames);
  EXPECT_TRUE(replayed.replayFinished());
  EXPECT_EQ(log, "KIVO REPLAY info: run: " + file +
                     ": replay finished: the game ended on the recording's last frame, 7\n");
}

// The same through the session alone, as a loop of one's own drives it.
TEST(RecordAndReplay, ARunEndedOnTheLastFrameIsWholeAndOneEndedBeforeItParted) {
  struct Case {
    int frames_run;
    bool finished;
    const char* line;
  };
  const std::vector<unsigned char> three = [] {
    kivotest::TempDir dir;
    const std::string file = (dir.path() / "three.kivorec").string();
    KIVO::Recording recording;
    EXPECT_TRUE(recording.record(file, GAME_NAME));
    KIVO::GameTime time;
    for (int i = 0; i < 3; ++i) {
      recording.beginFrame(time, nullptr);
    }
    recording.close();
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }();
  for (const Case& c : {Case{3, true,
                             "KIVO REPLAY info: run: three: replay finished: the game ended on the "
                             "recording's last frame, 3\n"},
                        Case{2, false,
                             "KIVO REPLAY warning: run: three: the game ended at frame 2 of the "
                             "recording's 3\n"},
                        Case{0, false,
                             "KIVO REPLAY warning: run: three: the game ended at frame 0 of the "
                             "recording's 3\n"}}) {
    KIVO::Recording replay;
    ASSERT_TRUE(replay.replayBytes(three, "three", GAME_NAME));
    KIVO::GameTime time;
    for (int i = 0; i < c.frames_run; ++i) {
      ASSERT_TRUE(replay.beginFrame(time, nullptr));
    }
    bool finished = !c.finished;
    const std::string log = capture([&] { finished = replay.runEnded(); });
    EXPECT_EQ(finished, c.finished) << c.frames_run << " frames run";
    EXPECT_EQ(replay.finished(), c.finished) << c.frames_run << " frames run";
    EXPECT_EQ(log, c.line);
  }
  // A recording and a session that is neither end nothing of a replay.
  KIVO::Recording off;
  EXPECT_FALSE(off.runEnded());
}

// The delta each recorded frame was handed, as ScriptedGame wrote it down.
std::string deltaOf(const std::string& frame_state) {
  const size_t at = frame_state.find(" delta ");
  const size_t end = frame_state.find(" elapsed ");
  return at == std::string::npos || end == std::string::npos
             ? ""
             : frame_state.substr(at + 7, end - at - 7);
}

long long elapsedOf(const std::string& frame_state) {
  const size_t at = frame_state.find(" elapsed ");
  return at == std::string::npos ? -1 : std::stoll(frame_state.substr(at + 9));
}

// Steady frames: every frame is handed the same time, whatever the machine
// did (the session sleeps in every third frame), and a recording holds it;
// in a window the loop waits out each frame, so the run lasts its frames.
TEST(SteadyFrames, EveryFrameIsHandedTheSameTimeAndTheRecordingHoldsIt) {
  kivotest::TempDir dir;
  const std::string file = (dir.path() / "steady.kivorec").string();
  ScriptedGame recorded;
  recorded.devices = playSession;
  EXPECT_EQ(recorded.steadyFrameRate(), 0.0);
  ASSERT_TRUE(recorded.steadyFrameRate(50.0));
  EXPECT_EQ(recorded.steadyFrameRate(), 50.0);
  ASSERT_TRUE(recorded.record(file));
  ASSERT_TRUE(recorded.init());
  const auto start = std::chrono::steady_clock::now();
  capture([&] { recorded.run(); });
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(recorded.frames.size(), 12u);
  long long previous = -1;
  for (const std::string& frame : recorded.frames) {
    EXPECT_EQ(deltaOf(frame), bits(20.0)) << frame;
    const long long elapsed = elapsedOf(frame);
    if (previous >= 0) {
      EXPECT_EQ(elapsed - previous, 20) << frame;
    }
    previous = elapsed;
  }
  // Eleven waits of 20 ms at least between the twelve frames.
  EXPECT_GE(took, std::chrono::milliseconds(11 * 20));

  // The replay is handed the recorded times, whatever rate it asks for.
  ScriptedGame replayed;
  ASSERT_TRUE(replayed.steadyFrameRate(30.0));
  ASSERT_TRUE(replayed.replay(file));
  ASSERT_TRUE(replayed.init());
  capture([&] { replayed.run(); });
  EXPECT_EQ(replayed.frames, recorded.frames);
}

TEST(SteadyFrames, TheEnvironmentAsksForThemAndANonsenseRateIsRefused) {
  struct Case {
    const char* value;
    const char* delta; // the bits every frame is handed; "" for the clock's
    bool refused;
  };
  const std::string forty = bits(40.0);
  for (const Case& c : {Case{"25", forty.c_str(), false}, Case{"0", "", false},
                        Case{"fast", "", true}, Case{"25fps", "", true}, Case{"5000", "", true},
                        Case{"-60", "", true}, Case{"nan", "", true}}) {
    kivotest::ScopedEnvironment rate("KIVO_FRAME_RATE", c.value);
    ScriptedGame game;
    game.quit_at_frame = 4;
    ASSERT_TRUE(game.init());
    // Headless: no waiting between the frames.
    game.screen->headless(true);
    const std::string log = capture([&] { game.run(); });
    ASSERT_EQ(game.frames.size(), 4u) << c.value;
    if (c.refused) {
      EXPECT_EQ(log, std::string("KIVO GAME error: KIVO_FRAME_RATE: ") + c.value +
                         " is no frame rate (0, or 1 to 1000 frames a second); the clock's "
                         "times are used\n");
    } else {
      EXPECT_EQ(log, "") << c.value;
    }
    for (const std::string& frame : game.frames) {
      if (*c.delta != '\0') {
        EXPECT_EQ(deltaOf(frame), c.delta) << c.value;
      } else {
        EXPECT_NE(deltaOf(frame), forty) << c.value;
      }
    }
  }
}

TEST(SteadyFrames, ACallRefusesARateOutsideOneToAThousand) {
  for (double rate : {-1.0, 0.5, 1000.5, std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::quiet_NaN()}) {
    ScriptedGame game;
    ASSERT_TRUE(game.steadyFrameRate(60.0));
    bool accepted = true;
    const std::string log = capture([&] { accepted = game.steadyFrameRate(rate); });
    EXPECT_FALSE(accepted) << rate;
    EXPECT_EQ(game.steadyFrameRate(), 60.0) << rate;
    EXPECT_EQ(lineCount(log), 1) << log;
    EXPECT_EQ(log.rfind("KIVO GAME error: steadyFrameRate: ", 0), 0u) << log;
  }
  for (double rate : {0.0, 1.0, 1000.0}) {
    ScriptedGame game;
    EXPECT_TRUE(game.steadyFrameRate(rate)) << rate;
    EXPECT_EQ(game.steadyFrameRate(), rate);
  }
}

TEST(RecordAndReplay, TheEnvironmentNamesTheFiles) {
  kivotest::TempDir dir;
  const std::string file = (dir.path() / "env.kivorec").string();
  std::vector<std::string> recorded_frames;
  {
    kivotest::ScopedEnvironment record("KIVO_RECORD", file);
    ScriptedGame recorded;
    recorded.devices = playSession;
    ASSERT_TRUE(recorded.init());
    capture([&] { recorded.run(); });
    recorded_frames = recorded.frames;
  }
  ASSERT_EQ(recorded_frames.size(), 12u);
  kivotest::ScopedEnvironment replay("KIVO_REPLAY", file);
  ScriptedGame replayed;
  replayed.devices = interfere;
  ASSERT_TRUE(replayed.init());
  capture([&] { replayed.run(); });
  EXPECT_EQ(replayed.frames, recorded_frames);
}

// KIVO_REPLAY naming a file that cannot be replayed runs no frame at all:
// a live run standing in for the replay asked for would mislead.
TEST(RecordAndReplay, ARefusedReplayFromTheEnvironmentRunsNoFrame) {
  kivotest::TempDir dir;
  const std::string file = (dir.path() / "missing.kivorec").string();
  kivotest::ScopedEnvironment replay("KIVO_REPLAY", file);
  ScriptedGame game;
  std::string log = capture([&] { EXPECT_TRUE(game.init()); });
  log += capture([&] { EXPECT_EQ(game.run(), 0); });
  EXPECT_TRUE(game.frames.empty());
  EXPECT_EQ(lineCount(log), 1) << log;
  EXPECT_EQ(log.rfind("KIVO REPLAY error: replay: " + file + " refused: cannot be read", 0), 0u)
      << log;
}

TEST(RecordAndReplay, SeedsComeBackInOrderAndAskingPastThemStopsTheReplay) {
  kivotest::TempDir dir;
  const std::string file = (dir.path() / "seeds.kivorec").string();
  {
    KIVO::Recording recording;
    ASSERT_TRUE(recording.record(file, GAME_NAME));
    EXPECT_EQ(recording.seed(42), 42u);
    EXPECT_EQ(recording.seed(7), 7u);
  }
  KIVO::Recording replay;
  ASSERT_TRUE(replay.replay(file, GAME_NAME));
  EXPECT_EQ(replay.seed(1), 42u);
  EXPECT_EQ(replay.seed(2), 7u);
  EXPECT_FALSE(replay.finished());
  std::uint64_t third = 0;
  const std::string log = capture([&] { third = replay.seed(3); });
  EXPECT_EQ(third, 3u);
  EXPECT_TRUE(replay.finished());
  EXPECT_EQ(log, "KIVO REPLAY info: seed: " + file +
                     ": replay finished: the game asks for seed 3 and the recording holds 2: the "
                     "run has parted from it\n");
  KIVO::GameTime time;
  EXPECT_FALSE(replay.beginFrame(time, nullptr));
}

// Little-endian pieces of a recording, to write files by hand.
using Bytes = std::vector<unsigned char>;
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes u8(unsigned v) {
  return Bytes{static_cast<unsigned char>(v)};
}
Bytes u32(std::uint32_t v) {
  return Bytes{static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
               static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}
Bytes u64(std::uint64_t v) {
  return u32(static_cast<std::uint32_t>(v)) + u32(static_cast<std::uint32_t>(v >> 32));
}
Bytes i32(int v) {
  return u32(static_cast<std::uint32_t>(v));
}
Bytes f64(double v) {
  std::uint64_t raw = 0;
  std::memcpy(&raw, &v, sizeof raw);
  return u64(raw);
}
Bytes f32(float v) {
  std::uint32_t raw = 0;
  std::memcpy(&raw, &v, sizeof raw);
  return u32(raw);
}
Bytes text(const std::string& s) {
  return u8(static_cast<unsigned>(s.size())) + Bytes(s.begin(), s.end());
}
Bytes header(const std::string& game = GAME_NAME, unsigned version = 1) {
  return Bytes{'K', 'I', 'V', 'O', 'R', 'E', 'C', 0} + u8(version) + u8(0) + text("0.1.0") +
         text(game);
}
Bytes record(unsigned kind, std::uint32_t stamp, const Bytes& fields) {
  return u8(kind) + u32(stamp) + fields;
}
Bytes frame(std::uint32_t stamp, double delta = 16.5, std::uint64_t elapsed = 100) {
  return record(2, stamp, f64(delta) + u64(elapsed));
}
Bytes key(std::uint32_t stamp, int code, int action) {
  return record(3, stamp, i32(code) + i32(code + 1) + i32(action) + i32(0));
}
Bytes pad(std::uint32_t stamp, const std::vector<float>& axes, const std::string& name = "pad") {
  Bytes fields = u8(1) + u8(static_cast<unsigned>(axes.size()));
  for (float axis : axes) {
    fields = fields + f32(axis);
  }
  fields = fields + u8(2) + u8(1) + u8(0) + u8(1) + Bytes(15, 0) + text(name);
  return record(10, stamp, fields);
}

// A sound recording of three frames with a record of every kind, and the
// offsets at which one record ends and the next begins.
struct SoundFile {
  Bytes bytes;
  std::vector<size_t> boundaries;
  void add(const Bytes& piece) {
    bytes = bytes + piece;
    boundaries.push_back(bytes.size());
  }
};

SoundFile soundFile() {
  SoundFile file;
  file.add(header());
  file.add(record(1, 0, u64(99)));
  file.add(record(9, 0, f64(5.0) + f64(6.0)));
  file.add(pad(0, {0.5f, -1.0f}));
  file.add(record(11, 0, i32(640) + i32(480) + i32(640) + i32(480)));
  file.add(frame(1, 16.0, 16));
  file.add(key(1, KEY_A, KEY_PRESSED));
  file.add(record(6, 1, f64(10.0) + f64(20.0)));
  file.add(frame(2, 17.25, 33));
  file.add(record(8, 2, u32(0x20AC)));
  file.add(record(4, 2, i32(0) + i32(1) + i32(0) + f64(10.0) + f64(20.0)));
  file.add(record(5, 2, f64(0.0) + f64(2.0)));
  file.add(record(7, 2, i32(0) + u8(1)));
  file.add(frame(3, 15.0, 48));
  file.add(key(3, KEY_ESCAPE, KEY_PRESSED));
  return file;
}

// The events of each frame reach the bus before that frame, in their order,
// and the events after the last frame before the replay reports its end.
TEST(RecordAndReplay, RecordedEventsReachTheBusBeforeTheirFrame) {
  const SoundFile file = soundFile();
  KIVO::Recording replay;
  ASSERT_TRUE(replay.replayBytes(file.bytes, "sound", GAME_NAME));
  EXPECT_EQ(replay.frameCount(), 3u);
  EXPECT_EQ(replay.seed(0), 99u);
  SessionInput input;
  input.attachRecording(&replay);
  std::vector<std::string> heard;
  for (KIVO::EventType type : {KIVO::E_KEY, KIVO::E_MOUSE_MOVE, KIVO::E_TEXT, KIVO::E_MOUSE_CLICK,
                               KIVO::E_MOUSE_SCROLL, KIVO::E_GAMEPAD_STATUS}) {
    input.registerCallback(type, [&heard, type](KIVO::SharedEventData) {
      heard.push_back(std::to_string(static_cast<int>(type)));
    });
  }
  KIVO::GameTime time;
  std::vector<std::string> frames;
  const std::string log = capture([&] {
    while (replay.beginFrame(time, &input)) {
      const KIVO::GamePadData pad = input.getGamePad(0);
      double cx = 0.0;
      double cy = 0.0;
      input.getCursorPos(cx, cy);
      std::string events;
      for (const std::string& e : heard) {
        events += e;
      }
      heard.clear();
      frames.push_back(std::to_string(time.delta.count()) + " " +
                       std::to_string(time.elapsed.count()) + " " + events + " " +
                       std::to_string(cx) + "," + std::to_string(cy) + " " + pad.name + " " +
                       std::to_string(pad.no_of_axis));
    }
  });
  EXPECT_EQ(frames, (std::vector<std::string>{
                        "16.000000 16  5.000000,6.000000 pad 2",
                        "17.250000 33 03 10.000000,20.000000 pad 2",
                        "15.000000 48 5124 10.000000,20.000000 pad 2",
                    }));
  EXPECT_EQ(heard, (std::vector<std::string>{"0"})); // the Escape after frame 3
  EXPECT_TRUE(replay.finished());
  EXPECT_EQ(
      log,
      "KIVO REPLAY info: beginFrame: sound: replay finished: the recording ends after frame 3\n");
  EXPECT_EQ(input.sizes_asked, (std::vector<std::pair<int, int>>{{640, 480}}));
  input.attachRecording(nullptr);
}

// Cut anywhere inside a record, the file is refused with one line; cut
// between two records, it is a shorter recording (a game that crashed).
TEST(RecordAndReplay, AFileCutShortIsRefusedUnlessCutBetweenRecords) {
  const SoundFile file = soundFile();
  for (size_t length = 0; length < file.bytes.size(); ++length) {
    const Bytes cut(file.bytes.begin(), file.bytes.begin() + static_cast<long>(length));
    bool between = false;
    for (size_t boundary : file.boundaries) {
      between = between || boundary == length;
    }
    KIVO::Recording replay;
    bool accepted = false;
    const std::string log = capture([&] { accepted = replay.replayBytes(cut, "cut", GAME_NAME); });
    EXPECT_EQ(accepted, between) << "cut at " << length << ": " << log;
    EXPECT_EQ(lineCount(log), between ? 0 : 1) << "cut at " << length << ": " << log;
    EXPECT_EQ(replay.replaying(), between);
  }
}

struct HostileCase {
  const char* name;
  Bytes bytes;
  const char* line; // the one line logged, after "KIVO REPLAY error: replay: hostile refused: "
};

class HostileRecording : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileRecording, IsRefusedWithOneLine) {
  const HostileCase& c = GetParam();
  KIVO::Recording replay;
  bool accepted = true;
  const std::string log =
      capture([&] { accepted = replay.replayBytes(c.bytes, "hostile", GAME_NAME); });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(replay.mode(), KIVO::Recording::OFF);
  EXPECT_EQ(log, std::string("KIVO REPLAY error: replay: hostile refused: ") + c.line + "\n");
  KIVO::GameTime time;
  EXPECT_TRUE(replay.beginFrame(time, nullptr)); // nothing to replay: a live frame
}

const size_t BODY = header().size(); // where the first record starts

INSTANTIATE_TEST_SUITE_P(
    Refusals, HostileRecording,
    ::testing::Values(
        HostileCase{"Empty", {}, "not a recording"},
        HostileCase{"WrongMagic", Bytes{'K', 'I', 'V', 'O', 'R', 'E', 'X', 0, 1, 0, 0, 0},
                    "not a recording"},
        HostileCase{"AnotherFormatVersion", header(GAME_NAME, 2) + frame(1),
                    "format version 2, this engine reads 1"},
        HostileCase{"AnotherGame", header("Breakout") + frame(1),
                    "recorded by the game \"Breakout\", not \"Replay Test\""},
        HostileCase{"NameLongerThanTheFile",
                    Bytes{'K', 'I', 'V', 'O', 'R', 'E', 'C', 0, 1, 0} + text("0.1.0") + u8(200) +
                        Bytes{'R', 'e'},
                    "cut short in its header"},
        HostileCase{"UnknownKind", header() + record(99, 0, u64(0)),
                    "unknown record kind 99 at byte 28"},
        HostileCase{"KindZero", header() + frame(1) + record(0, 1, {}),
                    "unknown record kind 0 at byte 49"},
        HostileCase{"FrameOutOfOrder", header() + frame(2),
                    "frame record at byte 28 is stamped frame 2 where frame 1 comes"},
        HostileCase{"FrameRepeated", header() + frame(1) + frame(1),
                    "frame record at byte 49 is stamped frame 1 where frame 2 comes"},
        HostileCase{"EventForALaterFrame", header() + frame(1) + key(5, KEY_A, KEY_PRESSED),
                    "key record at byte 49 is stamped frame 5 where frame 1 comes"},
        HostileCase{"EventForAnEarlierFrame",
                    header() + frame(1) + frame(2) + key(0, KEY_A, KEY_PRESSED),
                    "key record at byte 70 is stamped frame 0 where frame 2 comes"},
        HostileCase{"NaNFrameTime", header() + frame(1, std::numeric_limits<double>::quiet_NaN()),
                    "frame record at byte 28 holds values out of range"},
        HostileCase{"NegativeFrameTime", header() + frame(1, -1.0),
                    "frame record at byte 28 holds values out of range"},
        HostileCase{"FrameOfAMonth", header() + frame(1, 30 * 86400e3),
                    "frame record at byte 28 holds values out of range"},
        HostileCase{"MoveBeyondAnyScreen", header() + record(6, 0, f64(1e300) + f64(0.0)),
                    "move record at byte 28 holds values out of range"},
        HostileCase{"ScrollOfNaN",
                    header() +
                        record(5, 0, f64(0.0) + f64(std::numeric_limits<double>::quiet_NaN())),
                    "scroll record at byte 28 holds values out of range"},
        HostileCase{"ElapsedPastAnyClock", header() + frame(1, 1.0, ~0ull),
                    "frame record at byte 28 holds values out of range"},
        HostileCase{"UnknownKeyAction", header() + key(0, KEY_A, 7),
                    "key record at byte 28 holds values out of range"},
        HostileCase{"ClickAtInfinity",
                    header() + record(4, 0,
                                      i32(0) + i32(1) + i32(0) +
                                          f64(std::numeric_limits<double>::infinity()) + f64(0)),
                    "click record at byte 28 holds values out of range"},
        HostileCase{"TextThatIsNoCharacter", header() + record(8, 0, u32(0xD800)),
                    "text record at byte 28 holds values out of range"},
        HostileCase{"PadWithTooManyAxes", header() + pad(0, std::vector<float>(200, 0.0f)),
                    "pad record at byte 28 holds values out of range"},
        HostileCase{"PadAxisPastItsEnd", header() + pad(0, {2.0f}),
                    "pad record at byte 28 holds values out of range"},
        HostileCase{"PadNamePastTheFile",
                    header() + record(10, 0, u8(1) + u8(0) + u8(0) + u8(0) + Bytes(15, 0) + u8(9)),
                    "pad record at byte 28 is cut short"},
        HostileCase{"PadStatusOfNoPad", header() + record(7, 0, i32(99) + u8(1)),
                    "pad status record at byte 28 holds values out of range"},
        HostileCase{"FlagThatIsNeither", header() + record(7, 0, i32(0) + u8(2)),
                    "pad status record at byte 28 holds values out of range"},
        HostileCase{"NegativeWindow",
                    header() + record(11, 0, i32(-5) + i32(480) + i32(640) + i32(480)),
                    "window size record at byte 28 holds values out of range"},
        HostileCase{"HugeWindow",
                    header() + record(11, 0, i32(640) + i32(1 << 30) + i32(640) + i32(480)),
                    "window size record at byte 28 holds values out of range"},
        HostileCase{"RecordCutInItsFields", header() + record(2, 1, Bytes(7, 0)),
                    "frame record at byte 28 is cut short"},
        HostileCase{"RecordHeadCut", header() + frame(1) + u8(3) + u8(1), "cut short at byte 49"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST(RecordAndReplay, ARecordingThatCannotBeWrittenSaysSoOnce) {
  KIVO::Recording recording;
  const std::string log =
      capture([&] { EXPECT_FALSE(recording.record("/nonexistent-folder/x.kivorec", GAME_NAME)); });
  EXPECT_EQ(recording.mode(), KIVO::Recording::OFF);
  EXPECT_EQ(log.rfind("KIVO RECORD error: record: cannot write /nonexistent-folder/x.kivorec: ", 0),
            0u)
      << log;
  EXPECT_EQ(lineCount(log), 1);
}

// A device that takes the file but not its bytes (a full disk): refused at
// once, not a session recording into nothing.
TEST(RecordAndReplay, ARecordingWhoseHeaderCannotBeWrittenIsRefused) {
  if (!std::ifstream("/dev/full")) {
    GTEST_SKIP() << "no /dev/full here";
  }
  KIVO::Recording recording;
  const std::string log = capture([&] { EXPECT_FALSE(recording.record("/dev/full", GAME_NAME)); });
  EXPECT_EQ(recording.mode(), KIVO::Recording::OFF);
  EXPECT_EQ(lineCount(log), 1) << log;
  EXPECT_EQ(log.rfind("KIVO RECORD error: record: cannot write /dev/full: ", 0), 0u) << log;
}

TEST(RecordAndReplay, OneSessionAtATime) {
  kivotest::TempDir dir;
  const std::string file = (dir.path() / "one.kivorec").string();
  KIVO::Recording recording;
  ASSERT_TRUE(recording.record(file, GAME_NAME));
  const std::string log = capture([&] { EXPECT_FALSE(recording.replay(file, GAME_NAME)); });
  EXPECT_TRUE(recording.recording());
  EXPECT_EQ(lineCount(log), 1) << log;
}

} // namespace
