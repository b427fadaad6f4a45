#pragma once

// Reading a sheet file's JSON into frames and tags, apart from the sheet
// itself so that a refused file changes nothing.

#include <string>
#include <vector>

#include "Engine/SpriteSheet.h"

namespace KIVO::SHEET_FILE {

// What a sheet file describes, built apart so that a refused file changes nothing.
struct Parsed {
  std::string picture;
  int size[2] = {0, 0};
  std::vector<SheetRegion> regions;
  std::vector<SheetTag> tags;
};

// Reads a sheet file's text (pictures found from `folder`); false with `why`
// set at the first fault. Throws nothing: running out of memory is a fault.
bool read(const std::string& text, const std::string& folder, Parsed& out, std::string& why);

// The folder part of a path, without its last separator; empty for none.
std::string folderOf(const std::string& file);
// The regions' numbers in the order of their names.
std::vector<int> sortedByName(const std::vector<SheetRegion>& regions);
// The first name found twice in sorted order; null when all differ.
const std::string* repeatedName(const std::vector<SheetRegion>& regions,
                                const std::vector<int>& order);

} // namespace KIVO::SHEET_FILE
