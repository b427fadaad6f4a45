#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "Engine/Audio.h"
#include "Engine/HotReload.h"
#include "engine/Audio/AudioTestFixture.h"

namespace kivotest {
namespace {

namespace HOTRELOAD = KIVO::HOTRELOAD;

constexpr auto GIVE_UP = std::chrono::seconds(10);

class SoundHotReloadTest : public AudioTest {
protected:
  void SetUp() override {
    AudioTest::SetUp();
    logOf([] { HOTRELOAD::enable(true); });
    ASSERT_TRUE(HOTRELOAD::enabled());
  }
  void TearDown() override {
    HOTRELOAD::enable(false);
    AudioTest::TearDown();
  }

  struct Polled {
    int reloaded = 0;
    std::string log;
  };
  // Polls, as each frame does, until a poll reloads something or writes a
  // line, or GIVE_UP passes.
  static Polled pollUntilSeen() {
    Polled polled;
    const auto give_up = std::chrono::steady_clock::now() + GIVE_UP;
    while (polled.reloaded == 0 && polled.log.empty() &&
           std::chrono::steady_clock::now() < give_up) {
      polled.log += logOf([&] { polled.reloaded += HOTRELOAD::poll(); });
    }
    return polled;
  }
};

TEST_F(SoundHotReloadTest, ChangedSoundStopsItsVoicesAndPlaysTheNewFile) {
  KIVO::Sound sound;
  ASSERT_TRUE(sound.load("/data/Audio/tone.wav"));
  sound.volume(0.5f);
  KIVO::Voice first = sound.play(1.0f, 0.0f, KIVO::AUDIO::LOOP_FOREVER);
  KIVO::Voice second = sound.play();
  ASSERT_EQ(sound.voices(), 2);

  ASSERT_TRUE(data.writeFile("Audio/tone.wav", tones->ogg)); // another format, told by its bytes
  const Polled polled = pollUntilSeen();
  EXPECT_EQ(polled.reloaded, 1);
  EXPECT_EQ(polled.log, "KIVO HOTRELOAD info: poll: reloaded /data/Audio/tone.wav\n");
  EXPECT_EQ(sound.voices(), 0);
  EXPECT_FALSE(first.isPlaying());
  EXPECT_FALSE(second.isPlaying());
  EXPECT_TRUE(sound.isLoaded());
  EXPECT_EQ(sound.volume(), 0.5f);
  EXPECT_TRUE(sound.play().isPlaying());
  sound.unload();
}

TEST_F(SoundHotReloadTest, BrokenSoundKeepsTheOldOneAndItsVoices) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"cut short", tones->wav.substr(0, 30)},
               {"not a sound", "this is no sound at all, not even close"},
               {"empty", ""}};
  KIVO::Sound sound;
  ASSERT_TRUE(sound.load("/data/Audio/tone.wav"));
  KIVO::Voice voice = sound.play(1.0f, 0.0f, KIVO::AUDIO::LOOP_FOREVER);
  for (const auto& c : cases) {
    ASSERT_TRUE(data.writeFile("Audio/tone.wav", c.bytes));
    const Polled polled = pollUntilSeen();
    EXPECT_EQ(polled.reloaded, 0) << c.what;
    EXPECT_EQ(polled.log.rfind("KIVO AUDIO error: reload: cannot decode /data/Audio/tone.wav: ", 0),
              0u)
        << c.what << ": " << polled.log;
    EXPECT_EQ(polled.log.find('\n'), polled.log.size() - 1) << "one line: " << polled.log;
    EXPECT_NE(polled.log.find("the old sound stays"), std::string::npos) << polled.log;
    EXPECT_TRUE(voice.isPlaying()) << c.what;
    EXPECT_EQ(sound.voices(), 1) << c.what;
  }
  sound.unload();
}

// The watch goes with the sound when it moves, and with it when it goes.
TEST_F(SoundHotReloadTest, AMovedSoundIsReloadedWhereItIsNow) {
  KIVO::Sound sound;
  {
    KIVO::Sound loaded;
    ASSERT_TRUE(loaded.load("/data/Audio/blip.wav"));
    sound = std::move(loaded);
  }
  KIVO::Sound moved(std::move(sound));
  ASSERT_TRUE(moved.play(1.0f, 0.0f, KIVO::AUDIO::LOOP_FOREVER).isPlaying());
  ASSERT_TRUE(data.writeFile("Audio/blip.wav", tones->wav));
  Polled polled = pollUntilSeen();
  EXPECT_EQ(polled.reloaded, 1) << polled.log;
  EXPECT_EQ(moved.voices(), 0);

  moved.unload();
  ASSERT_TRUE(data.writeFile("Audio/blip.wav", tones->blip));
  polled.log = logOf([&] { polled.reloaded = HOTRELOAD::poll(); });
  EXPECT_EQ(polled.reloaded, 0) << "an unloaded sound is not watched";
  EXPECT_EQ(polled.log, "");
}

// Music that was playing starts the new file from its beginning.
TEST_F(SoundHotReloadTest, ChangedMusicPlaysOn) {
  KIVO::Music music;
  ASSERT_TRUE(music.load("/data/Audio/tone.ogg"));
  ASSERT_TRUE(music.play(KIVO::AUDIO::LOOP_FOREVER));
  ASSERT_TRUE(data.writeFile("Audio/tone.ogg", tones->mp3));
  Polled polled = pollUntilSeen();
  EXPECT_EQ(polled.reloaded, 1) << polled.log;
  EXPECT_TRUE(music.isPlaying());
  EXPECT_FALSE(music.isPaused());

  music.pause();
  ASSERT_TRUE(data.writeFile("Audio/tone.ogg", tones->wav));
  polled = pollUntilSeen();
  EXPECT_EQ(polled.reloaded, 1) << polled.log;
  EXPECT_TRUE(music.isPaused()) << "paused music stays paused";

  ASSERT_TRUE(data.writeFile("Audio/tone.ogg", "no music"));
  polled = pollUntilSeen();
  EXPECT_EQ(polled.reloaded, 0);
  EXPECT_EQ(polled.log.rfind("KIVO AUDIO error: reload: cannot decode /data/Audio/tone.ogg: ", 0),
            0u)
      << polled.log;
  EXPECT_TRUE(music.isPlaying()) << "the old music plays on";
  music.stop();
  music.unload();
}

} // namespace
} // namespace kivotest
