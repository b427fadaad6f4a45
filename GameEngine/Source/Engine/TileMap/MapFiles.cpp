/*
 * Turns the paths written in a map into file system paths and reads the files they name. A
 * relative path is split into components and walked against the map's folder, so a ".." in it is
 * settled here by removing a component. Failures come back as false with a reason in `why`, where
 * paths pass through printable first.
 */
#include "Engine/TileMap/MapFiles.h"

#include <cstddef>
#include <vector>

#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#include "PhysFS/PhysFS.h"

namespace KIVO::TILEMAP {

namespace {

// Empty components are dropped, so "a//b/" gives "a" and "b".
std::vector<std::string> componentsOf(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find('/', start);
    const std::size_t stop = end == std::string::npos ? path.size() : end;
    if (stop > start) {
      parts.push_back(path.substr(start, stop - start));
    }
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  return parts;
}

} // namespace

std::string folderOf(const std::string& file) {
  const std::size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

bool resolvePath(const std::string& folder, const std::string& relative, std::string& resolved,
                 std::string& why) {
  if (relative.empty()) {
    why = "an empty path";
    return false;
  }
  if (relative.front() == '/' || relative.find('\\') != std::string::npos ||
      relative.find(':') != std::string::npos || relative.find('\0') != std::string::npos) {
    why = "the path \"" + printable(relative) + "\" is not relative to the map's folder";
    return false;
  }
  // From folder "data/maps", "../tiles/a.png" drops "maps" and gives "data/tiles/a.png", while
  // "../../a.png" is refused: only "data" is left at the second "..".
  std::vector<std::string> parts = componentsOf(folder);
  // The first component is the mount the map came from; nothing climbs past it.
  const std::size_t floor = parts.empty() ? 0 : 1;
  for (const std::string& part : componentsOf(relative)) {
    if (part == ".") {
      continue;
    }
    if (part == "..") {
      if (parts.size() <= floor) {
        why = "the path \"" + printable(relative) + "\" climbs out of the data folder";
        return false;
      }
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  resolved.clear();
  // Splitting lost the leading slash of an absolute folder, so it is put back.
  if (!folder.empty() && folder.front() == '/') {
    resolved = "/";
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    resolved += (i == 0 ? "" : "/") + parts[i];
  }
  // A path such as ".." from "data/maps" passes the loop but leaves only the mount. `resolved` has
  // been written by then, so use it only after true.
  if (parts.size() <= floor) {
    why = "the path \"" + printable(relative) + "\" names a folder, not a file";
    return false;
  }
  return true;
}

bool readText(const std::string& path, std::size_t limit, std::string& text, std::string& why) {
  FILEIO::File file;
  if (!file.open(path, FILEIO::File::READ)) {
    why = printable(path) + " cannot be opened";
    return false;
  }
  // The size is checked first so that an oversized file is refused before its bytes are read.
  // PhysFS gives a negative length when it cannot tell; then only the limit passed to the read
  // applies.
  const long long size = PhysFS::length(file.handle);
  if (size == 0) {
    why = printable(path) + " is empty";
    return false;
  }
  if (size > 0 && static_cast<unsigned long long>(size) > limit) {
    why = printable(path) + " holds " + std::to_string(size) + " bytes, more than the " +
          std::to_string(limit) + " allowed";
    return false;
  }
  FILEIO::IOBuffer bytes = file.read(limit);
  if (bytes.length == 0) {
    why = printable(path) + " cannot be read";
    return false;
  }
  text.assign(bytes.as_char(), bytes.length);
  return true;
}

} // namespace KIVO::TILEMAP
