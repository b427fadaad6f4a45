// Music bytes loaded and played: the input is a music file (its Ogg page
// checksums set right) in an archive mounted at /data; Music::load checks it
// and opens its decoder, and a first play lets the mixer decode a few blocks
// of it. The device (SDL's disk driver writing to /dev/null without waiting,
// so the mixer runs as fast as it can) is kept open by a small sound loaded
// once.
#include <SDL_mixer.h>
#include <ogg/ogg.h>
#include <physfs.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "Engine/Music.h"
#include "KeeperSound.h"
#include "MemoryArchive.h"
#include "support/ZipWriter.h"

namespace {
constexpr const char* MOUNT_NAME = "music.zip";
constexpr int BLOCKS = 3; // mixing steps each played input gets
constexpr auto WAIT_LIMIT = std::chrono::seconds(2);

std::atomic<int> mixed{0};

void SDLCALL countBlocks(void*, Uint8*, int) {
  mixed.fetch_add(1, std::memory_order_relaxed);
}

// A mutated Ogg page fails its checksum, and the engine refuses it before
// any decoder runs; the checksums are set again here so that the mutations
// reach the decoder.
void setOggChecksums(std::string& bytes) {
  constexpr size_t PAGE_HEADER = 27;
  size_t at = 0;
  while (bytes.size() - at >= PAGE_HEADER && bytes.compare(at, 4, "OggS") == 0) {
    auto* page = reinterpret_cast<unsigned char*>(&bytes[at]);
    const size_t segments = page[26];
    if (bytes.size() - at < PAGE_HEADER + segments) {
      return;
    }
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) {
      body += page[PAGE_HEADER + i];
    }
    if (bytes.size() - at - PAGE_HEADER - segments < body) {
      return;
    }
    ogg_page view{page, static_cast<long>(PAGE_HEADER + segments), page + PAGE_HEADER + segments,
                  static_cast<long>(body)};
    ogg_page_checksum_set(&view);
    at += PAGE_HEADER + segments + body;
  }
}

} // namespace

// The sound decoders are system libraries built without frame pointers: only
// the slow unwinder follows a leak's allocation into the library that a
// suppression names.
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  if (!PHYSFS_init(nullptr)) {
    abort();
  }
  kivotest::loadKeeperSound();
  Mix_SetPostMix(countBlocks, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  setOggChecksums(bytes);
  kivotest::ZipWriter zip;
  zip.add("Audio/music", bytes);
  const std::string archive = zip.bytes();
  if (!kivotest::mountMemory(archive.data(), archive.size(), MOUNT_NAME, "/data")) {
    abort();
  }
  KIVO::Music music;
  if (music.load("/data/Audio/music") && music.play()) {
    const int start = mixed.load();
    const auto deadline = std::chrono::steady_clock::now() + WAIT_LIMIT;
    while (music.isPlaying() && mixed.load() < start + BLOCKS &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
  }
  music.unload();
  if (!PHYSFS_unmount(MOUNT_NAME)) {
    abort();
  }
  return 0;
}
