#pragma once

#include "AssetSink.h"
#include "Track.h"

// The game's sound effects and its looping music, synthesised.
namespace SOUNDART {
// Every effect, written as MP3 under Audio/.
void writeEffects(AssetSink& sink);
// The looping tune; its length is LOOP_SECONDS.
Track composeMusic();
void writeMusic(AssetSink& sink);

// The game restarts the music every 86 seconds; the tune ends just after.
constexpr double LOOP_SECONDS = 86.2;
} // namespace SOUNDART
