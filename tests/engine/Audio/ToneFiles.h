#pragma once

#include <string>

// Sound files made in memory for the audio tests: a sine tone of the given
// length, in each format the engine promises to load.
namespace kivotest {
// 16-bit PCM at 44100 Hz, mono.
std::string wavTone(double seconds, double frequency);
std::string mp3Tone(double seconds, double frequency);
std::string oggTone(double seconds, double frequency);

// Long silences at `rate` Hz, mono, made in well under a second however
// long they last: one encoded frame (MP3, behind an empty ID3 tag) or audio
// packet (Ogg Vorbis) repeated. 8-bit PCM for the WAV.
std::string wavSilence(double seconds, int rate);
std::string mp3Silence(double seconds, int rate);
std::string oggSilence(double seconds, int rate);
} // namespace kivotest
