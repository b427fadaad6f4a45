#pragma once

#include <cstdlib>
#include <string>

namespace kivotest {

// SDL_AUDIODRIVER set for the scope of one test, then restored (or unset
// again when it was not set before).
class ScopedAudioDriver {
public:
  explicit ScopedAudioDriver(const char* driver) {
    if (const char* before = std::getenv("SDL_AUDIODRIVER")) {
      was_set = true;
      saved = before;
    }
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~ScopedAudioDriver() {
    if (was_set) {
      setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
  }
  ScopedAudioDriver(const ScopedAudioDriver&) = delete;
  ScopedAudioDriver& operator=(const ScopedAudioDriver&) = delete;

private:
  bool was_set = false;
  std::string saved;
};

} // namespace kivotest
