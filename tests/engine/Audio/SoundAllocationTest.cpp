// Counts every operator new of the test program (support/AllocationCounter),
// to show that playing a loaded sound allocates nothing.
#include "engine/Audio/AudioTestFixture.h"
#include "support/AllocationCounter.h"

namespace kivotest {
namespace {

TEST_F(AudioTest, PlayingALoadedSoundAllocatesNothing) {
  KIVO::Sound tone;
  KIVO::Music music;
  ASSERT_TRUE(tone.load("/data/Audio/tone.wav"));
  ASSERT_TRUE(music.load("/data/Audio/tone.ogg"));
  auto burst = [&] {
    for (int i = 0; i < 8; ++i) {
      KIVO::Voice voice = tone.play(0.5f, 0.25f * static_cast<float>(i % 3), i % 2);
      voice.volume(0.75f);
      voice.pan(-0.5f);
      voice.pause();
      voice.resume();
      if (i % 4 == 0) {
        voice.stop();
      }
    }
    tone.volume(0.5f);
    KIVO::AUDIO::masterVolume(0.9f);
    music.play();
    music.volume(0.5f);
    music.pause();
    music.resume();
    music.stop();
    tone.stop();
  };
  burst(); // warm-up
  const long before = allocationCount();
  burst();
  burst();
  EXPECT_EQ(allocationCount() - before, 0) << "allocations while playing";
  EXPECT_EQ(tone.voices(), 0);
}

} // namespace
} // namespace kivotest
