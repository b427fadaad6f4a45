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
#include "Engine/Sound.h"
#include "MemoryArchive.h"
#include "support/ZipWriter.h"

namespace {
constexpr const char* MOUNT_NAME = "sound.zip";
constexpr const char* KEEPER_MOUNT = "keeper.zip";

AudioManager& audio() {
  static AudioManager manager;
  return manager;
}

// 10 ms of 8-bit mono silence at 8000 Hz.
std::string keeperWav() {
  constexpr uint32_t SAMPLES = 80;
  std::string wav(
      "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0data", 40);
  wav += std::string("\x50\0\0\0", 4);
  wav.append(SAMPLES, '\x80');
  const uint32_t riff = static_cast<uint32_t>(wav.size() - 8);
  for (int i = 0; i < 4; ++i) {
    wav[4 + static_cast<size_t>(i)] = static_cast<char>(riff >> (8 * i));
  }
  return wav;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!PHYSFS_init(nullptr)) {
    abort();
  }
  static const std::string keeper_archive = [] {
    kivotest::ZipWriter zip;
    zip.add("keeper.wav", keeperWav());
    return zip.bytes();
  }();
  static KIVO::Sound keeper;
  if (!kivotest::mountMemory(keeper_archive.data(), keeper_archive.size(), KEEPER_MOUNT,
                             "/keeper") ||
      !keeper.load("/keeper/keeper.wav")) {
    abort();
  }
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
