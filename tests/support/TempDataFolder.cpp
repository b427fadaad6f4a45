/*
 * Keeps a uniquely named folder on disk for one object's lifetime and fills it with generated or
 * copied files. Each writer joins its relative path to the folder, creates the parent folders and
 * reports failure as false. An empty folder name marks a failed construction, and the writers and
 * mount then refuse to work. Files can be written before or after mount, which places the folder
 * at the virtual data path; the destructor undoes the mount and then deletes the files.
 */
#include "support/TempDataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "Engine/DebugPrinter.h"
#include "support/TestFileSystem.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace kivotest {
namespace {
// Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128, and 1.2 becomes
// 255.
unsigned char channel(float value) {
  if (value <= 0.0f) {
    return 0;
  }
  if (value >= 1.0f) {
    return 255;
  }
  return static_cast<unsigned char>(value * 255.0f + 0.5f);
}

// The error code decides, not the return value, because create_directories also returns false when
// the folder already exists.
bool makeParent(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  return !error;
}
} // namespace

TempDataFolder::TempDataFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kivo-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer with a
  // terminating zero.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) != nullptr) {
    folder = name.data();
  } else {
    KIVO::DebugPrinter() << "TEST DATA: cannot create a temporary folder" << std::endl;
  }
}

TempDataFolder::~TempDataFolder() {
  // Unmounting comes first so that the search path does not keep a folder that is about to vanish.
  if (mounted) {
    unmount(folder);
  }
  if (!folder.empty()) {
    // With an error code a failed deletion is ignored rather than thrown out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
}

const std::string& TempDataFolder::path() const {
  return folder;
}

bool TempDataFolder::writePng(const std::string& relative_path, int width, int height,
                              KIVO::Colour colour) {
  if (folder.empty() || width <= 0 || height <= 0) {
    return false;
  }
  const std::filesystem::path file = std::filesystem::path(folder) / relative_path;
  if (!makeParent(file)) {
    return false;
  }
  const unsigned char pixel[4] = {channel(colour.r), channel(colour.g), channel(colour.b), 255};
  // The sides are widened before multiplying, so the product is not computed in int. Four bytes
  // per pixel, alpha fixed at 255.
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = pixel[i % 4];
  }
  return stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

bool TempDataFolder::writeFile(const std::string& relative_path, const std::string& bytes) {
  if (folder.empty()) {
    return false;
  }
  const std::filesystem::path file = std::filesystem::path(folder) / relative_path;
  if (!makeParent(file)) {
    return false;
  }
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  // A failed open leaves the stream in a failed state, so it is reported here too.
  return static_cast<bool>(out);
}

bool TempDataFolder::copyFromGameData(const std::string& relative_path) {
  if (folder.empty()) {
    return false;
  }
  const std::filesystem::path target = std::filesystem::path(folder) / relative_path;
  if (!makeParent(target)) {
    return false;
  }
  std::error_code error;
  std::filesystem::copy_file(std::filesystem::path(gameDataFolder()) / relative_path, target,
                             std::filesystem::copy_options::overwrite_existing, error);
  return !error;
}

bool TempDataFolder::mount(bool exclusive) {
  if (folder.empty()) {
    return false;
  }
  // This drops the game data as well. Without it, the folder is searched first and its files hide
  // those of the same name in folders mounted earlier.
  if (exclusive) {
    unmountAll();
  }
  mounted = mountAtData(folder, true);
  return mounted;
}
} // namespace kivotest
