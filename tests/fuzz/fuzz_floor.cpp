// Floor generation from an arbitrary room-folder listing. The first input
// byte seeds rand(); the rest is the listing, one name per line. The names
// are the entries of an archive mounted at /data/Rooms, each holding a real
// room picture; every other folder of the game data is mounted as it is.
#include <physfs.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "MemoryArchive.h"
#include "map/Map.h"
#include "support/TestRenderer.h"
#include "support/ZipWriter.h"

namespace {
constexpr const char* MOUNT_NAME = "rooms.zip";
constexpr size_t NAME_LIMIT = 256; // listing entries taken from one input
constexpr int GAME_WIDTH = 1056;   // pixels, as the game's window
constexpr int GAME_HEIGHT = 672;

std::string room_picture;

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Mounts every folder of the game data except Rooms, and keeps a room
// picture for the listing's entries.
void mountGameDataWithoutRooms() {
  const char* folder = std::getenv("KIVO_FUZZ_DATA");
  if (folder == nullptr || !std::filesystem::is_directory(folder)) {
    std::cerr << "set KIVO_FUZZ_DATA to the generated data folder\n";
    abort();
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && name != "Rooms" &&
        !PHYSFS_mount(entry.path().c_str(), ("/data/" + name).c_str(), 1)) {
      abort();
    }
  }
  // The renderer reads only a picture's size, from the PNG header: the
  // signature and the header chunk, 33 bytes, are a whole room to it.
  room_picture = readFile(std::filesystem::path(folder) / "Rooms" / "NESW.png").substr(0, 33);
  if (room_picture.size() != 33) {
    abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!PHYSFS_init(nullptr)) {
    abort();
  }
  mountGameDataWithoutRooms();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) {
    return 0;
  }
  const unsigned seed = data[0];
  const std::string listing(reinterpret_cast<const char*>(data + 1), size - 1);
  kivotest::ZipWriter zip;
  size_t names = 0;
  for (size_t start = 0; start <= listing.size() && names < NAME_LIMIT; ++names) {
    const size_t end = std::min(listing.find('\n', start), listing.size());
    zip.add("Rooms/" + listing.substr(start, end - start), room_picture);
    start = end + 1;
  }
  const std::string archive = zip.bytes();
  // An archive the file system refuses leaves the room folder empty.
  const bool mounted = kivotest::mountMemory(archive.data(), archive.size(), MOUNT_NAME, "/data");

  std::srand(seed);
  {
    // A renderer per input: it remembers every load, and must outlive the map.
    kivotest::TestRenderer renderer;
    Map map;
    map.generateRooms(&renderer, GAME_WIDTH, GAME_HEIGHT);
  }
  if (mounted && !PHYSFS_unmount(MOUNT_NAME)) {
    abort();
  }
  return 0;
}
