#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace kivotest {

// Points the per-user data folder (XDG_DATA_HOME, which PhysFS reads each
// time it is asked for a game's folder) at a temporary one while it lives.
class ScopedDataHome {
public:
  // Where a game of this name writes on Linux: PhysFS leaves the
  // organisation out of the path there.
  std::string folderOf(const std::string& name) const { return home.base() + name + "/"; }
  std::vector<std::string> folders() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir home;

private:
  ScopedEnvironment data_home{"XDG_DATA_HOME", home.path().string()};
};

} // namespace kivotest
