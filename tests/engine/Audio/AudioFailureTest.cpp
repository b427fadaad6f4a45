// A play that cannot start returns its empty value and says why in one line.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Engine/Audio.h"
#include "engine/Audio/AudioTestFixture.h"

namespace kivotest {
namespace {

TEST_F(AudioTest, APlayThatCannotStartIsEmptyWithOneLine) {
  KIVO::Sound tone;
  KIVO::Sound blip;
  ASSERT_TRUE(tone.load("/data/Audio/tone.wav"));
  ASSERT_TRUE(blip.load("/data/Audio/blip.wav"));
  KIVO::Sound empty;
  KIVO::Music no_music;
  struct Case {
    const char* label;
    std::function<void()> arrange;
    std::function<bool()> plays; // true when a voice or the music started
    std::string line;            // the whole log; "" for a play that works
  };
  const Case cases[] = {
      {"sound not loaded", [] {}, [&] { return empty.play().channel() != -1; },
       "KIVO AUDIO error: play: no sound is loaded\n"},
      {"music not loaded", [] {}, [&] { return no_music.play(); },
       "KIVO AUDIO error: play: no music is loaded\n"},
      {"NaN level", [] {}, [&] { return tone.play(std::nanf("")).channel() != -1; },
       "KIVO AUDIO error: play: refusing NaN level for /data/Audio/tone.wav\n"},
      {"a level that works", [] {}, [&] { return tone.play(0.5f).channel() != -1; }, ""},
      {"every voice busy",
       [&] {
         while (KIVO::AUDIO::playingVoices() < KIVO::AUDIO::VOICES) {
           ASSERT_NE(tone.play(1.0f, 0.0f, KIVO::AUDIO::LOOP_FOREVER).channel(), -1);
         }
       },
       [&] { return blip.play().channel() != -1; },
       "KIVO AUDIO error: play: cannot play /data/Audio/blip.wav: all " +
           std::to_string(KIVO::AUDIO::VOICES) + " voices are busy\n"},
  };
  for (const Case& c : cases) {
    c.arrange();
    const int voices_before = KIVO::AUDIO::playingVoices();
    bool played = false;
    const std::string log = logOf([&] { played = c.plays(); });
    EXPECT_EQ(log, c.line) << c.label;
    EXPECT_EQ(played, c.line.empty()) << c.label;
    if (!c.line.empty()) {
      EXPECT_EQ(KIVO::AUDIO::playingVoices(), voices_before) << c.label;
    }
  }
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(blip.voices(), 0);
}

} // namespace
} // namespace kivotest
