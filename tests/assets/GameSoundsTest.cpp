#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include "AssetReader.h"

namespace kivotest {
namespace {
constexpr int SAMPLE_RATE = 44100;
constexpr double MUSIC_MIN_SECONDS = 86.0;
constexpr double MUSIC_MAX_SECONDS = 87.0;
constexpr double EFFECT_MIN_SECONDS = 0.05;
constexpr double EFFECT_MAX_SECONDS = 3.0;
constexpr int FULL_SCALE = 32767;
// The game starts a new playback of the music after 86 s while the old one
// still runs; the file ends in silence so that the two never overlap audibly.
constexpr double TAIL_SECONDS = 0.15;
constexpr int SILENCE = FULL_SCALE / 100;

const std::string MUSIC = "/data/Audio/Game Music.mp3";
const std::vector<std::string> EFFECTS = {
    "/data/Audio/Axe Man.mp3", "/data/Audio/Box.mp3",
    "/data/Audio/Coin.mp3",    "/data/Audio/Going Down A Floor.mp3",
    "/data/Audio/Heart.mp3",   "/data/Audio/Hit_Hurt.mp3",
    "/data/Audio/PowerUp.mp3"};

struct Decoded {
  bool ok = false;
  double seconds = 0;
  int peak = 0;      // largest sample magnitude
  int tail_peak = 0; // largest magnitude in the last TAIL_SECONDS
};

// Decodes with the audio library the game uses, on its silent device.
class GameSoundsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(mountData()) << "build the kivo_assets target first";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(SAMPLE_RATE, AUDIO_S16SYS, 2, 2048), 0) << Mix_GetError();
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0) << Mix_GetError();
    ASSERT_EQ(format, AUDIO_S16SYS);
  }

  void TearDown() override {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    unmountData();
  }

  Decoded decode(const std::string& path) {
    KIVO::FILEIO::IOBuffer bytes = readFile(path);
    Decoded result;
    if (bytes.length == 0) {
      return result;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.as_void(), static_cast<int>(bytes.length));
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);
    if (chunk == nullptr) {
      return result;
    }
    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    const size_t count = chunk->alen / sizeof(std::int16_t);
    for (size_t i = 0; i < count; ++i) {
      result.peak = std::max(result.peak, std::abs(static_cast<int>(samples[i])));
    }
    const size_t tail = static_cast<size_t>(TAIL_SECONDS * frequency) * channels;
    for (size_t i = count > tail ? count - tail : 0; i < count; ++i) {
      result.tail_peak = std::max(result.tail_peak, std::abs(static_cast<int>(samples[i])));
    }
    result.seconds = static_cast<double>(count) / channels / frequency;
    result.ok = true;
    Mix_FreeChunk(chunk);
    return result;
  }

  int frequency = 0;
  int channels = 0;
};

// Sample rate of the first MPEG-1 Layer III frame header, 0 if none.
int firstFrameSampleRate(KIVO::FILEIO::IOBuffer& bytes) {
  const unsigned char* b = bytes.as_unsigned_char();
  for (size_t i = 0; i + 3 < bytes.length; ++i) {
    const bool sync = b[i] == 0xFF && (b[i + 1] & 0xE0) == 0xE0;
    const bool mpeg1_layer3 = ((b[i + 1] >> 3) & 3) == 3 && ((b[i + 1] >> 1) & 3) == 1;
    if (sync && mpeg1_layer3) {
      const int rates[] = {44100, 48000, 32000, 0};
      return rates[(b[i + 2] >> 2) & 3];
    }
  }
  return 0;
}
} // namespace

TEST_F(GameSoundsTest, TheMusicLoopsEveryEightySixSecondsWithoutClipping) {
  const Decoded music = decode(MUSIC);
  ASSERT_TRUE(music.ok) << MUSIC << ": " << Mix_GetError();
  EXPECT_GE(music.seconds, MUSIC_MIN_SECONDS);
  EXPECT_LE(music.seconds, MUSIC_MAX_SECONDS);
  EXPECT_LT(music.peak, FULL_SCALE);
  EXPECT_GT(music.peak, FULL_SCALE / 8) << "the music is nearly silent";
  EXPECT_LT(music.tail_peak, SILENCE) << "the music does not end in silence";
}

TEST_F(GameSoundsTest, EveryEffectIsShortAudibleAndUnclipped) {
  for (const std::string& path : EFFECTS) {
    const Decoded effect = decode(path);
    ASSERT_TRUE(effect.ok) << path << ": " << Mix_GetError();
    EXPECT_GE(effect.seconds, EFFECT_MIN_SECONDS) << path;
    EXPECT_LE(effect.seconds, EFFECT_MAX_SECONDS) << path;
    EXPECT_LT(effect.peak, FULL_SCALE) << path;
    EXPECT_GT(effect.peak, FULL_SCALE / 8) << path << " is nearly silent";
  }
}

TEST_F(GameSoundsTest, EverySoundIsAn44kHzMp3AndNoTwoAreAlike) {
  std::vector<std::string> all = EFFECTS;
  all.push_back(MUSIC);
  std::vector<std::vector<char>> contents;
  for (const std::string& path : all) {
    KIVO::FILEIO::IOBuffer bytes = readFile(path);
    ASSERT_GT(bytes.length, 0u) << path;
    EXPECT_EQ(firstFrameSampleRate(bytes), SAMPLE_RATE) << path;
    contents.emplace_back(bytes.as_char(), bytes.as_char() + bytes.length);
  }
  for (size_t i = 0; i < contents.size(); ++i) {
    for (size_t j = i + 1; j < contents.size(); ++j) {
      EXPECT_NE(contents[i], contents[j]) << all[i] << " and " << all[j];
    }
  }
}
} // namespace kivotest
