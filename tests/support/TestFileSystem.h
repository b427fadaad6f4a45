#pragma once

#include <string>

// Virtual file system set-up for tests. Tests run from <build>/bin, where the
// build generates the game's "data" folder; gameplay tests mount it at the
// virtual folder "/data" exactly as the game does, or mount a TempDataFolder
// of their own pictures instead.
namespace kivotest {
// Starts the virtual file system once per process, with nothing mounted.
bool startFileSystem();

// Mounts a real folder at the virtual folder "/data". With `prepend` it is
// searched before the folders already mounted.
bool mountAtData(const std::string& folder, bool prepend = false);
bool unmount(const std::string& folder);
// Removes every mounted folder from the search path.
void unmountAll();

// Absolute path of the generated data folder beside the test program.
std::string gameDataFolder();
// Starts the file system and mounts only the generated data folder; false
// (with a line in the log) when the folder is missing.
bool mountGameData();
} // namespace kivotest
