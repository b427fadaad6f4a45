#include "Components/AudioManager.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/HostileFiles.h"
#include "support/ScopedAudioDriver.h"
#include "support/TempDataFolder.h"
#include "support/TestFileSystem.h"

namespace {

constexpr int RATE = 44100;

// A mono sine tone of the given length, encoded as MP3.
std::string encodeTone(double seconds, double frequency) {
  const int samples = static_cast<int>(seconds * RATE);
  std::vector<short> pcm(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    pcm[static_cast<size_t>(i)] =
        static_cast<short>(8000.0 * std::sin(2.0 * M_PI * frequency * i / RATE));
  }
  lame_t encoder = lame_init();
  lame_set_in_samplerate(encoder, RATE);
  lame_set_num_channels(encoder, 1);
  lame_set_mode(encoder, MONO);
  lame_set_brate(encoder, 64);
  lame_set_bWriteVbrTag(encoder, 0);
  lame_init_params(encoder);
  std::vector<unsigned char> mp3(static_cast<size_t>(samples) * 5 / 4 + 7200);
  int bytes = lame_encode_buffer(encoder, pcm.data(), pcm.data(), samples, mp3.data(),
                                 static_cast<int>(mp3.size()));
  bytes += lame_encode_flush(encoder, mp3.data() + bytes, static_cast<int>(mp3.size()) - bytes);
  lame_close(encoder);
  return std::string(reinterpret_cast<const char*>(mp3.data()), static_cast<size_t>(bytes));
}

const char* const SOUND_FILES[] = {
    "Game Music.mp3",         "Axe Man.mp3", "Box.mp3",      "Coin.mp3",
    "Going Down A Floor.mp3", "Heart.mp3",   "Hit_Hurt.mp3", "PowerUp.mp3"};

// A data folder with all eight sounds, mounted at /data; every sound lasts
// long enough to still be playing when a test counts voices.
class AudioManagerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { tone = new std::string(encodeTone(3.0, 440.0)); }
  static void TearDownTestSuite() {
    delete tone;
    tone = nullptr;
  }

  void SetUp() override {
    ASSERT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
    ASSERT_FALSE(tone->empty());
    ASSERT_FALSE(data.path().empty());
    for (const char* name : SOUND_FILES) {
      ASSERT_TRUE(data.writeFile(std::string("Audio/") + name, *tone));
    }
    ASSERT_TRUE(kivotest::startFileSystem());
    ASSERT_TRUE(data.mount());
  }

  void replace(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(data.writeFile("Audio/" + name, bytes));
  }
  void remove(const std::string& name) {
    std::filesystem::remove(std::filesystem::path(data.path()) / "Audio" / name);
  }

  // audioSetUp with its log captured.
  bool setUp(AudioManager& audio, std::string& log) {
    testing::internal::CaptureStdout();
    const bool ok = audio.audioSetUp();
    log = testing::internal::GetCapturedStdout();
    return ok;
  }

  static std::string* tone;
  kivotest::TempDataFolder data; // mounted at /data
};
std::string* AudioManagerTest::tone = nullptr;

using Play = void (AudioManager::*)();
const Play PLAYERS[] = {&AudioManager::playGameMusic,  &AudioManager::playAxeMan,
                        &AudioManager::playBox,        &AudioManager::playCoin,
                        &AudioManager::playDownAFloor, &AudioManager::playHeart,
                        &AudioManager::playHit,        &AudioManager::playPowerUp};

TEST_F(AudioManagerTest, AllEightSoundsLoadAndEachPlayStartsAVoice) {
  AudioManager audio;
  std::string log;
  ASSERT_TRUE(setUp(audio, log));
  EXPECT_EQ(log, "");
  int voices = 0;
  for (Play play : PLAYERS) {
    (audio.*play)();
    EXPECT_EQ(Mix_Playing(-1), ++voices);
  }
}

TEST_F(AudioManagerTest, SignalsStillStopTheProgram) {
  AudioManager audio;
  std::string log;
  ASSERT_TRUE(setUp(audio, log));
  for (int signal_number : {SIGINT, SIGTERM}) {
    struct sigaction action = {};
    ASSERT_EQ(sigaction(signal_number, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << signal_number;
  }
}

TEST_F(AudioManagerTest, OverlappingTriggersOverlap) {
  AudioManager audio;
  std::string log;
  ASSERT_TRUE(setUp(audio, log));
  audio.playCoin();
  audio.playCoin();
  EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(AudioManagerTest, EachMissingFileMakesSetUpFailNamingIt) {
  for (const char* name : SOUND_FILES) {
    const std::string saved = *tone;
    remove(name);
    {
      AudioManager audio;
      std::string log;
      EXPECT_FALSE(setUp(audio, log)) << name;
      EXPECT_EQ(log, std::string("KIVO AUDIO error: load: cannot open /data/Audio/") + name + "\n");
      audio.playCoin(); // harmless whatever was loaded
    }
    replace(name, saved);
  }
}

TEST_F(AudioManagerTest, UndecodableFilesStopTheSetUpNamingThem) {
  std::string noise(4096, '\0');
  unsigned int state = 7;
  for (char& byte : noise) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 16);
  }
  const std::string& mp3 = *tone;
  struct Case {
    const char* label;
    std::string bytes;
  };
  const Case cases[] = {
      {"random bytes", noise},
      {"empty file", ""},
      {"ten bytes", mp3.substr(0, 10)},
      {"a bare tag header", std::string("ID3\x03\x00\x00\x00\x00\x00\x10", 10)},
  };
  for (const Case& c : cases) {
    replace("Coin.mp3", c.bytes);
    AudioManager audio;
    std::string log;
    EXPECT_FALSE(setUp(audio, log)) << c.label;
    EXPECT_EQ(log.rfind("KIVO AUDIO error: load: cannot decode /data/Audio/Coin.mp3: ", 0), 0u)
        << c.label << ": " << log;
    // Nothing half-loaded plays: the damaged sound and those after it stay silent.
    audio.playCoin();
    audio.playHeart();
    EXPECT_EQ(Mix_Playing(-1), 0) << c.label;
    // The sounds before it did load.
    audio.playGameMusic();
    EXPECT_EQ(Mix_Playing(-1), 1) << c.label;
    Mix_HaltChannel(-1);
  }
}

// Sounds are decoded whole, so one over the sound limit is refused before a
// byte of it is read; a sparse file claims the size without taking the disk.
TEST_F(AudioManagerTest, SoundsOverTheSizeLimitAreRefusedUnread) {
  constexpr uint64_t SOUND_LIMIT = uint64_t{64} << 20;
  const uint64_t peak_before = kivotest::peakResidentBytes();
  for (const uint64_t size : {SOUND_LIMIT + 1, uint64_t{1} << 30}) {
    const std::filesystem::path coin = std::filesystem::path(data.path()) / "Audio" / "Coin.mp3";
    { std::ofstream truncate(coin); }
    std::filesystem::resize_file(coin, size);
    AudioManager audio;
    std::string log;
    EXPECT_FALSE(setUp(audio, log)) << size;
    // One refusal, one line.
    EXPECT_EQ(
        log, "KIVO AUDIO error: load: cannot decode /data/Audio/Coin.mp3: " + std::to_string(size) +
                 " bytes, more than the " + std::to_string(SOUND_LIMIT) + " allowed\n");
  }
  // Reading the gibibyte file would have taken a gibibyte.
  EXPECT_LT(kivotest::peakResidentBytes() - peak_before, uint64_t{200} << 20);
  replace("Coin.mp3", *tone);
  AudioManager audio;
  std::string log;
  EXPECT_TRUE(setUp(audio, log)) << log;
}

TEST_F(AudioManagerTest, TruncatedFilesStillPlay) {
  const std::string& mp3 = *tone;
  for (size_t length : {mp3.size() / 2, mp3.size() / 3 + 1, size_t(1000)}) {
    replace("Hit_Hurt.mp3", mp3.substr(0, length));
    AudioManager audio;
    std::string log;
    EXPECT_TRUE(setUp(audio, log)) << length;
    audio.playHit();
    EXPECT_EQ(Mix_Playing(-1), 1) << length << ": " << log;
  }
}

TEST_F(AudioManagerTest, NothingPlaysBeforeSetUp) {
  // Without set-up no device is opened, by playing or by anything else.
  {
    AudioManager audio;
    for (Play play : PLAYERS) {
      (audio.*play)();
    }
    audio.replayGameMusic(100.0);
    audio.replayGameMusic(100.0);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0);
  }
  // With a device opened by someone else, a manager that was never set up
  // still starts no voice, and leaves that device open when it goes.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048), 0) << Mix_GetError();
  Mix_AllocateChannels(16);
  {
    AudioManager audio;
    for (Play play : PLAYERS) {
      (audio.*play)();
    }
    audio.replayGameMusic(100.0);
    audio.replayGameMusic(100.0);
    EXPECT_EQ(Mix_Playing(-1), 0);
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

using kivotest::ScopedAudioDriver;

TEST_F(AudioManagerTest, NoAudioDevicePlaysSilentlyWithOneLogLine) {
  ScopedAudioDriver no_device("no-such-driver");
  AudioManager audio;
  std::string log;
  ASSERT_TRUE(setUp(audio, log)) << log;
  EXPECT_EQ(log.rfind("KIVO AUDIO warning: load: no sound device (", 0), 0u) << log;
  EXPECT_NE(log.find("; the game plays without sound\n"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
  // Every sound was loaded: each play starts a voice on the silent device.
  int voices = 0;
  for (Play play : PLAYERS) {
    (audio.*play)();
    EXPECT_EQ(Mix_Playing(-1), ++voices);
  }
  // The stand-in is chosen for that one attempt only.
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIODRIVER), "no-such-driver");
}

TEST_F(AudioManagerTest, WithoutADeviceADamagedSoundStillStopsTheSetUp) {
  ScopedAudioDriver no_device("no-such-driver");
  replace("Heart.mp3", std::string(600, '\x55'));
  AudioManager audio;
  std::string log;
  EXPECT_FALSE(setUp(audio, log));
  EXPECT_NE(log.find("KIVO AUDIO error: load: cannot decode /data/Audio/Heart.mp3: "),
            std::string::npos)
      << log;
}

// Frame number (1-based) of each music restart over the given frame times.
std::vector<int> restartFrames(AudioManager& audio, const std::vector<double>& frames) {
  std::vector<int> restarts;
  int playing = Mix_Playing(-1);
  for (size_t i = 0; i < frames.size(); ++i) {
    audio.replayGameMusic(frames[i]);
    const int now = Mix_Playing(-1);
    if (now > playing) {
      restarts.push_back(static_cast<int>(i) + 1);
    }
    playing = now;
  }
  return restarts;
}

TEST_F(AudioManagerTest, MusicRestartsTheFrameAfterReaching86Seconds) {
  struct Case {
    const char* label;
    std::vector<double> frames;
    std::vector<int> restarts;
  };
  const Case cases[] = {
      // 86.4 s after two frames: the restart comes in the third.
      {"past 86", {43.2, 43.2, 0.01, 43.2, 43.2, 0.01}, {3, 6}},
      // Exactly 86.0: one more frame passes before the restart.
      {"exactly 86", {43.0, 43.0, 0.01, 0.01, 0.01}, {4}},
      {"just below", {85.99, 0.001, 0.001}, {}},
      {"one long frame", {200.0, 0.01, 0.01}, {2}},
  };
  for (const Case& c : cases) {
    AudioManager audio;
    std::string log;
    ASSERT_TRUE(setUp(audio, log));
    EXPECT_EQ(restartFrames(audio, c.frames), c.restarts) << c.label;
  }
}

TEST_F(AudioManagerTest, SixtyFramesPerSecondRestartsAbout86SecondsApart) {
  AudioManager audio;
  std::string log;
  ASSERT_TRUE(setUp(audio, log));
  const std::vector<double> frames(60 * 180, 1.0 / 60.0);
  const std::vector<int> restarts = restartFrames(audio, frames);
  // The float timer drifts a little over 86 seconds of 1/60 s steps.
  ASSERT_EQ(restarts.size(), 2u);
  EXPECT_NEAR(restarts[0], 86 * 60 + 1, 3);
  EXPECT_NEAR(restarts[1] - restarts[0], 86 * 60 + 1, 3);
  Mix_HaltChannel(-1);
}

} // namespace
