#include "Engine/SpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>

#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#include "Engine/Picture.h"
#include "Engine/SheetFile.h"
#include "Engine/Sprite.h"
#include "Engine/SpriteRegion.h"
#include "PhysFS/PhysFS.h"

namespace KIVO {

using namespace SHEET_FILE;

bool SpriteSheet::cutGrid(const std::string& picture, int picture_width, int picture_height,
                          const SheetGrid& grid) {
  auto refuse = [&](const std::string& why) {
    DebugPrinter() << "KIVO SHEET error: cutGrid: " << printable(picture) << ": " << why
                   << std::endl;
    return false;
  };
  if (picture.empty()) {
    return refuse("no picture named");
  }
  if (picture_width <= 0 || picture_height <= 0 || picture_width > MAX_PICTURE_SIDE ||
      picture_height > MAX_PICTURE_SIDE) {
    return refuse("the picture's size " + std::to_string(picture_width) + "x" +
                  std::to_string(picture_height) + " is not 1 to " +
                  std::to_string(MAX_PICTURE_SIDE) + " texels a side");
  }
  if (grid.frame_width <= 0 || grid.frame_height <= 0) {
    return refuse("the frame size " + std::to_string(grid.frame_width) + "x" +
                  std::to_string(grid.frame_height) + " is not positive");
  }
  if (grid.margin < 0 || grid.spacing < 0) {
    return refuse("a negative margin or spacing");
  }
  // In 64 bits: a margin or spacing near INT_MAX must not wrap.
  auto fitting = [&](long long side, long long frame) {
    const long long room = side - grid.margin + grid.spacing;
    return room < frame + grid.spacing ? 0 : room / (frame + grid.spacing);
  };
  const long long columns = fitting(picture_width, grid.frame_width);
  const long long rows = fitting(picture_height, grid.frame_height);
  if (columns == 0 || rows == 0) {
    return refuse("no frame fits in the picture");
  }
  if (columns * rows > static_cast<long long>(MAX_REGIONS)) {
    return refuse(std::to_string(columns * rows) + " frames, more than " +
                  std::to_string(MAX_REGIONS));
  }
  std::vector<SheetRegion> cut;
  cut.reserve(static_cast<size_t>(columns * rows));
  for (long long row = 0; row < rows; ++row) {
    for (long long column = 0; column < columns; ++column) {
      SheetRegion region;
      region.name = std::to_string(cut.size());
      // Inside the picture, so back in an int; the sums are taken in 64 bits.
      region.x = static_cast<int>(grid.margin + column * (grid.frame_width + 0LL + grid.spacing));
      region.y = static_cast<int>(grid.margin + row * (grid.frame_height + 0LL + grid.spacing));
      region.width = grid.frame_width;
      region.height = grid.frame_height;
      region.seconds = DEFAULT_FRAME_SECONDS;
      cut.push_back(std::move(region));
    }
  }
  picture_path = picture;
  picture_size[0] = picture_width;
  picture_size[1] = picture_height;
  by_name = sortedByName(cut);
  regions = std::move(cut);
  sheet_tags.clear();
  return true;
}

bool SpriteSheet::cutGrid(const std::string& picture, const SheetGrid& grid) {
  const PictureInfo info = probePicture(picture);
  if (!info.readable || info.width <= 0 || info.height <= 0) {
    DebugPrinter() << "KIVO SHEET error: cutGrid: " << printable(picture)
                   << (info.readable ? ": not a picture" : ": cannot be read") << std::endl;
    return false;
  }
  return cutGrid(picture, info.width, info.height, grid);
}

bool SpriteSheet::load(const std::string& sheet_file) {
  FILEIO::File file;
  if (!file.open(sheet_file, FILEIO::File::READ)) {
    DebugPrinter() << "KIVO SHEET error: load: " << printable(sheet_file) << ": cannot be opened"
                   << std::endl;
    return false;
  }
  // Sized first, so that a file too large or empty gets one line, this one.
  const long long size = PhysFS::length(file.handle);
  if (size == 0 || (size > 0 && static_cast<unsigned long long>(size) > MAX_FILE_BYTES)) {
    DebugPrinter() << "KIVO SHEET error: load: " << printable(sheet_file) << ": "
                   << (size == 0 ? std::string("the file is empty")
                                 : std::to_string(size) + " bytes, more than the " +
                                       std::to_string(MAX_FILE_BYTES) + " allowed")
                   << std::endl;
    return false;
  }
  // A read that fails says so itself.
  FILEIO::IOBuffer bytes = file.read(MAX_FILE_BYTES);
  if (bytes.length == 0) {
    return false;
  }
  const std::string text(bytes.as_char(), bytes.length);
  bytes.clear();
  return adopt(text, folderOf(sheet_file), "load: " + printable(sheet_file));
}

bool SpriteSheet::loadText(const std::string& text, const std::string& folder) {
  return adopt(text, folder, "loadText");
}

bool SpriteSheet::adopt(const std::string& text, const std::string& folder,
                        const std::string& call) {
  Parsed parsed;
  std::string why;
  bool read = SHEET_FILE::read(text, folder, parsed, why);
  std::vector<int> order;
  if (read) {
    order = sortedByName(parsed.regions);
    if (const std::string* twice = repeatedName(parsed.regions, order)) {
      why = "the frame name \"" + printable(*twice) + "\" is given twice";
      read = false;
    }
  }
  if (!read) {
    DebugPrinter() << "KIVO SHEET error: " << call << ": " << why << std::endl;
    return false;
  }
  picture_path = std::move(parsed.picture);
  picture_size[0] = parsed.size[0];
  picture_size[1] = parsed.size[1];
  regions = std::move(parsed.regions);
  sheet_tags = std::move(parsed.tags);
  by_name = std::move(order);
  return true;
}

const SheetRegion* SpriteSheet::region(int frame) const {
  if (frame < 0 || static_cast<size_t>(frame) >= regions.size()) {
    return nullptr;
  }
  return &regions[static_cast<size_t>(frame)];
}

int SpriteSheet::frameOf(const std::string& name) const {
  const auto found = std::lower_bound(
      by_name.begin(), by_name.end(), name,
      [&](int frame, const std::string& wanted) { return regions[frame].name < wanted; });
  if (found == by_name.end() || regions[*found].name != name) {
    return -1;
  }
  return *found;
}

bool SpriteSheet::show(Sprite& sprite, const std::string& region_name) const {
  const int frame = frameOf(region_name);
  if (frame < 0) {
    DebugPrinter() << "KIVO SHEET error: show: no region \"" << printable(region_name) << "\" in "
                   << (picture_path.empty() ? "an empty sheet" : printable(picture_path))
                   << std::endl;
    return false;
  }
  return show(sprite, frame);
}

bool SpriteSheet::show(Sprite& sprite, int frame) const {
  if (region(frame) == nullptr) {
    DebugPrinter() << "KIVO SHEET error: show: no frame " << frame << " in "
                   << (picture_path.empty() ? "an empty sheet" : printable(picture_path)) << " ("
                   << regions.size() << " frames)" << std::endl;
    return false;
  }
  // A picture that cannot load leaves the sprite's rectangle and size alone
  // (its own picture is gone: loadTexture dropped it).
  if (!sprite.loadTexture(picture_path)) {
    DebugPrinter() << "KIVO SHEET error: show: the picture " << printable(picture_path)
                   << " cannot be loaded" << std::endl;
    return false;
  }
  return showRectangle(sprite, frame);
}

bool SpriteSheet::showRectangle(Sprite& sprite, int frame) const {
  const SheetRegion* shown = region(frame);
  if (shown == nullptr) {
    return false;
  }
  showRegion(sprite, shown->x, shown->y, shown->width, shown->height);
  return true;
}

AnimationClip SpriteSheet::clip(const std::string& tag_name) const {
  AnimationClip made;
  const auto found = std::find_if(sheet_tags.begin(), sheet_tags.end(),
                                  [&](const SheetTag& tag) { return tag.name == tag_name; });
  if (found == sheet_tags.end()) {
    DebugPrinter() << "KIVO SHEET error: clip: no tag \"" << printable(tag_name) << "\" in "
                   << (picture_path.empty() ? "an empty sheet" : printable(picture_path))
                   << std::endl;
    return made;
  }
  made.name = found->name;
  const bool backwards =
      found->direction == SheetTag::REVERSE || found->direction == SheetTag::PING_PONG_REVERSE;
  const bool ping_pong =
      found->direction == SheetTag::PING_PONG || found->direction == SheetTag::PING_PONG_REVERSE;
  made.mode = ping_pong ? AnimationClip::PING_PONG : AnimationClip::LOOP;
  made.frames.reserve(static_cast<size_t>(found->to - found->from + 1));
  for (int i = 0; i <= found->to - found->from; ++i) {
    const int frame = backwards ? found->to - i : found->from + i;
    made.frames.push_back({frame, regions[static_cast<size_t>(frame)].seconds});
  }
  return made;
}

AnimationClip SpriteSheet::clip(const std::string& name,
                                const std::vector<std::string>& region_names, double seconds,
                                AnimationClip::PlayMode mode) const {
  AnimationClip made;
  if (!(seconds > 0.0) || !std::isfinite(seconds)) {
    DebugPrinter() << "KIVO SHEET error: clip: " << printable(name) << ": a frame of " << seconds
                   << " seconds; frames last a positive, finite time" << std::endl;
    return made;
  }
  made.frames.reserve(region_names.size());
  for (const std::string& region_name : region_names) {
    const int frame = frameOf(region_name);
    if (frame < 0) {
      DebugPrinter() << "KIVO SHEET error: clip: " << printable(name) << ": no region \""
                     << printable(region_name) << "\" in "
                     << (picture_path.empty() ? "an empty sheet" : printable(picture_path))
                     << std::endl;
      made.frames.clear();
      return made;
    }
    made.frames.push_back({frame, seconds});
  }
  made.name = name;
  made.mode = mode;
  return made;
}

} // namespace KIVO
