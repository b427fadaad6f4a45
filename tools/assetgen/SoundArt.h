#pragma once

#include "AssetSink.h"
#include "Track.h"

// The game's sound effects and its looping music, synthesised.
namespace SOUNDART {
// Every effect, written as MP3 under Audio/.
void writeEffects(AssetSink& sink);
// The looping tune: TUNE_SECONDS of music and a short silent tail.
Track composeMusic();
void writeMusic(AssetSink& sink);
// The tune's verse alone, eight bars that loop: the examples' music, a
// fifth of the size, under the same file name.
Track composeVerseLoop();
void writeVerseLoop(AssetSink& sink);

// The game starts the music again after 86 seconds of play (plus a frame),
// so the tune itself lasts exactly that long and the file ends with a short
// silence: the new start follows the last beat in time and the tail of the
// old playback, still running, adds nothing audible.
constexpr double TUNE_SECONDS = 86.0;
constexpr double SILENT_TAIL_SECONDS = 0.2;
} // namespace SOUNDART
