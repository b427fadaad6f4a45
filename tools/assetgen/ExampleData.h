#pragma once

#include <string>

// The few pictures and sounds each example program reads, in a data folder of
// the example's own, so that an example runs without the game's data.
namespace EXAMPLEDATA {
// Writes examples_dir/<example>/data/... for every example that reads files;
// false (and a message) when a file could not be made.
bool write(const std::string& examples_dir, const char* font_file);
} // namespace EXAMPLEDATA
