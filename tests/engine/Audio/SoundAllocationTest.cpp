// Counts every operator new of the test program, to show that playing a
// loaded sound allocates nothing. Kept in its own file: the replacement is global.
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/Audio/AudioTestFixture.h"

namespace {
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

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
  const long before = allocations.load();
  burst();
  burst();
  EXPECT_EQ(allocations.load() - before, 0) << "allocations while playing";
  EXPECT_EQ(tone.voices(), 0);
}

} // namespace
} // namespace kivotest
