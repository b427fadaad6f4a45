#pragma once

#include <string>

// Sound files made in memory for the audio tests: a sine tone of the given
// length, in each format the engine promises to load.
namespace kivotest {
// 16-bit PCM at 44100 Hz, mono.
std::string wavTone(double seconds, double frequency);
std::string mp3Tone(double seconds, double frequency);
std::string oggTone(double seconds, double frequency);
} // namespace kivotest
