#pragma once
#include <cstddef>
#include <string>

#include "Engine/FileIO.h"

// The check every sound file passes before the mixer's parsers see a byte of
// it. Internal to the engine.
namespace KIVO::AUDIO {
enum class SoundFormat { WAV, OGG_VORBIS, MP3 };

// Sample rates and channel counts the engine accepts, whatever the format.
constexpr long MIN_SAMPLE_RATE = 8000;  // Hz
constexpr long MAX_SAMPLE_RATE = 96000; // Hz
constexpr int MAX_CHANNELS = 2;

struct SoundFacts {
  SoundFormat format = SoundFormat::WAV;
  // The most the file can decode to, from its structure rather than from
  // what its header claims: WAV from its data chunk, MP3 from its frames,
  // Ogg Vorbis from its packets (each holds at most half a long block).
  double seconds = 0.0;
};

// Decides the format from the bytes and checks the whole file against it.
// Empty when the file is a sound the engine plays (and `facts` describes
// it); otherwise why it is not, as a phrase for a log line.
std::string checkSound(const unsigned char* bytes, size_t length, SoundFacts& facts);

// Reads `path` through the virtual file system into `bytes` and checks
// them. False, with one log line naming the file, when it is missing, larger
// than `limit` bytes (refused before a byte is read), or no sound the
// engine plays; `bytes` is then empty.
bool readSound(const std::string& path, size_t limit, FILEIO::IOBuffer& bytes, SoundFacts& facts);

// "WAV", "Ogg Vorbis" or "MP3".
const char* formatName(SoundFormat format);
} // namespace KIVO::AUDIO
