#pragma once

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Engine/Audio.h"
#include "engine/Audio/ToneFiles.h"
#include "support/TempDataFolder.h"
#include "support/TestFileSystem.h"

namespace kivotest {
// A data folder mounted at /data holding tones in every format, on SDL's
// silent driver. Every test must leave no sound loaded: the device is then
// closed again, which TearDown checks.
class AudioTest : public ::testing::Test {
protected:
  struct Tones {
    std::string wav, mp3, ogg, blip; // blip: a 50 ms WAV
  };
  static inline Tones* tones = nullptr;

  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    tones = new Tones{wavTone(3.0, 440.0), mp3Tone(3.0, 440.0), oggTone(3.0, 440.0),
                      wavTone(0.05, 880.0)};
  }
  static void TearDownTestSuite() {
    delete tones;
    tones = nullptr;
  }

  void SetUp() override {
    ASSERT_FALSE(data.path().empty());
    ASSERT_TRUE(data.writeFile("Audio/tone.wav", tones->wav));
    ASSERT_TRUE(data.writeFile("Audio/tone.mp3", tones->mp3));
    ASSERT_TRUE(data.writeFile("Audio/tone.ogg", tones->ogg));
    ASSERT_TRUE(data.writeFile("Audio/blip.wav", tones->blip));
    ASSERT_TRUE(startFileSystem());
    ASSERT_TRUE(data.mount());
    KIVO::AUDIO::masterVolume(1.0f);
  }

  void TearDown() override {
    EXPECT_FALSE(KIVO::AUDIO::isOpen()) << "a sound outlived its test";
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the mixer is still open";
  }

  // Runs `step` with the engine log captured; returns the log.
  template <typename Step> static std::string logOf(Step step) {
    testing::internal::CaptureStdout();
    step();
    return testing::internal::GetCapturedStdout();
  }

  TempDataFolder data; // mounted at /data
};
} // namespace kivotest
