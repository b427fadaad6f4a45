// Archive bytes mounted from memory into the virtual file system, then
// listed, opened, read and seeked through the engine's file functions.
#include <physfs.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Engine/FileIO.h"
#include "MemoryArchive.h"

namespace {
constexpr const char* MOUNT_NAME = "fuzz.zip";
constexpr const char* MOUNT_POINT = "/data/fuzz";
// Bounds of the walk below, mirroring the start-up listing's.
constexpr int DEPTH_LIMIT = KIVO::FILEIO::PRINT_DEPTH_LIMIT;
constexpr int ENTRY_LIMIT = KIVO::FILEIO::PRINT_ENTRY_LIMIT;
// Each read is capped lower than the engine's default so that a declared
// size of hundreds of megabytes costs the fuzzer no time; the refusal path
// taken is the same.
constexpr size_t READ_LIMIT = 1 << 20;

void readWhole(const std::string& path) {
  KIVO::FILEIO::File file;
  if (!file.open(path, KIVO::FILEIO::File::READ)) {
    return;
  }
  const KIVO::FILEIO::IOBuffer whole = file.read(READ_LIMIT);
  if (whole.length > 0) {
    file.seek(whole.length / 2);
    file.read(READ_LIMIT);
  }
  file.seek(0);
  file.read(READ_LIMIT);
}

void walk(const std::string& dir, int depth, int& entries) {
  for (const std::string& name : KIVO::FILEIO::enumerateFiles(dir)) {
    if (++entries > ENTRY_LIMIT) {
      return;
    }
    const std::string path = dir + "/" + name;
    readWhole(path);
    if (depth + 1 < DEPTH_LIMIT) {
      walk(path, depth + 1, entries);
    }
  }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!PHYSFS_init(nullptr)) {
    abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!kivotest::mountMemory(data, size, MOUNT_NAME, MOUNT_POINT)) {
    return 0;
  }
  KIVO::FILEIO::printFiles("/data");
  int entries = 0;
  walk(MOUNT_POINT, 0, entries);
  if (!PHYSFS_unmount(MOUNT_NAME)) {
    abort();
  }
  return 0;
}
