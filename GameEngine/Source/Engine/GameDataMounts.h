#pragma once
#include <string>

namespace KIVO {

// Mounts the asset folder "data" and the archives "data.pkg" and "game.dat"
// found in base (a folder path ending in a separator) at the virtual folder
// "data", in that order at the end of the search path. A missing data folder
// and an archive that exists but cannot be read are logged with their path;
// a missing archive is simply skipped.
void mountGameData(const std::string& base);

} // namespace KIVO
