#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "Engine/Audio.h"
#include "Engine/FileIO.h"
#include "engine/Audio/AudioTestFixture.h"
#include "support/ScopedAudioDriver.h"

namespace kivotest {
namespace {

bool mixerOpen() {
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  return Mix_QuerySpec(&frequency, &format, &channels) != 0;
}

TEST_F(AudioTest, NothingOpensTheDeviceUntilSomethingLoads) {
  KIVO::Sound sound;
  KIVO::Music music;
  KIVO::Voice voice = sound.play(1.0f, 0.5f, 2);
  voice.stop();
  voice.volume(0.5f);
  EXPECT_FALSE(music.play());
  sound.stop();
  music.stop();
  KIVO::AUDIO::masterVolume(0.5f);
  KIVO::AUDIO::pauseAll();
  KIVO::AUDIO::resumeAll();
  KIVO::AUDIO::stopAll();
  EXPECT_EQ(voice.channel(), -1);
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_EQ(KIVO::AUDIO::playingVoices(), 0);
  EXPECT_FALSE(KIVO::AUDIO::isOpen());
  EXPECT_FALSE(mixerOpen());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

  // The first load opens it, the last release closes it.
  ASSERT_TRUE(sound.load("/data/Audio/tone.wav"));
  EXPECT_TRUE(KIVO::AUDIO::isOpen());
  EXPECT_TRUE(mixerOpen());
  EXPECT_EQ(Mix_MasterVolume(-1), 64); // the level set before it opened
  ASSERT_TRUE(music.load("/data/Audio/tone.ogg"));
  sound.unload();
  EXPECT_TRUE(mixerOpen());
  music.unload();
  EXPECT_FALSE(mixerOpen());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(AudioTest, EveryFormatLoadsAsSoundAndAsMusic) {
  for (const char* path :
       {"/data/Audio/tone.wav", "/data/Audio/tone.mp3", "/data/Audio/tone.ogg"}) {
    std::string log = logOf([&] {
      KIVO::Sound sound;
      ASSERT_TRUE(sound.load(path)) << path;
      EXPECT_EQ(sound.path(), path);
      const KIVO::Voice voice = sound.play();
      EXPECT_TRUE(voice.isPlaying()) << path;
      EXPECT_EQ(Mix_Playing(-1), 1) << path;

      KIVO::Music music;
      ASSERT_TRUE(music.load(path)) << path;
      EXPECT_FALSE(music.isPlaying());
      ASSERT_TRUE(music.play()) << path;
      EXPECT_TRUE(music.isPlaying()) << path;
      EXPECT_EQ(Mix_PlayingMusic(), 1) << path;
    });
    EXPECT_EQ(log, "") << path;
  }
}

TEST_F(AudioTest, VoicesOfOneSoundOverlapAndStopAlone) {
  KIVO::Sound tone;
  KIVO::Sound other;
  ASSERT_TRUE(tone.load("/data/Audio/tone.wav"));
  ASSERT_TRUE(other.load("/data/Audio/tone.mp3"));
  const KIVO::Voice a = tone.play();
  KIVO::Voice b = tone.play();
  KIVO::Voice c = tone.play();
  other.play();
  EXPECT_EQ(tone.voices(), 3);
  EXPECT_EQ(other.voices(), 1);
  EXPECT_EQ(KIVO::AUDIO::playingVoices(), 4);
  EXPECT_NE(a.channel(), b.channel());

  b.pause();
  EXPECT_TRUE(b.isPaused());
  EXPECT_EQ(Mix_Paused(b.channel()), 1);
  EXPECT_FALSE(a.isPaused());
  b.resume();
  EXPECT_EQ(Mix_Paused(b.channel()), 0);

  c.stop();
  EXPECT_FALSE(c.isPlaying());
  EXPECT_EQ(Mix_Playing(c.channel()), 0);
  EXPECT_EQ(tone.voices(), 2);

  tone.stop();
  EXPECT_EQ(tone.voices(), 0);
  EXPECT_EQ(other.voices(), 1); // another sound's voice plays on
  EXPECT_EQ(KIVO::AUDIO::playingVoices(), 1);
}

TEST_F(AudioTest, AFinishedVoiceNoLongerReachesItsSlot) {
  KIVO::Sound tone;
  ASSERT_TRUE(tone.load("/data/Audio/tone.wav"));
  KIVO::Voice old_voice = tone.play();
  old_voice.stop();
  // The next play takes the first free slot: the same one.
  KIVO::Voice new_voice = tone.play(0.5f);
  ASSERT_EQ(new_voice.channel(), old_voice.channel());
  old_voice.stop();
  old_voice.volume(1.0f);
  old_voice.pause();
  EXPECT_FALSE(old_voice.isPlaying());
  EXPECT_EQ(old_voice.volume(), 0.0f);
  EXPECT_TRUE(new_voice.isPlaying());
  EXPECT_FALSE(new_voice.isPaused());
  EXPECT_EQ(Mix_Volume(new_voice.channel(), -1), 64);
}

TEST_F(AudioTest, WhenEveryVoiceIsBusyThePlayIsSkipped) {
  KIVO::Sound tone;
  ASSERT_TRUE(tone.load("/data/Audio/tone.wav"));
  for (int i = 0; i < KIVO::AUDIO::VOICES; ++i) {
    ASSERT_NE(tone.play().channel(), -1) << i;
  }
  const KIVO::Voice extra = tone.play();
  EXPECT_EQ(extra.channel(), -1);
  EXPECT_FALSE(extra.isPlaying());
  EXPECT_EQ(Mix_Playing(-1), KIVO::AUDIO::VOICES);
}

TEST_F(AudioTest, VolumesReachTheMixer) {
  struct Case {
    float level;
    int mixer; // 0 to 128
  };
  // NaN is refused, keeping the level before it (SoundCheckTest).
  const Case cases[] = {{1.0f, 128}, {0.5f, 64}, {0.25f, 32}, {0.0f, 0}, {2.0f, 128}, {-1.0f, 0}};
  KIVO::Sound tone;
  KIVO::Music music;
  ASSERT_TRUE(tone.load("/data/Audio/tone.wav"));
  ASSERT_TRUE(music.load("/data/Audio/tone.ogg"));
  ASSERT_TRUE(music.play(KIVO::AUDIO::LOOP_FOREVER));
  for (const Case& c : cases) {
    KIVO::Voice voice = tone.play(c.level);
    ASSERT_NE(voice.channel(), -1);
    EXPECT_EQ(Mix_Volume(voice.channel(), -1), c.mixer) << c.level;
    voice.volume(1.0f);
    EXPECT_EQ(Mix_Volume(voice.channel(), -1), 128) << c.level;
    voice.volume(c.level);
    EXPECT_EQ(Mix_Volume(voice.channel(), -1), c.mixer) << c.level;

    tone.volume(c.level);
    EXPECT_EQ(Mix_GetChunk(voice.channel())->volume, c.mixer) << c.level;
    music.volume(c.level);
    EXPECT_EQ(Mix_VolumeMusic(-1), c.mixer) << c.level;
    KIVO::AUDIO::masterVolume(c.level);
    EXPECT_EQ(Mix_MasterVolume(-1), c.mixer) << c.level;
    voice.stop();
  }
  // A sound's volume set before loading applies once it is loaded.
  KIVO::Sound quiet;
  quiet.volume(0.5f);
  ASSERT_TRUE(quiet.load("/data/Audio/blip.wav"));
  const KIVO::Voice voice = quiet.play();
  EXPECT_EQ(Mix_GetChunk(voice.channel())->volume, 64);
}

// Sums of the left and right samples the mixer sends to the (silent)
// device, taken from its last step.
struct OutputLevels {
  std::atomic<double> left{0.0};
  std::atomic<double> right{0.0};
  std::atomic<int> blocks{0};
};

void SDLCALL measure(void* user, Uint8* stream, int length) {
  auto* levels = static_cast<OutputLevels*>(user);
  const auto* samples = reinterpret_cast<const Sint16*>(stream);
  double left = 0.0;
  double right = 0.0;
  for (int i = 0; i + 1 < length / 2; i += 2) {
    left += std::abs(samples[i]);
    right += std::abs(samples[i + 1]);
  }
  levels->left = left;
  levels->right = right;
  ++levels->blocks;
}

// Waits for two new mixing steps (the first may have begun before the
// change) and returns the left and right sums of the last one.
std::pair<double, double> nextLevels(OutputLevels& levels) {
  const int start = levels.blocks.load();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (levels.blocks.load() < start + 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(levels.blocks.load(), start + 2) << "the mixer did not run";
  return {levels.left.load(), levels.right.load()};
}

TEST_F(AudioTest, PanReachesTheMixedOutput) {
  KIVO::Sound tone;
  ASSERT_TRUE(tone.load("/data/Audio/tone.wav"));
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
  ASSERT_EQ(format, AUDIO_S16SYS);
  ASSERT_EQ(channels, 2);
  OutputLevels levels;
  Mix_SetPostMix(measure, &levels);

  struct Case {
    float pan;
    double right_over_left;
  };
  const Case cases[] = {{0.0f, 1.0}, {-1.0f, 0.0}, {1.0f, -1.0}, {-0.5f, 0.5}, {-3.0f, 0.0}};
  for (const Case& c : cases) {
    KIVO::Voice voice = tone.play(1.0f, c.pan, KIVO::AUDIO::LOOP_FOREVER);
    ASSERT_TRUE(voice.isPlaying());
    EXPECT_EQ(voice.pan(), std::clamp(c.pan, -1.0f, 1.0f));
    const auto [left, right] = nextLevels(levels);
    if (c.right_over_left < 0.0) { // right only
      EXPECT_GT(right, 0.0) << c.pan;
      EXPECT_EQ(left, 0.0) << c.pan;
    } else {
      EXPECT_GT(left, 0.0) << c.pan;
      EXPECT_NEAR(right / left, c.right_over_left, 0.02) << c.pan;
    }
    // Moved while it plays.
    voice.pan(0.0f);
    const auto [left_now, right_now] = nextLevels(levels);
    EXPECT_GT(left_now, 0.0) << c.pan;
    EXPECT_NEAR(right_now / left_now, 1.0, 0.02) << c.pan;
    voice.stop();
  }
  Mix_SetPostMix(nullptr, nullptr);
}

TEST_F(AudioTest, LoopsRepeatUntilStopped) {
  KIVO::Sound blip; // 50 ms
  KIVO::Music music;
  ASSERT_TRUE(blip.load("/data/Audio/blip.wav"));
  ASSERT_TRUE(music.load("/data/Audio/blip.wav"));
  const KIVO::Voice once = blip.play();
  const KIVO::Voice looping = blip.play(1.0f, 0.0f, KIVO::AUDIO::LOOP_FOREVER);
  ASSERT_TRUE(music.play(KIVO::AUDIO::LOOP_FOREVER));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (once.isPlaying() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(once.isPlaying());
  // Ten times its length later, the loops still play.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(looping.isPlaying());
  EXPECT_TRUE(music.isPlaying());
  KIVO::AUDIO::stopAll();
  EXPECT_FALSE(looping.isPlaying());
  EXPECT_FALSE(music.isPlaying());
}

TEST_F(AudioTest, MusicPausesResumesAndGivesWayToOtherMusic) {
  KIVO::Music first;
  KIVO::Music second;
  ASSERT_TRUE(first.load("/data/Audio/tone.mp3"));
  ASSERT_TRUE(second.load("/data/Audio/tone.ogg"));
  ASSERT_TRUE(first.play());
  first.pause();
  EXPECT_TRUE(first.isPaused());
  EXPECT_EQ(Mix_PausedMusic(), 1);
  first.resume();
  EXPECT_FALSE(first.isPaused());
  EXPECT_EQ(Mix_PausedMusic(), 0);

  ASSERT_TRUE(second.play());
  EXPECT_FALSE(first.isPlaying());
  EXPECT_TRUE(second.isPlaying());
  first.stop(); // not playing: leaves the other alone
  EXPECT_EQ(Mix_PlayingMusic(), 1);

  KIVO::AUDIO::pauseAll();
  EXPECT_TRUE(second.isPaused());
  KIVO::AUDIO::resumeAll();
  EXPECT_FALSE(second.isPaused());
  second.stop();
  EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(AudioTest, OwnersMoveAndReleaseOnce) {
  KIVO::Sound first;
  ASSERT_TRUE(first.load("/data/Audio/tone.wav"));
  first.play();
  KIVO::Sound second(std::move(first));
  EXPECT_FALSE(first.isLoaded());
  EXPECT_TRUE(second.isLoaded());
  EXPECT_EQ(second.voices(), 1); // moving leaves the voice playing
  EXPECT_FALSE(first.play().isPlaying());

  KIVO::Sound third;
  ASSERT_TRUE(third.load("/data/Audio/tone.mp3"));
  third.play();
  third = std::move(second); // releases the MP3 and stops its voice
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(third.path(), "/data/Audio/tone.wav");

  KIVO::Music music;
  ASSERT_TRUE(music.load("/data/Audio/tone.ogg"));
  ASSERT_TRUE(music.play());
  KIVO::Music moved(std::move(music));
  EXPECT_TRUE(moved.isPlaying());
  EXPECT_FALSE(music.isPlaying());
  { KIVO::Music gone(std::move(moved)); }
  EXPECT_EQ(Mix_PlayingMusic(), 0); // released with its owner

  // Releasing the owner stops its voices; the device goes with the last one.
  KIVO::Sound keeper;
  ASSERT_TRUE(keeper.load("/data/Audio/blip.wav"));
  third.unload();
  third.unload();
  EXPECT_EQ(Mix_Playing(-1), 0);
  keeper.unload();
  EXPECT_FALSE(KIVO::AUDIO::isOpen());
  EXPECT_EQ(KIVO::AUDIO::playingVoices(), 0);
}

TEST_F(AudioTest, RefusalsNameTheFile) {
  std::string noise(4096, '\0');
  unsigned int state = 7;
  for (char& byte : noise) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 16);
  }
  ASSERT_TRUE(data.writeFile("Audio/noise.ogg", noise));
  ASSERT_TRUE(data.writeFile("Audio/empty.wav", ""));
  ASSERT_TRUE(data.writeFile("Audio/cut.wav", tones->wav.substr(0, 30)));
  struct Case {
    const char* path;
    std::string line_start; // the one log line begins with this
  };
  const Case cases[] = {
      {"/data/Audio/missing.wav", "KIVO AUDIO error: load: cannot open /data/Audio/missing.wav\n"},
      {"/data/Audio/miss\ning.wav",
       "KIVO AUDIO error: load: cannot open /data/Audio/miss\\ning.wav\n"},
      {"/data/Audio/noise.ogg", "KIVO AUDIO error: load: cannot decode /data/Audio/noise.ogg: "},
      {"/data/Audio/empty.wav", "KIVO AUDIO error: load: cannot decode /data/Audio/empty.wav: "
                                "empty, unreadable or too large file\n"},
      {"/data/Audio/cut.wav", "KIVO AUDIO error: load: cannot decode /data/Audio/cut.wav: "},
  };
  for (const Case& c : cases) {
    KIVO::Sound sound;
    KIVO::Music music;
    const std::string sound_log = logOf([&] { EXPECT_FALSE(sound.load(c.path)) << c.path; });
    const std::string music_log = logOf([&] { EXPECT_FALSE(music.load(c.path)) << c.path; });
    for (const std::string& log : {sound_log, music_log}) {
      EXPECT_EQ(log.rfind(c.line_start, 0), 0u) << log;
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    EXPECT_FALSE(sound.isLoaded());
    EXPECT_FALSE(music.isLoaded());
    EXPECT_FALSE(sound.play().isPlaying());
    EXPECT_FALSE(music.play());
    EXPECT_FALSE(KIVO::AUDIO::isOpen()) << c.path; // a failed load keeps nothing open
  }
}

// A sparse file claims the size without taking the disk; it is refused from
// its size before a byte is read.
TEST_F(AudioTest, FilesOverTheLimitAreRefusedUnread) {
  const std::filesystem::path big = std::filesystem::path(data.path()) / "Audio" / "big.wav";
  struct Case {
    const char* what;
    uint64_t size;
    bool music;
  };
  const Case cases[] = {
      {"sound", uint64_t{KIVO::Sound::READ_LIMIT} + 1, false},
      {"music", uint64_t{KIVO::FILEIO::File::READ_LIMIT} + 1, true},
  };
  for (const Case& c : cases) {
    { std::ofstream truncate(big); }
    std::filesystem::resize_file(big, c.size);
    const uint64_t limit = c.music ? KIVO::FILEIO::File::READ_LIMIT : KIVO::Sound::READ_LIMIT;
    KIVO::Sound sound;
    KIVO::Music music;
    const std::string log = logOf([&] {
      EXPECT_FALSE(c.music ? music.load("/data/Audio/big.wav") : sound.load("/data/Audio/big.wav"));
    });
    // One refusal, one line.
    EXPECT_EQ(log, "KIVO AUDIO error: load: cannot decode /data/Audio/big.wav: " +
                       std::to_string(c.size) + " bytes, more than the " + std::to_string(limit) +
                       " allowed\n")
        << c.what;
  }
  // Just under the sound limit is read (and then found not to be a sound).
  std::filesystem::resize_file(big, KIVO::Sound::READ_LIMIT);
  KIVO::Sound sound;
  const std::string log = logOf([&] { EXPECT_FALSE(sound.load("/data/Audio/big.wav")); });
  EXPECT_EQ(log.find("more than the"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

using kivotest::ScopedAudioDriver;

TEST_F(AudioTest, WithoutASoundDeviceEverythingPlaysSilentlyAfterOneLine) {
  ScopedAudioDriver no_device("no-such-driver");
  KIVO::Sound sound;
  KIVO::Sound other;
  KIVO::Music music;
  const std::string log = logOf([&] {
    ASSERT_TRUE(sound.load("/data/Audio/tone.wav"));
    ASSERT_TRUE(other.load("/data/Audio/tone.mp3"));
    ASSERT_TRUE(music.load("/data/Audio/tone.ogg"));
  });
  EXPECT_EQ(log.rfind("KIVO AUDIO warning: load: no sound device (", 0), 0u) << log;
  EXPECT_NE(log.find("; the game plays without sound\n"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIODRIVER), "no-such-driver");
  sound.play();
  other.play();
  EXPECT_TRUE(music.play());
  EXPECT_EQ(KIVO::AUDIO::playingVoices(), 2);
  EXPECT_TRUE(music.isPlaying());
}

} // namespace
} // namespace kivotest
