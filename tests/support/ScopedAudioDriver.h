#pragma once

#include "support/ScopedEnvironment.h"

namespace kivotest {

// SDL_AUDIODRIVER set for the scope of one test, then restored (or unset
// again when it was not set before).
class ScopedAudioDriver : public ScopedEnvironment {
public:
  explicit ScopedAudioDriver(const char* driver) : ScopedEnvironment("SDL_AUDIODRIVER", driver) {}
};

} // namespace kivotest
