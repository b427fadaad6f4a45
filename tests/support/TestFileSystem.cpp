/*
 * Wraps PhysicsFS so that tests can put real folders at one virtual mount point and clear them
 * again. Mounting starts the library on demand, so no separate start call is needed, and
 * unmounting before any start does nothing. The search path is shared by the whole process, so
 * mounts last from test to test until removed.
 */
#include "support/TestFileSystem.h"

#include <filesystem>
#include <physfs.h>

#include "Engine/DebugPrinter.h"

namespace kivotest {
namespace {
const char* const DATA_MOUNT_POINT = "/data";

const char* lastError() {
  return PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
}
} // namespace

bool startFileSystem() {
  if (PHYSFS_isInit() != 0) {
    return true;
  }
  if (PHYSFS_init(nullptr) == 0) {
    KIVO::DebugPrinter() << "TEST FILEIO: cannot start the file system: " << lastError()
                         << std::endl;
    return false;
  }
  return true;
}

bool mountAtData(const std::string& folder, bool prepend) {
  if (!startFileSystem()) {
    return false;
  }
  // PhysicsFS takes an append flag, the opposite of prepend: 0 puts the folder in front, 1 at the
  // end.
  if (PHYSFS_mount(folder.c_str(), DATA_MOUNT_POINT, prepend ? 0 : 1) == 0) {
    KIVO::DebugPrinter() << "TEST FILEIO: cannot mount " << folder << ": " << lastError()
                         << std::endl;
    return false;
  }
  return true;
}

bool unmount(const std::string& folder) {
  return PHYSFS_isInit() != 0 && PHYSFS_unmount(folder.c_str()) != 0;
}

void unmountAll() {
  if (PHYSFS_isInit() == 0) {
    return;
  }
  // This list is a copy, so it stays valid while its folders are unmounted, and it must be given
  // back with PHYSFS_freeList.
  char** paths = PHYSFS_getSearchPath();
  if (paths == nullptr) {
    return;
  }
  for (char** path = paths; *path != nullptr; ++path) {
    PHYSFS_unmount(*path);
  }
  PHYSFS_freeList(paths);
}

std::string gameDataFolder() {
  // Follows the working directory at the time of the call, so a test that changes directory
  // changes the result.
  return (std::filesystem::current_path() / "data").string();
}

bool mountGameData() {
  // Done before the folder is checked, so a failed call leaves nothing mounted.
  unmountAll();
  const std::string folder = gameDataFolder();
  if (!std::filesystem::is_directory(folder)) {
    KIVO::DebugPrinter() << "TEST FILEIO: no data folder at " << folder << std::endl;
    return false;
  }
  return mountAtData(folder);
}
} // namespace kivotest
