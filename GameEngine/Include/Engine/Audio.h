#pragma once

/// @file
/// The audio device shared by every Sound and Music.

#include "Engine/Music.h"
#include "Engine/Sound.h"
#include "Engine/Voice.h"

/// The audio device, shared by every Sound and Music. It opens with the first
/// load (a game that never loads a sound never opens it) and closes when the
/// last loaded sound or music is released. Without a working sound device the
/// silent driver stands in, with one log line, and everything loads and plays
/// unheard. All calls come from the main thread.
namespace KIVO::AUDIO {
/// Voices that can sound at once.
constexpr int VOICES = 32;
/// `repeats` value for a sound or music that loops until stopped.
constexpr int LOOP_FOREVER = -1;

/// True while the device is open (loaded sounds or music keep it open).
bool isOpen();
/// Voices of all sounds playing or paused now (music not included).
int playingVoices();

///@{
/// Scales every voice and the music, 0 to 1; kept across device openings.
/// NaN is refused with a log line, keeping the level.
void masterVolume(float level);
float masterVolume();
///@}

/// Pauses every voice and the music at once, as for a pause menu.
void pauseAll();
/// Resumes what pauseAll paused.
void resumeAll();
/// Stops every voice and the music.
void stopAll();
} // namespace KIVO::AUDIO
