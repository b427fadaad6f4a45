#include "Engine/Voice.h"

#include <SDL_mixer.h>

#include "Engine/Audio.h"
#include "Engine/Audio/AudioDevice.h"

namespace KIVO {
// The slot still plays the playback this voice started.
bool Voice::current() const {
  return slot >= 0 && slot < AUDIO::VOICES && AUDIO::isOpen() &&
         AUDIO::voiceSlot(slot).serial == serial && Mix_Playing(slot) != 0;
}

bool Voice::isPlaying() const {
  return current();
}

bool Voice::isPaused() const {
  return current() && Mix_Paused(slot) != 0;
}

void Voice::stop() {
  if (current()) {
    Mix_HaltChannel(slot);
  }
}

void Voice::pause() {
  if (current()) {
    Mix_Pause(slot);
  }
}

void Voice::resume() {
  if (current()) {
    Mix_Resume(slot);
  }
}

float Voice::volume() const {
  return current() ? static_cast<float>(Mix_Volume(slot, -1)) / MIX_MAX_VOLUME : 0.0f;
}

void Voice::volume(float level) {
  if (current() && AUDIO::acceptLevel(level, "Voice::volume", volume())) {
    Mix_Volume(slot, AUDIO::mixerVolume(level));
  }
}

float Voice::pan() const {
  return current() ? AUDIO::voiceSlot(slot).pan : 0.0f;
}

void Voice::pan(float position) {
  if (current()) {
    position = AUDIO::clampPan(position);
    AUDIO::applyPan(slot, position);
    AUDIO::voiceSlot(slot).pan = position;
  }
}
} // namespace KIVO
