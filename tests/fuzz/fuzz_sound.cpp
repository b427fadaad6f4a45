// Sound bytes loaded the way the game loads its sounds: the input becomes the
// first sound file the audio manager reads, in an archive mounted at /data,
// and the manager reads, checks and decodes it on the SDL dummy audio driver.
// A small sound loaded once keeps the device open, so inputs decode without
// opening and closing it each time.
#include <physfs.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Components/AudioManager.h"
#include "KeeperSound.h"
#include "MemoryArchive.h"
#include "support/ZipWriter.h"

namespace {
constexpr const char* MOUNT_NAME = "sound.zip";

AudioManager& audio() {
  static AudioManager manager;
  return manager;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!PHYSFS_init(nullptr)) {
    abort();
  }
  kivotest::loadKeeperSound();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kivotest::ZipWriter zip;
  zip.add("Audio/Game Music.mp3", std::string(reinterpret_cast<const char*>(data), size));
  const std::string archive = zip.bytes();
  if (!kivotest::mountMemory(archive.data(), archive.size(), MOUNT_NAME, "/data")) {
    abort();
  }
  audio().audioSetUp();
  if (!PHYSFS_unmount(MOUNT_NAME)) {
    abort();
  }
  return 0;
}
