#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The registry the loaders fill while hot reload is on. Internal to the
// engine; main thread only.
namespace KIVO::HOTRELOAD {

// Where a loaded path was looked for.
enum class PathKind {
  VIRTUAL,      // the virtual file system
  DISK,         // the operating system's file system
  VIRTUAL_FIRST // the virtual file system, then the disk (as fonts are found)
};

// Loads `path` again; false when the new file was refused (the reload wrote
// the one line saying so, and the old asset stays).
using Reload = std::function<bool(const std::string& path)>;

// Watches the real file `path` reads from, for `owner` (one file each; a
// second call replaces the first). Does nothing while hot reload is off, or
// when the file lies in an archive or cannot be found.
void watch(const void* owner, const std::string& path, PathKind kind, Reload reload);
// Forgets what `owner` watched; nothing when it watched nothing.
void unwatch(const void* owner);
// Whether `owner` is watching a file.
bool watching(const void* owner);

// For the tests: the system calls made so far (opening the watch, adding
// folders, reading events), the folders and files watched now.
size_t systemCalls();
size_t watchedFolders();
size_t watchedFiles();

} // namespace KIVO::HOTRELOAD
