#pragma once

// Finding and reading the files a map names: its tilesets and pictures.

#include <string>

namespace KIVO::TILEMAP {

// The folder part of a path, without its last separator; empty for none.
std::string folderOf(const std::string& file);

// `relative` (as a map writes it, '/' between folders) taken from `folder`.
// False with `why` for an absolute path, a drive letter or back slash, and
// a ".." that would leave the folder's first component (the data folder the
// map was found in): a map may not read files it was not shipped with.
bool resolvePath(const std::string& folder, const std::string& relative, std::string& resolved,
                 std::string& why);

// The whole file at `path` as text, at most `limit` bytes; false with `why`.
bool readText(const std::string& path, std::size_t limit, std::string& text, std::string& why);

} // namespace KIVO::TILEMAP
