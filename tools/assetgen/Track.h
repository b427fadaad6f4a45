#pragma once

#include <cstdint>
#include <vector>

// A mono sound being synthesised at 44.1 kHz: notes and noises are mixed into
// it, then it is scaled so that its loudest sample stays below full scale.
class Track {
public:
  static constexpr int SAMPLE_RATE = 44100; // samples per second

  enum class Wave { SQUARE, TRIANGLE, SAW, SINE };

  struct Tone {
    double start = 0;     // seconds
    double length = 0.1;  // seconds, including the release
    double pitch = 440;   // Hz at the start
    double end_pitch = 0; // Hz at the end; 0 keeps the start pitch
    Wave wave = Wave::SQUARE;
    double volume = 0.5;
    double duty = 0.5;     // share of a square period spent high
    double attack = 0.005; // seconds
    double release = 0.05; // seconds of fade at the end
    double vibrato = 0;    // depth in semitones
    double decay = 0;      // exponential fall per second of the sustained level
  };

  struct Noise {
    double start = 0;    // seconds
    double length = 0.1; // seconds
    double volume = 0.5;
    double decay = 20;     // exponential fall per second
    double brightness = 1; // 1 keeps every frequency, smaller values darken it
  };

  explicit Track(double seconds);

  void add(const Tone& tone);
  void add(const Noise& noise);
  // Scales the whole track so that its loudest sample has this magnitude.
  void normalise(double peak);
  // A simple feedback echo, for a sense of space.
  void echo(double delay_seconds, double feedback);

  const std::vector<float>& samples() const { return data; }
  double seconds() const { return static_cast<double>(data.size()) / SAMPLE_RATE; }

private:
  std::vector<float> data;
  std::uint32_t noise_state = 0x9e3779b9u;
};

// Frequency in Hz of a MIDI note number (69 is the A at 440 Hz).
double noteFrequency(int midi_note);
