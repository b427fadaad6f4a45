/*
 * Builds seven short effects from tones and noise bursts and hands each one to the sink as an MP3.
 * Every recipe returns a fresh Track long enough for its last sound; write then scales it to a
 * shared peak and encodes it. The volumes inside a recipe therefore set only the balance between
 * its layers, not the loudness of the finished file.
 */
#include "SoundArt.h"

#include "Mp3Writer.h"

#include <string>

namespace SOUNDART {
namespace {

using Wave = Track::Wave;

constexpr double EFFECT_PEAK = 0.7; // leaves headroom for the encoder's ringing
constexpr int EFFECT_BITRATE = 96;  // kilobits per second

Track coin() {
  Track t(0.4);
  t.add(Track::Tone{0.0, 0.07, noteFrequency(83), 0, Wave::SQUARE, 0.4, 0.25, 0.002, 0.01});
  // Starts as the first note ends and fills the track exactly: 0.07 + 0.33 = 0.4 seconds.
  t.add(Track::Tone{0.07, 0.33, noteFrequency(88), 0, Wave::SQUARE, 0.4, 0.25, 0.002, 0.25, 0, 4});
  return t;
}

Track heart() {
  Track t(0.6);
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    t.add(Track::Tone{i * 0.07, 0.3, noteFrequency(notes[i]), 0, Wave::TRIANGLE, 0.5, 0.5, 0.004,
                      0.2});
    // The same note an octave up, at about a quarter of the volume, adds brightness.
    t.add(Track::Tone{i * 0.07, 0.25, noteFrequency(notes[i] + 12), 0, Wave::SQUARE, 0.12, 0.5,
                      0.004, 0.2});
  }
  t.add(Track::Tone{0.28, 0.3, noteFrequency(88), 0, Wave::SINE, 0.3, 0.5, 0.01, 0.25});
  return t;
}

Track powerUp() {
  Track t(0.9);
  // A rising sweep under a quick major arpeggio that climbs twice.
  t.add(Track::Tone{0.0, 0.6, 220, 880, Wave::SQUARE, 0.18, 0.5, 0.01, 0.1});
  const int notes[] = {60, 64, 67, 72, 67, 72, 76, 79, 84};
  for (int i = 0; i < 9; ++i) {
    // Notes start every 0.06 seconds but last 0.08, so neighbours overlap and leave no gap. The
    // ninth starts at 0.48, is held for 0.35 with vibrato and ends at 0.83, inside the 0.9-second
    // track.
    t.add(Track::Tone{i * 0.06, i == 8 ? 0.35 : 0.08, noteFrequency(notes[i]), 0, Wave::SQUARE, 0.3,
                      0.125, 0.003, i == 8 ? 0.3 : 0.02, i == 8 ? 0.3 : 0});
  }
  return t;
}

Track hitHurt() {
  Track t(0.22);
  t.add(Track::Tone{0.0, 0.2, 520, 110, Wave::SQUARE, 0.5, 0.5, 0.001, 0.08});
  t.add(Track::Noise{0.0, 0.12, 0.6, 25, 0.6});
  return t;
}

Track box() {
  Track t(0.35);
  // A hollow wooden knock: a falling low tone and a short dull crack.
  t.add(Track::Tone{0.0, 0.3, 180, 70, Wave::TRIANGLE, 0.8, 0.5, 0.001, 0.15, 0, 6});
  t.add(Track::Noise{0.0, 0.08, 0.7, 40, 0.25});
  t.add(Track::Tone{0.02, 0.1, 330, 200, Wave::SQUARE, 0.15, 0.3, 0.001, 0.05});
  return t;
}

Track axeMan() {
  Track t(1.6);
  // Two heavy low hits, then a scraping blade over a growl.
  for (int i = 0; i < 2; ++i) {
    const double at = i * 0.3;
    t.add(Track::Tone{at, 0.28, 110, 40, Wave::SINE, 0.9, 0.5, 0.001, 0.1, 0, 5});
    // 33 - i puts the second hit a semitone below the first.
    t.add(Track::Tone{at, 0.25, noteFrequency(33 - i), 0, Wave::SAW, 0.35, 0.5, 0.005, 0.1});
    t.add(Track::Noise{at, 0.1, 0.4, 30, 0.3});
  }
  t.add(Track::Tone{0.6, 0.9, noteFrequency(38), noteFrequency(31), Wave::SAW, 0.35, 0.5, 0.05, 0.4,
                    0.4});
  t.add(Track::Tone{0.6, 0.9, noteFrequency(44), noteFrequency(37), Wave::SQUARE, 0.15, 0.3, 0.05,
                    0.4, 0.4});
  t.add(Track::Noise{0.6, 0.8, 0.25, 2.5, 0.9});
  return t;
}

Track goingDown() {
  Track t(1.8);
  // A descending minor run with an echo, like footsteps down a stairwell.
  const int notes[] = {84, 79, 75, 72, 67, 63, 60, 55};
  for (int i = 0; i < 8; ++i) {
    t.add(Track::Tone{i * 0.1, 0.16, noteFrequency(notes[i]), 0, Wave::SQUARE, 0.3, 0.5, 0.003,
                      0.08});
    t.add(Track::Tone{i * 0.1, 0.16, noteFrequency(notes[i] - 12), 0, Wave::TRIANGLE, 0.3, 0.5,
                      0.003, 0.08});
  }
  t.add(Track::Tone{0.8, 0.6, noteFrequency(43), noteFrequency(36), Wave::TRIANGLE, 0.6, 0.5, 0.01,
                    0.4});
  // Has to follow the last add, since it repeats only what is already mixed. The dry sound ends at
  // 1.4 seconds, which leaves 0.4 for the repeats to die away.
  t.echo(0.18, 0.35);
  return t;
}

void write(AssetSink& sink, const std::string& name, Track track) {
  // Changes only this function's own copy. Scaling comes before encoding because overlapping
  // layers can add up to more than full scale.
  track.normalise(EFFECT_PEAK);
  sink.bytes("Audio/" + name + ".mp3", encodeMp3(track, EFFECT_BITRATE));
}

} // namespace

void writeEffects(AssetSink& sink) {
  write(sink, "Axe Man", axeMan());
  write(sink, "Box", box());
  write(sink, "Coin", coin());
  write(sink, "Going Down A Floor", goingDown());
  write(sink, "Heart", heart());
  write(sink, "Hit_Hurt", hitHurt());
  write(sink, "PowerUp", powerUp());
}

} // namespace SOUNDART
