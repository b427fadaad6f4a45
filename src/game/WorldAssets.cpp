#include "WorldAssets.h"

#include <memory>

#include <Engine/DebugPrinter.h>
#include <Engine/FileIO.h>
#include <Engine/Picture.h>
#include <Engine/Sprite.h>

#include "map/Map.h"
#include "map/MapFolders.h"

namespace {

// Every picture a floor may need besides the room backgrounds; the exact
// strings the world loads them with, so the texture cache is warm afterwards.
const char* const WORLD_IMAGES[] = {
    "data/Characters/Demon.png", "data/Characters/Ghost.png",  "data/Characters/axe-man.png",
    "data/Items/coin.png",       "data/Items/heart.png",       "data/Items/staircase.png",
    "data/Objects/crate2.png",   "data/Objects/crate3.png",    "data/Projectile.png",
    "/data/Projectile.png",      "/data/aiming_arrow.png",     "/data/white.png",
    "data/Objects/gate.png",     "data/Objects/gate_side.png", "data/Objects/puff.png",
};

} // namespace

std::string WorldAssets::doorPattern(int mask) {
  const char letters[] = {'N', 'E', 'S', 'W'};
  std::string pattern(4, '_');
  for (int side = 0; side < 4; ++side) {
    if (mask & (1 << side)) {
      pattern[side] = letters[side];
    }
  }
  return pattern;
}

bool WorldAssets::load(KIVO::Renderer* renderer) {
  const std::unique_ptr<KIVO::Sprite> probe = renderer->createUniqueSprite();
  if (!probe) {
    return false;
  }
  // The texture cache logs each picture that fails to load.
  bool complete = true;
  for (const char* image : WORLD_IMAGES) {
    complete = probe->loadTexture(image) && complete;
  }
  for (int mask = 1; mask < 16; ++mask) {
    complete = probe->loadTexture(MINIMAP_FOLDER + doorPattern(mask) + ".png") && complete;
  }
  return checkRoomImages() && complete;
}

bool WorldAssets::checkRoomImages() {
  const std::vector<std::string> rooms = Map::roomPictureNames();
  reportStrayRoomFiles();
  bool complete = true;
  // Room pictures are large: decoding all of them here would double the
  // start-up time. Their files are checked whole (every chunk's checksum)
  // and their sizes read from the header now; they are decoded while the
  // menus run.
  room_images_to_load.clear();
  for (const std::string& room : rooms) {
    const std::string path = std::string(ROOM_FOLDER) + "/" + room;
    const KIVO::PictureInfo picture = KIVO::probePicture(path);
    // A header naming a size no room has is reported as such, damaged or not.
    const int side = static_cast<int>(MAX_ROOM_PICTURE_SIDE);
    const bool has_size = picture.width > 0 || picture.height > 0;
    if (has_size && (picture.width <= 0 || picture.height <= 0 || picture.width > side ||
                     picture.height > side)) {
      KIVO::DebugPrinter{} << "ERROR::ASSETS:Failed to load " << KIVO::printable(path) << " ("
                           << picture.width << " x " << picture.height
                           << " pixels; a room picture has at most " << MAX_ROOM_PICTURE_SIDE
                           << " on each side)" << std::endl;
      complete = false;
    } else if (!picture.intact) {
      KIVO::DebugPrinter{} << "ERROR::ASSETS:Failed to load " << KIVO::printable(path)
                           << " (not a complete PNG file)" << std::endl;
      complete = false;
    } else {
      room_images_to_load.push_back(path);
    }
  }
  // Every door set a floor can ask for needs at least one room picture.
  for (int mask = 1; mask < 16; ++mask) {
    const std::string pattern = doorPattern(mask);
    bool found = false;
    for (const std::string& room : rooms) {
      found = found || room.compare(0, 4, pattern) == 0;
    }
    if (!found) {
      KIVO::DebugPrinter{} << "ERROR::ASSETS:Missing room picture " << ROOM_FOLDER << "/" << pattern
                           << ".png" << std::endl;
      complete = false;
    }
  }
  return complete;
}

void WorldAssets::reportStrayRoomFiles() {
  constexpr size_t NAMES_SHOWN = 5; // keeps the one line short
  size_t strays = 0;
  std::string names;
  for (const std::string& entry : KIVO::FILEIO::enumerateFiles(ROOM_FOLDER)) {
    if (Map::isRoomPictureName(entry)) {
      continue;
    }
    if (strays < NAMES_SHOWN) {
      names += (strays == 0 ? "" : ", ") + KIVO::printable(entry);
    }
    ++strays;
  }
  if (strays == 0) {
    return;
  }
  if (strays > NAMES_SHOWN) {
    names += " and " + std::to_string(strays - NAMES_SHOWN) + " more";
  }
  KIVO::DebugPrinter{} << "ASSETS: ignored " << strays << " entr" << (strays == 1 ? "y" : "ies")
                       << " of " << ROOM_FOLDER
                       << " whose name does not start with a door pattern: " << names << std::endl;
}

void WorldAssets::loadNextRoomImage(KIVO::Renderer* renderer) {
  if (room_images_to_load.empty()) {
    return;
  }
  const std::unique_ptr<KIVO::Sprite> probe = renderer->createUniqueSprite();
  if (probe) {
    probe->loadTexture(room_images_to_load.back());
  }
  room_images_to_load.pop_back();
}
