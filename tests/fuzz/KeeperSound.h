#pragma once
// A small sound loaded once for a sound harness's whole run: while it is
// loaded the audio device stays open, so inputs decode without opening and
// closing it each time.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Engine/Sound.h"
#include "MemoryArchive.h"
#include "support/ZipWriter.h"

namespace kivotest {

// 10 ms of 8-bit mono silence at 8000 Hz.
inline std::string keeperWav() {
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

// Mounts the keeper at /keeper and loads it; aborts the harness when it
// cannot, since every input would then open the device anew.
inline void loadKeeperSound() {
  static const std::string archive = [] {
    ZipWriter zip;
    zip.add("keeper.wav", keeperWav());
    return zip.bytes();
  }();
  static KIVO::Sound keeper;
  if (!mountMemory(archive.data(), archive.size(), "keeper.zip", "/keeper") ||
      !keeper.load("/keeper/keeper.wav")) {
    abort();
  }
}

} // namespace kivotest
