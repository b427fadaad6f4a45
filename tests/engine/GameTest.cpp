#include "Engine/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#include "PhysFS/PhysFS.h"
#include "support/FakeInput.h"
#include "support/ScopedDataHome.h"
#include "support/TestRenderer.h"
#include "support/ZipWriter.h"

namespace {

using std::chrono::milliseconds;

// A game whose frame brackets talk to the test renderer the way the OpenGL
// game does (minus the debug overlay). Its log holds the loop's calls and
// the renderer's frame brackets in call order; the "window" closes after
// the renderer's closeAfter count of presented frames.
class TestGame : public KIVO::Game {
public:
  // A text as the loop queued it, with the game time when it did.
  struct TimedText {
    kivotest::DrawnText text;
    milliseconds drawn_at;
  };

  // The fakes report their destruction to destruction_log (default: nowhere).
  explicit TestGame(std::vector<std::string>* destruction_log = nullptr) {
    game_name = "Loop Test";
    auto fake = std::make_unique<kivotest::TestRenderer>();
    fake_renderer = fake.get();
    fake_renderer->on_frame_call = [this](const char* call) { log.push_back(call); };
    fake_renderer->on_present = [this](int presents) {
      if (on_swap) {
        on_swap(presents);
      }
      if (swap_delay.count() > 0) {
        std::this_thread::sleep_for(swap_delay);
      }
    };
    // The renderer forgets its texts every frame; the loop's are kept here.
    fake_renderer->on_text = [this](const kivotest::DrawnText& text) {
      texts.push_back({text, KIVO::Game::getGameTime()});
    };
    renderer = std::move(fake);
    auto input = std::make_unique<kivotest::FakeInput>();
    fake_input = input.get();
    inputs = std::move(input);
    destruction_target = destruction_log;
  }
  // The engine base destroys the fakes after this object's own members are
  // gone, so their hooks must not reach into this object any more.
  ~TestGame() override {
    std::vector<std::string>* target = destruction_target;
    if (renderer) {
      fake_renderer->on_frame_call = nullptr;
      fake_renderer->on_present = nullptr;
      fake_renderer->on_text = nullptr;
      if (target != nullptr) {
        fake_renderer->on_destroyed = [target] { target->push_back("renderer destroyed"); };
      }
    }
    if (target != nullptr) {
      fake_input->on_destroyed = [target] {
        target->push_back(std::string("input destroyed, file system ") +
                          (PhysFS::isInititalised() ? "up" : "down"));
      };
    }
  }

  bool init() override {
    if (on_init) {
      on_init(*this);
    }
    return true;
  }
  void update(const KIVO::GameTime& game_time) override {
    times.push_back(game_time);
    log.push_back("update" + std::to_string(times.size()));
    if (on_update) {
      on_update(*this, static_cast<int>(times.size()));
    }
  }
  void beginFrame() override { renderer->preRender(); }
  void render(const KIVO::GameTime&) override { log.push_back("render"); }
  void endFrame() override {
    updateFPS();
    renderer->postRender();
    renderer->swapBuffers();
  }
  bool initAPI(KIVO::Renderer::WindowMode) override { return true; }
  bool exitAPI() override { return true; }

  bool fpsShown() const { return show_fps; }
  void name(const std::string& name_in) { game_name = name_in; }

  std::vector<std::string> log;
  std::vector<KIVO::GameTime> times;
  std::vector<TimedText> texts;
  std::function<void(TestGame&, int)> on_update;
  std::function<void(TestGame&)> on_init;
  std::function<void(int)> on_swap; // the window's event poll, after present n
  milliseconds swap_delay{0};
  kivotest::TestRenderer* fake_renderer = nullptr;
  kivotest::FakeInput* fake_input = nullptr;
  std::vector<std::string>* destruction_target = nullptr;
};

TEST(GameLoop, ClosingTheWindowEndsTheLoop) {
  TestGame game;
  game.fake_renderer->closeAfter(5);
  EXPECT_EQ(game.run(), 0);
  EXPECT_EQ(game.times.size(), 5u);
  EXPECT_EQ(game.fake_renderer->windowTitle(), "Loop Test");
  const std::vector<std::string> first_frame = {"update1", "preRender", "render", "postRender",
                                                "swapBuffers"};
  EXPECT_EQ(std::vector<std::string>(game.log.begin(), game.log.begin() + 5), first_frame);
}

// Events polled at the end of a frame are the next update's edges, for one
// update only, whichever way the bus dispatches.
TEST(GameLoop, EachPressIsPressedInExactlyOneUpdate) {
  for (const bool threads : {false, true}) {
    TestGame game;
    game.fake_input->use_threads = threads;
    game.fake_renderer->closeAfter(6);
    KIVO::Input& input = *game.fake_input;
    const auto send = [&input](int key, int action) {
      auto event = std::make_shared<KIVO::KeyEvent>();
      event->key = key;
      event->action = action;
      input.sendEvent(KIVO::E_KEY, event);
    };
    game.on_swap = [&send](int swap) {
      using namespace KIVO::KEYS;
      if (swap == 1) { // tapped between frames 1 and 2
        send(KEY_SPACE, KEY_PRESSED);
        send(KEY_SPACE, KEY_RELEASED);
      } else if (swap == 3) { // held from frame 4 ...
        send(KEY_LEFT_SHIFT, KEY_PRESSED);
      } else if (swap == 4) {
        send(KEY_LEFT_SHIFT, KEY_REPEATED);
      } else if (swap == 5) { // ... to frame 6
        send(KEY_LEFT_SHIFT, KEY_RELEASED);
      }
    };
    std::vector<std::string> seen;
    game.on_update = [&seen, &input](TestGame&, int) {
      using namespace KIVO::KEYS;
      std::string frame;
      frame += input.keyPressed(KEY_SPACE) ? "P" : "-";
      frame += input.keyReleased(KEY_SPACE) ? "R" : "-";
      frame += input.keyDown(KEY_LEFT_SHIFT) ? "d" : "-";
      frame += input.keyPressed(KEY_LEFT_SHIFT) ? "p" : "-";
      frame += input.keyReleased(KEY_LEFT_SHIFT) ? "r" : "-";
      seen.push_back(frame);
    };
    EXPECT_EQ(game.run(), 0);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"-----", "PR---", "-----", "--dp-", "--d--", "----r"}))
        << (threads ? "threaded" : "synchronous");
  }
}

TEST(GameLoop, SignalExitDuringUpdateFinishesThatFrameOnly) {
  TestGame game;
  game.on_update = [](TestGame& g, int frame) {
    if (frame == 3) {
      g.signalExit();
    }
  };
  EXPECT_EQ(game.run(), 0);
  ASSERT_EQ(game.times.size(), 3u);
  const std::vector<std::string> tail(game.log.end() - 5, game.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"update3", "preRender", "render", "postRender",
                                            "swapBuffers"}));
}

TEST(GameLoop, SignalExitFromAnotherThreadEndsTheLoop) {
  TestGame game;
  game.swap_delay = milliseconds(1);
  std::thread stopper([&game] {
    std::this_thread::sleep_for(milliseconds(50));
    game.signalExit();
  });
  EXPECT_EQ(game.run(), 0);
  stopper.join();
  EXPECT_GT(game.times.size(), 1u);
}

TEST(GameLoop, FrameTimesChainAndFirstDeltaIsShort) {
  TestGame game;
  game.fake_renderer->closeAfter(20);
  game.swap_delay = milliseconds(2);
  const auto before = std::chrono::steady_clock::now();
  game.run();
  ASSERT_EQ(game.times.size(), 20u);

  const auto& first = game.times.front();
  EXPECT_GT(first.delta.count(), 0.0);
  EXPECT_LT(first.delta.count(), 2.0); // not a whole frame
  EXPECT_GE(first.frame_time, before);
  for (size_t i = 1; i < game.times.size(); ++i) {
    const std::chrono::duration<double, std::milli> expected =
        game.times[i].frame_time - game.times[i - 1].frame_time;
    EXPECT_DOUBLE_EQ(game.times[i].delta.count(), expected.count());
    EXPECT_GE(game.times[i].delta.count(), 2.0);
    EXPECT_GE(game.times[i].elapsed, game.times[i - 1].elapsed);
  }
  EXPECT_LE(game.times.back().elapsed, KIVO::Game::getGameTime());
}

TEST(GameLoop, FpsHiddenDrawsNothing) {
  TestGame game;
  game.fake_renderer->closeAfter(50);
  game.run();
  EXPECT_TRUE(game.texts.empty());
  EXPECT_EQ(game.fake_renderer->selectedFont(), -1);
}

TEST(GameLoop, ToggleFpsFlips) {
  TestGame game;
  EXPECT_FALSE(game.fpsShown());
  game.toggleFPS();
  EXPECT_TRUE(game.fpsShown());
  game.toggleFPS();
  EXPECT_FALSE(game.fpsShown());
}

TEST(GameLoop, RunWithoutRendererReturnsAtOnce) {
  struct NoWindowGame : TestGame {
    NoWindowGame() { renderer.reset(); }
  } game;
  EXPECT_EQ(game.run(), 0);
  EXPECT_TRUE(game.times.empty());
}

TEST(GameLoop, DestructionStopsFilesThenInputThenRenderer) {
  std::vector<std::string> log;
  {
    TestGame game(&log);
    EXPECT_TRUE(PhysFS::isInititalised());
  }
  EXPECT_EQ(log,
            (std::vector<std::string>{"input destroyed, file system down", "renderer destroyed"}));
  EXPECT_FALSE(PhysFS::isInititalised());
}

using kivotest::ScopedDataHome;

bool writeFile(const std::string& path, const std::string& contents) {
  KIVO::FILEIO::File file;
  KIVO::FILEIO::IOBuffer bytes;
  bytes.append(contents);
  return file.open(path, KIVO::FILEIO::File::WRITE) && file.write(bytes) == contents.size() &&
         file.close();
}

// The contents of a file along the search path; "(missing)" when none is found.
std::string readFile(const std::string& path) {
  KIVO::FILEIO::File file;
  if (!file.open(path, KIVO::FILEIO::File::READ)) {
    return "(missing)";
  }
  KIVO::FILEIO::IOBuffer bytes = file.read();
  return std::string(bytes.as_char() ? bytes.as_char() : "", bytes.length);
}

std::string firstOnSearchPath() {
  char** paths = PHYSFS_getSearchPath();
  std::string first = paths != nullptr && paths[0] != nullptr ? paths[0] : "";
  PHYSFS_freeList(paths);
  return first;
}

std::string captured(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

TEST(GameFileSystem, StartUpMountsAndListsAndWaitsForTheGamesName) {
  ScopedDataHome data;
  std::string write_dir_after_start = "(not read)";
  std::string write_dir;
  std::string first_mount;
  std::vector<std::string> folders_after_start;
  const std::string out = captured([&] {
    TestGame game;
    write_dir_after_start = PhysFS::getWriteDir();
    folders_after_start = data.folders();
    write_dir = KIVO::FILEIO::writeDir();
    first_mount = firstOnSearchPath();
  });
  EXPECT_EQ(out.rfind("Initialising File IO\n", 0), 0u) << out;
  ASSERT_GE(out.size(), 5u);
  EXPECT_EQ(out.substr(out.size() - 5), "done\n");

  // Nothing is chosen, nor created, before the game could name itself.
  EXPECT_EQ(write_dir_after_start, "");
  EXPECT_TRUE(folders_after_start.empty());
  EXPECT_EQ(write_dir, data.folderOf("Loop Test"));
  EXPECT_EQ(first_mount, data.folderOf("Loop Test"));
  EXPECT_EQ(data.folders(), std::vector<std::string>{"Loop Test"});
}

// A game that only starts the file system, built the way the case asks.
class ListingGame : public KIVO::Game {
public:
  ListingGame() = default;
  explicit ListingGame(StartupLog startup_log) : KIVO::Game(startup_log) {}
  bool init() override { return true; }
  void update(const KIVO::GameTime&) override {}
  void beginFrame() override {}
  void render(const KIVO::GameTime&) override {}
  void endFrame() override {}
  bool initAPI(KIVO::Renderer::WindowMode) override { return true; }
  bool exitAPI() override { return true; }
};

TEST(GameFileSystem, AQuietStartLeavesOutOnlyTheListing) {
  struct Case {
    const char* label;
    std::function<std::unique_ptr<KIVO::Game>()> make;
    bool listed;
  };
  const Case cases[] = {
      {"default", [] { return std::make_unique<ListingGame>(); }, true},
      {"VERBOSE_STARTUP", [] { return std::make_unique<ListingGame>(KIVO::Game::VERBOSE_STARTUP); },
       true},
      {"QUIET_STARTUP", [] { return std::make_unique<ListingGame>(KIVO::Game::QUIET_STARTUP); },
       false},
  };
  for (const Case& c : cases) {
    ScopedDataHome data;
    std::unique_ptr<KIVO::Game> game;
    const std::string out = captured([&] { game = c.make(); });
    // The same tree, listed again while the game runs.
    const std::string listing = captured([] { KIVO::FILEIO::printFiles("/data"); });
    game.reset();
    ASSERT_NE(listing.find("/data/"), std::string::npos) << "no data beside the tests";
    EXPECT_EQ(out, "Initialising File IO\n" + (c.listed ? listing : "") + "done\n") << c.label;
  }
}

// A game names itself in its constructor, in init, or only just before run;
// whichever call first needs the folder, it carries the name set by then.
TEST(GameFileSystem, TheWriteDirectoryIsNamedAfterTheGameWhenFirstNeeded) {
  struct Case {
    const char* label;
    bool named_in_init; // else before, as in the game's constructor
    std::function<void(TestGame&)> use;
  };
  const Case cases[] = {
      {"write in init", true, [](TestGame&) { EXPECT_TRUE(writeFile("save.txt", "x")); }},
      {"read in init", true, [](TestGame&) { readFile("save.txt"); }},
      {"write-directory query", false, [](TestGame&) { KIVO::FILEIO::writeDir(); }},
      {"folder made", false, [](TestGame&) { KIVO::FILEIO::createDir("saves"); }},
      {"file deleted", false, [](TestGame&) { KIVO::FILEIO::deleteFile("old.txt"); }},
      {"listing", false, [](TestGame&) { KIVO::FILEIO::enumerateFiles("/"); }},
      {"loop start", false, [](TestGame& g) { g.run(); }},
  };
  for (const Case& c : cases) {
    ScopedDataHome data;
    {
      TestGame game;
      game.fake_renderer->closeAfter(1);
      if (c.named_in_init) {
        game.on_init = [&c](TestGame& g) {
          g.name("Named");
          c.use(g);
        };
        game.init();
      } else {
        game.name("Named");
        c.use(game);
      }
      EXPECT_EQ(PhysFS::getWriteDir(), data.folderOf("Named")) << c.label;
      EXPECT_EQ(firstOnSearchPath(), data.folderOf("Named")) << c.label;
    }
    EXPECT_EQ(data.folders(), std::vector<std::string>{"Named"}) << c.label;
  }
}

TEST(GameFileSystem, GamesOfDifferentNamesKeepApartAndFindLastRunsFiles) {
  ScopedDataHome data;
  const std::vector<std::string> names = {"KIVO Game", "kivo game", "KIVO Game ",
                                          "...",       ".hidden",   "Spiel \xc3\xbc"};
  for (const std::string& name : names) {
    TestGame game;
    game.name(name);
    EXPECT_EQ(readFile("save.txt"), "(missing)") << name;
    EXPECT_TRUE(writeFile("save.txt", name)) << name;
  }
  // The next run of each finds its own file, read in init before any write.
  for (const std::string& name : names) {
    TestGame game;
    std::string seen;
    game.on_init = [&](TestGame& g) {
      g.name(name);
      seen = readFile("save.txt");
    };
    game.init();
    EXPECT_EQ(seen, name);
    EXPECT_EQ(KIVO::FILEIO::writeDir(), data.folderOf(name));
  }
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(data.folders(), expected);
}

// Archives with the extension "dat" in the folder are mounted ahead of it,
// as PhysFS's usual set-up mounts those of every folder on the search path.
TEST(GameFileSystem, ArchivesInTheWriteDirectoryAreMountedAheadOfIt) {
  ScopedDataHome data;
  data.home.write("Named/note.txt", "loose");
  kivotest::ZipWriter zip;
  zip.add("note.txt", "archived");
  zip.add("only.txt", "only in the archive");
  data.home.write("Named/extra.DAT", zip.bytes());
  TestGame game;
  game.name("Named");
  EXPECT_EQ(readFile("note.txt"), "archived");
  EXPECT_EQ(readFile("only.txt"), "only in the archive");
  EXPECT_EQ(KIVO::FILEIO::writeDir(), data.folderOf("Named"));
}

TEST(GameFileSystem, NamesThatCannotNameAFolderAreRefusedWithOneLine) {
  ScopedDataHome data;
  const std::string escape = "../" + data.home.path().filename().string() + "-up";
  const std::vector<std::string> names = {"",
                                          ".",
                                          "..",
                                          "a/b",
                                          "a\\b",
                                          "/absolute",
                                          escape,
                                          "tab\there",
                                          "line\nbreak",
                                          "del\x7f",
                                          std::string("nul\0in", 6)};
  for (const std::string& name : names) {
    const std::string shown = KIVO::printable(name);
    bool wrote = true;
    std::string write_dir = "(not read)";
    const std::string out = captured([&] {
      TestGame game;
      game.fake_renderer->closeAfter(1);
      game.name(name);
      write_dir = KIVO::FILEIO::writeDir();
      wrote = writeFile("save.txt", "x") || KIVO::FILEIO::createDir("saves");
      game.run();
    });
    const size_t listing_end = out.find("done\n");
    ASSERT_NE(listing_end, std::string::npos) << shown;
    const std::string after = out.substr(listing_end + 5);
    EXPECT_EQ(after.rfind("KIVO FILEIO error: writeDir: no write directory: the game name \"" +
                              shown + "\" cannot name a folder",
                          0),
              0u)
        << shown << ": " << after;
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 1) << shown << ": " << after;
    EXPECT_EQ(write_dir, "") << shown;
    EXPECT_FALSE(wrote) << shown;
  }
  EXPECT_TRUE(data.folders().empty());
  EXPECT_FALSE(std::filesystem::exists(data.home.path().parent_path() /
                                       (data.home.path().filename().string() + "-up")));
}

TEST(GameFileSystem, AFolderThatCannotBeMadeIsOneLine) {
  ScopedDataHome data;
  // The data folder is a plain file: no folder can be made inside it.
  const std::string blocked = data.home.write("blocked", "not a folder").string();
  setenv("XDG_DATA_HOME", blocked.c_str(), 1);
  bool wrote = true;
  const std::string out = captured([&] {
    TestGame game;
    game.fake_renderer->closeAfter(1);
    wrote = writeFile("save.txt", "x");
    game.run();
  });
  const std::string after = out.substr(out.find("done\n") + 5);
  EXPECT_EQ(after.rfind(
                "KIVO FILEIO error: writeDir: no write directory for the game \"Loop Test\": ", 0),
            0u)
      << after;
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 1) << after;
  EXPECT_FALSE(wrote);
}

TEST(GameFileSystem, RenamingAfterTheFolderWasChosenIsSaidOnceAtTheLoop) {
  ScopedDataHome data;
  TestGame game;
  game.fake_renderer->closeAfter(1);
  game.name("First");
  ASSERT_EQ(KIVO::FILEIO::writeDir(), data.folderOf("First"));
  game.name("Second");
  const std::string out = captured([&] {
    game.run();
    game.run();
  });
  EXPECT_EQ(out, "KIVO FILEIO warning: run: the game was named \"Second\" after its write "
                 "directory was chosen by "
                 "the name \"First\"; the directory stays\n");
  EXPECT_EQ(KIVO::FILEIO::writeDir(), data.folderOf("First"));
  EXPECT_EQ(data.folders(), std::vector<std::string>{"First"});
}

TEST(GameFileSystem, AFailedSetWriteDirKeepsTheGamesFolder) {
  ScopedDataHome data;
  TestGame game;
  ASSERT_TRUE(writeFile("save.txt", "kept"));
  const std::string folder = data.folderOf("Loop Test");
  const std::string out = captured(
      [&] { EXPECT_FALSE(KIVO::FILEIO::setWriteDir((data.home.path() / "missing").string())); });
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_EQ(KIVO::FILEIO::writeDir(), folder);
  EXPECT_EQ(firstOnSearchPath(), folder);
  EXPECT_EQ(readFile("save.txt"), "kept");
  EXPECT_TRUE(writeFile("after.txt", "y"));
  EXPECT_EQ(kivotest::readRealFile(folder + "after.txt"), "y");
}

TEST(GameFileSystem, FileCallsAfterTheGameIsGoneAreRefusedWithALine) {
  ScopedDataHome data;
  { TestGame game; }
  KIVO::FILEIO::File file;
  const std::string out =
      captured([&] { EXPECT_FALSE(file.open("save.txt", KIVO::FILEIO::File::READ)); });
  EXPECT_EQ(out, "KIVO FILEIO error: File::open: save.txt: the file system is not started\n");
}

// Checked in a fresh process: the frame counters live for the whole process.
void runFpsScenario() {
  TestGame game;
  game.toggleFPS();
  game.swap_delay = milliseconds(1);
  game.on_update = [&](TestGame& g, int) {
    if (g.times.size() > 1 &&
        g.times.back().elapsed - g.times.front().elapsed > milliseconds(2300)) {
      g.signalExit();
    }
  };
  game.run();

  // One line down: the built-in font's line height.
  const int line_height = game.fake_renderer->getActiveFont().line_height;
  const kivotest::DrawnText& first = game.texts.front().text;
  bool ok = line_height > 0 && first.text == "0" && first.x == 0 && first.y == line_height &&
            first.scale == 1.0f && first.colour.r == 1.0f && first.colour.g == 0.2f &&
            first.colour.b == 0.5f && first.z_order == 5.0f &&
            game.fake_renderer->selectedFont() == 0;
  // Each new figure, with when it was first drawn and when the figure
  // before it was drawn last. A figure is worked out after one frame's text
  // and shown from the next, so the time between two workings-out lies
  // between those two instants whatever the machine's load.
  struct Change {
    milliseconds first_drawn, previous_last_drawn;
    std::string figure;
  };
  std::vector<Change> changes;
  const auto& texts = game.texts;
  for (size_t i = 1; i < texts.size(); ++i) {
    if (texts[i].text.text != texts[i - 1].text.text) {
      changes.push_back({texts[i].drawn_at, texts[i - 1].drawn_at, texts[i].text.text});
    }
  }
  // At least one new figure in 2.3 s, never two within one second.
  ok = ok && !changes.empty() && changes.size() <= 3;
  for (size_t i = 0; ok && i < changes.size(); ++i) {
    if (i > 0) {
      ok = changes[i].first_drawn - changes[i - 1].previous_last_drawn >= milliseconds(1000);
    }
    const int figure = std::atoi(changes[i].figure.c_str());
    ok = ok && figure > 0 && figure < 1100; // one frame takes at least 1 ms
  }
  if (!ok) {
    for (const auto& change : changes) {
      fprintf(stderr, "%lld..%lld ms: %s\n",
              static_cast<long long>(change.previous_last_drawn.count()),
              static_cast<long long>(change.first_drawn.count()), change.figure.c_str());
    }
  }
  std::exit(ok ? 0 : 1);
}

TEST(GameLoopDeathTest, FpsFigureStartsAtZeroAndChangesOncePerSecond) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runFpsScenario(), ::testing::ExitedWithCode(0), "");
}

} // namespace
