#pragma once

#include <cstdlib>
#include <string>

namespace kivotest {

// One environment variable set for the scope of a test, then restored (or
// unset again when it was not set before).
class ScopedEnvironment {
public:
  ScopedEnvironment(const char* name, const std::string& value) : name(name) {
    if (const char* before = std::getenv(name)) {
      was_set = true;
      saved = before;
    }
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (was_set) {
      setenv(name.c_str(), saved.c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
  std::string name;
  bool was_set = false;
  std::string saved;
};

} // namespace kivotest
