#pragma once

// The mixer's device, shared by Sound, Music and Voice. Internal to the engine.
namespace KIVO::AUDIO {
// Opens the device on first use (falling back to the silent driver) and
// counts one more user of it; false, logged, when no device at all opens.
bool acquireDevice();
// One user fewer; the last one closes the device.
void releaseDevice();

// What the engine remembers about each mixer slot.
struct VoiceSlot {
  unsigned int serial = 0; // counts the playbacks started on the slot
  float pan = 0.0f;        // -1 left to 1 right
};
// The slot of a mixer channel in [0, VOICES).
VoiceSlot& voiceSlot(int channel);

// A level 0 to 1 (NaN as 0) as the mixer's 0 to 128.
int mixerVolume(float level);
float clampLevel(float level);
float clampPan(float position);
// False, with one log line naming `call` and the level kept, for a NaN
// level: it would silence the voice without a word.
bool acceptLevel(float level, const char* call, float kept);
// The mixer's play count for a number of repeats (AUDIO::LOOP_FOREVER for
// ever); the largest repeat counts stay within int.
int mixerPlays(int repeats);
// Sets the stereo position of a channel; the centre registers nothing.
void applyPan(int channel, float position);

// The music the mixer plays now (null when none was started since the last stop).
const void* currentMusic();
void currentMusic(const void* music);
} // namespace KIVO::AUDIO
