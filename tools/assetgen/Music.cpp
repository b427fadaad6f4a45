/*
 * Composes a chiptune-style piece and encodes it as MP3, either in full or as an eight-bar loop. A
 * bar list supplies the chord and section for each bar, and the bass, arpeggio and drum functions
 * add that bar's sounds to a Track at its start time. Melodies are laid over whole sections
 * separately, so their note lengths have to add up to the bars beneath them. The level is set once
 * the voices are in, and the Track then goes through the encoder to the sink.
 */
#include "SoundArt.h"

#include "Mp3Writer.h"

#include <vector>

namespace SOUNDART {
namespace {

using Wave = Track::Wave;

// Must equal the number of bars arrangement() returns, 4 + 4 x 8 = 36, because the beat length is
// derived from it.
constexpr int BARS = 36;
constexpr int BEATS_PER_BAR = 4;
// The tempo is chosen so that the tune lasts exactly TUNE_SECONDS.
constexpr double BEAT = TUNE_SECONDS / (BARS * BEATS_PER_BAR); // seconds
constexpr double EIGHTH = BEAT / 2;
constexpr double SIXTEENTH = BEAT / 4;
constexpr double BAR = BEAT * BEATS_PER_BAR;
constexpr int REST = -1;
constexpr double MUSIC_PEAK = 0.7;
constexpr int MUSIC_BITRATE = 96; // kilobits per second
constexpr int LOOP_BITRATE = 64;  // kilobits per second: the examples' copy
constexpr int VERSE_BARS = 8;

struct Note {
  int midi;    // REST for silence
  int eighths; // length
};

// Chords as MIDI notes: root (bass register) and the three chord tones.
struct Chord {
  // The two upper notes are arpeggio voices in rising order, not strictly third and fifth: CM
  // holds 67 and 72, which are G and C.
  int root;
  int third;
  int fifth;
};
const Chord AM{45, 72, 76};
const Chord FM{41, 69, 72};
const Chord CM{48, 67, 72};
const Chord GM{43, 67, 71};
const Chord DM{38, 69, 74};
// E major despite the M shared with the minor chords: 68 is G sharp, which the bridge and coda
// tunes also use.
const Chord EM{40, 68, 71};

// Chooses the backing: INTRO and CODA thin the bass, INTRO also drops the snare, CODA halves the
// drum pulse. The other three sound alike here; the harmony voice is added in composeMusic.
enum class Section { INTRO, VERSE, BRIDGE, VERSE_HARMONY, CODA };

struct Bar {
  Chord chord;
  Section section;
};

std::vector<Bar> arrangement() {
  std::vector<Bar> bars;
  auto add = [&](std::vector<Chord> chords, Section s) {
    for (const Chord& c : chords) {
      bars.push_back({c, s});
    }
  };
  add({AM, FM, CM, GM}, Section::INTRO);
  add({AM, FM, CM, GM, AM, FM, CM, GM}, Section::VERSE);
  add({DM, AM, FM, EM, DM, AM, FM, EM}, Section::BRIDGE);
  add({AM, FM, CM, GM, AM, FM, CM, GM}, Section::VERSE_HARMONY);
  add({FM, GM, AM, AM, FM, GM, EM, EM}, Section::CODA);
  return bars;
}

// Lengths add up to 64 eighths, eight bars of eight. The bridge and coda tunes keep the same
// total, so each fills its section exactly.
const std::vector<Note> VERSE_TUNE = {
    {76, 2}, {81, 2}, {79, 1}, {76, 2}, {74, 1}, {72, 2}, {74, 1},   {76, 3}, {72, 2},
    {79, 2}, {76, 1}, {79, 1}, {84, 3}, {83, 1}, {81, 2}, {79, 2},   {74, 2}, {REST, 2},
    {76, 2}, {81, 2}, {83, 1}, {84, 2}, {83, 1}, {81, 2}, {77, 1},   {81, 3}, {84, 2},
    {83, 2}, {79, 1}, {76, 1}, {79, 2}, {74, 2}, {76, 4}, {REST, 2}, {71, 2}};

const std::vector<Note> BRIDGE_TUNE = {
    {74, 3}, {77, 1}, {81, 2}, {79, 2}, {76, 3}, {72, 1}, {76, 2}, {81, 2},
    {77, 2}, {76, 2}, {74, 2}, {72, 2}, {71, 3}, {68, 1}, {71, 2}, {76, 2},
    {74, 3}, {77, 1}, {81, 2}, {86, 2}, {84, 3}, {81, 1}, {79, 2}, {76, 2},
    {77, 2}, {81, 2}, {84, 2}, {83, 2}, {80, 4}, {76, 2}, {71, 2}};

const std::vector<Note> CODA_TUNE = {{81, 4}, {77, 4}, {79, 4}, {74, 4}, {76, 8},
                                     {72, 4}, {76, 4}, {77, 4}, {81, 4}, {83, 4},
                                     {79, 4}, {80, 8}, {76, 4}, {71, 2}, {REST, 2}};

void playTune(Track& track, const std::vector<Note>& tune, double start, int transpose,
              double volume, double duty) {
  double at = start;
  for (const Note& n : tune) {
    const double length = n.eighths * EIGHTH;
    // Tested before transposing: REST + 12 would be 11, an ordinary note number. A rest still
    // advances the time below.
    if (n.midi != REST) {
      track.add(Track::Tone{at, length * 0.95, noteFrequency(n.midi + transpose), 0, Wave::SQUARE,
                            volume, duty, 0.006, 0.06, n.eighths >= 3 ? 0.15 : 0.0, 0.6});
    }
    at += length;
  }
}

// Driving eighth-note bass: root, root, octave, root, fifth, root, octave, fifth.
void playBass(Track& track, const Chord& chord, double start, bool sparse) {
  // Semitones above the root. For AM (45) the bar runs 45, 45, 57, 45, 52, 45, 57, 52; sparse
  // keeps 45, 57, 52, 57 and nearly doubles their length to cover the skipped eighths.
  const int steps[] = {0, 0, 12, 0, 7, 0, 12, 7};
  for (int i = 0; i < 8; ++i) {
    if (sparse && i % 2 == 1) {
      continue;
    }
    track.add(Track::Tone{start + i * EIGHTH, EIGHTH * (sparse ? 1.9 : 0.9),
                          noteFrequency(chord.root + steps[i]), 0, Wave::TRIANGLE, 0.55, 0.5, 0.004,
                          0.03});
  }
}

// Soft sixteenth-note arpeggio over the chord.
void playArpeggio(Track& track, const Chord& chord, double start, double volume) {
  // For AM this gives 60, 64, 72, 76, played four times per bar.
  const int tones[] = {chord.third - 12, chord.fifth - 12, chord.third, chord.fifth};
  for (int i = 0; i < 16; ++i) {
    track.add(Track::Tone{start + i * SIXTEENTH, SIXTEENTH * 0.8, noteFrequency(tones[i % 4]), 0,
                          Wave::SQUARE, volume, 0.125, 0.002, 0.03});
  }
}

void playDrums(Track& track, double start, Section section) {
  const bool half_time = section == Section::CODA;
  for (int beat = 0; beat < BEATS_PER_BAR; ++beat) {
    const double at = start + beat * BEAT;
    // Beats count from 0: normally kick on 0 and 2, snare on 1 and 3; in half time, kick on 0 and
    // snare on 2.
    const bool kick = half_time ? beat == 0 : beat % 2 == 0;
    const bool snare = half_time ? beat == 2 : beat % 2 == 1;
    if (kick) {
      track.add(Track::Tone{at, 0.18, 150, 45, Wave::SINE, 0.8, 0.5, 0.001, 0.08, 0, 8});
    }
    if (snare && section != Section::INTRO) {
      track.add(Track::Noise{at, 0.16, 0.35, 22, 0.7});
      track.add(Track::Tone{at, 0.08, 240, 160, Wave::TRIANGLE, 0.25, 0.5, 0.001, 0.04});
    }
    for (int half = 0; half < 2; ++half) {
      track.add(Track::Noise{at + half * EIGHTH, 0.04, half == 0 ? 0.14 : 0.09, 80, 1.0});
    }
  }
}

} // namespace

Track composeMusic() {
  Track track(TUNE_SECONDS + SILENT_TAIL_SECONDS);
  const std::vector<Bar> bars = arrangement();
  for (size_t i = 0; i < bars.size(); ++i) {
    const double start = static_cast<double>(i) * BAR;
    const Bar& bar = bars[i];
    playBass(track, bar.chord, start,
             bar.section == Section::INTRO || bar.section == Section::CODA);
    playArpeggio(track, bar.chord, start, bar.section == Section::INTRO ? 0.09 : 0.06);
    playDrums(track, start, bar.section);
  }
  // Skips the four intro bars; the offsets below count from here and must follow the section order
  // in arrangement().
  const double verse = 4 * BAR;
  playTune(track, VERSE_TUNE, verse, 0, 0.22, 0.25);
  playTune(track, BRIDGE_TUNE, verse + 8 * BAR, 0, 0.22, 0.25);
  playTune(track, VERSE_TUNE, verse + 16 * BAR, 0, 0.2, 0.25);
  // Second time round a softer voice doubles the tune an octave up.
  playTune(track, VERSE_TUNE, verse + 16 * BAR, 12, 0.07, 0.5);
  playTune(track, CODA_TUNE, verse + 24 * BAR, 0, 0.22, 0.5);
  track.normalise(MUSIC_PEAK);
  return track;
}

void writeMusic(AssetSink& sink) {
  sink.bytes("Audio/Game Music.mp3", encodeMp3(composeMusic(), MUSIC_BITRATE));
}

Track composeVerseLoop() {
  Track track(VERSE_BARS * BAR);
  const std::vector<Bar> bars = arrangement();
  // The verse follows the four bars of the intro.
  for (int i = 0; i < VERSE_BARS; ++i) {
    // Reads bars 4 to 11, so a change to the intro's length has to be made here too.
    const Bar& bar = bars[static_cast<size_t>(4 + i)];
    const double start = i * BAR;
    playBass(track, bar.chord, start, false);
    playArpeggio(track, bar.chord, start, 0.06);
    playDrums(track, start, bar.section);
  }
  playTune(track, VERSE_TUNE, 0, 0, 0.22, 0.25);
  track.normalise(MUSIC_PEAK);
  return track;
}

void writeVerseLoop(AssetSink& sink) {
  // Uses the same file name as writeMusic, so a sink should be given one or the other.
  sink.bytes("Audio/Game Music.mp3", encodeMp3(composeVerseLoop(), LOOP_BITRATE));
}

} // namespace SOUNDART
