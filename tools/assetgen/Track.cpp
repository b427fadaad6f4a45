/*
 * Synthesises sound by adding samples into one float buffer whose length is fixed at construction.
 * Tones and noises sum where they overlap and may pass full scale on the way, so normalise belongs
 * after the last add or echo. The echo in turn works on whatever the buffer holds when it is
 * called.
 */
#include "Track.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double TWO_PI = 6.283185307179586;
constexpr double VIBRATO_RATE = 5.5; // Hz

// Expects a phase in [0, 1), one full period; the tone loop wraps it to keep to that.
double waveform(Track::Wave wave, double phase, double duty) {
  switch (wave) {
  case Track::Wave::SQUARE:
    return phase < duty ? 1.0 : -1.0;
  case Track::Wave::TRIANGLE:
    return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
  case Track::Wave::SAW:
    return 2.0 * phase - 1.0;
  case Track::Wave::SINE:
    return std::sin(TWO_PI * phase);
  }
  return 0.0;
}

} // namespace

double noteFrequency(int midi_note) {
  return 440.0 * std::pow(2.0, (midi_note - 69) / 12.0);
}

Track::Track(double seconds)
    : data(static_cast<size_t>(std::lround(seconds * SAMPLE_RATE)), 0.0f) {}

void Track::add(const Tone& tone) {
  const auto first = static_cast<long>(std::lround(tone.start * SAMPLE_RATE));
  const auto count = static_cast<long>(std::lround(tone.length * SAMPLE_RATE));
  const double end_pitch = tone.end_pitch > 0 ? tone.end_pitch : tone.pitch;
  double phase = 0;
  for (long i = 0; i < count; ++i) {
    const long at = first + i;
    // A sound may overrun the track; the part outside is dropped.
    if (at < 0 || at >= static_cast<long>(data.size())) {
      continue;
    }
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    const double progress = static_cast<double>(i) / count;
    // Pitch glides exponentially, which sounds even to the ear.
    double pitch = tone.pitch * std::pow(end_pitch / tone.pitch, progress);
    if (tone.vibrato > 0 && t > 0.08) {
      pitch *= std::pow(2.0, tone.vibrato / 12.0 * std::sin(TWO_PI * VIBRATO_RATE * t));
    }
    double level = tone.volume * std::exp(-tone.decay * t);
    // The floor of 1e-4 keeps an attack or release of 0 from dividing by zero.
    level *= std::min(1.0, t / std::max(tone.attack, 1e-4));
    const double left = tone.length - t;
    level *= std::min(1.0, left / std::max(tone.release, 1e-4));
    data[at] += static_cast<float>(level * waveform(tone.wave, phase, tone.duty));
    // Adding up the phase step by step, instead of computing it from t, keeps the wave unbroken
    // while the pitch glides.
    phase += pitch / SAMPLE_RATE;
    phase -= std::floor(phase);
  }
}

void Track::add(const Noise& noise) {
  const auto first = static_cast<long>(std::lround(noise.start * SAMPLE_RATE));
  const auto count = static_cast<long>(std::lround(noise.length * SAMPLE_RATE));
  double smooth = 0;
  for (long i = 0; i < count; ++i) {
    // xorshift: the same noise on every run.
    noise_state ^= noise_state << 13;
    noise_state ^= noise_state >> 17;
    noise_state ^= noise_state << 5;
    const double white = static_cast<double>(noise_state) / 2147483648.0 - 1.0;
    // A low-pass filter: the output moves part of the way to each new white sample, a quarter of
    // it for a brightness of 0.25.
    smooth += noise.brightness * (white - smooth);
    const long at = first + i;
    if (at < 0 || at >= static_cast<long>(data.size())) {
      continue;
    }
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    const double fade = std::min(1.0, (noise.length - t) / 0.01);
    data[at] += static_cast<float>(noise.volume * std::exp(-noise.decay * t) * fade * smooth);
  }
}

void Track::normalise(double peak) {
  float loudest = 0;
  for (float s : data) {
    loudest = std::max(loudest, std::fabs(s));
  }
  // A silent track stays as it is; scaling it would divide by zero.
  if (loudest <= 0) {
    return;
  }
  const auto scale = static_cast<float>(peak / loudest);
  for (float& s : data) {
    s *= scale;
  }
}

void Track::echo(double delay_seconds, double feedback) {
  const auto delay = static_cast<size_t>(std::lround(delay_seconds * SAMPLE_RATE));
  // Going forwards in place means data[i - delay] already holds its own echo, so repeats are
  // repeated: 1, 0.35, then 0.1225 for a feedback of 0.35.
  for (size_t i = delay; i < data.size(); ++i) {
    data[i] += static_cast<float>(feedback) * data[i - delay];
  }
}
