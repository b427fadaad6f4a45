#include "GameDataMounts.h"

#include <cctype>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "Engine/DebugPrinter.h"
#include "PhysFS/PhysFS.h"

namespace KIVO {

namespace {
// The organisation every KIVO game's per-user folder is filed under (where
// the platform files them by organisation at all).
const char* const ORGANISATION = "KIVO";
const char* const ROOT_ARCHIVE_EXTENSION = ".dat";

void mountOne(const std::string& path, bool required) {
  if (PhysFS::mount(path, "data", true)) {
    return;
  }
  const PHYSFS_ErrorCode code = PhysFS::getLastErrorCode();
  if (code == PHYSFS_ERR_NOT_FOUND && !required) {
    return;
  }
  DebugPrinter() << "KIVO FILEIO error: initFileIO: cannot mount " << printable(path) << ": "
                 << PhysFS::errorText(code) << std::endl;
}

bool isRootArchive(const std::string& name) {
  const std::string extension = ROOT_ARCHIVE_EXTENSION;
  if (name.size() <= extension.size()) {
    return false;
  }
  for (size_t i = 0; i < extension.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[name.size() - extension.size() + i]);
    if (std::tolower(c) != extension[i]) {
      return false;
    }
  }
  return true;
}

struct WriteDirChoice {
  std::mutex lock;
  const std::string* game_name = nullptr; // the registered game's field
  bool pending = false;                   // still to be chosen from *game_name
  bool by_name = false;                   // the current one was chosen by the name
  std::string chosen_for;                 // the name it was chosen by
  bool rename_told = false;
};

WriteDirChoice& writeDirChoice() {
  static WriteDirChoice choice;
  return choice;
}

void useFolderNamed(const std::string& name) {
  if (!usableFolderName(name)) {
    DebugPrinter() << "KIVO FILEIO error: writeDir: no write directory: the game name \""
                   << printable(name)
                   << "\" cannot name a folder (it is empty, \".\" or \"..\", or holds a slash, a "
                      "backslash or a control character)"
                   << std::endl;
    return;
  }
  const std::string folder = PhysFS::getPrefDir(ORGANISATION, name);
  if (folder.empty()) {
    DebugPrinter() << "KIVO FILEIO error: writeDir: no write directory for the game \""
                   << printable(name) << "\": " << PhysFS::getLastError() << std::endl;
    return;
  }
  if (!PhysFS::setWriteDir(folder)) {
    DebugPrinter() << "KIVO FILEIO error: writeDir: cannot use " << printable(folder)
                   << " as write directory: " << PhysFS::getLastError() << std::endl;
    return;
  }
  // First on the search path, so last run's files are found before anything
  // shipped beside the program.
  if (!PhysFS::mount(folder, "/", false)) {
    DebugPrinter() << "KIVO FILEIO error: writeDir: cannot search the write directory "
                   << printable(folder) << ": " << PhysFS::getLastError() << std::endl;
    return;
  }
  mountRootArchives();
}

// Expects the lock held.
void chooseNow(WriteDirChoice& choice) {
  if (!choice.pending || choice.game_name == nullptr || !PhysFS::isInititalised()) {
    return;
  }
  choice.pending = false;
  choice.by_name = true;
  choice.chosen_for = *choice.game_name;
  useFolderNamed(choice.chosen_for);
}
} // namespace

void mountGameData(const std::string& base) {
  mountOne(base + "data", true);
  mountOne(base + "data.pkg", false);
  mountOne(base + "game.dat", false);
}

void mountRootArchives() {
  const std::string separator = PhysFS::getDirSeparator();
  for (const std::string& name : PhysFS::enumerateFiles("/")) {
    if (!isRootArchive(name)) {
      continue;
    }
    // Only archives lying in real folders: one inside an archive cannot be mounted.
    std::string folder = PhysFS::getRealDir(name);
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
      continue;
    }
    if (folder.size() < separator.size() ||
        folder.compare(folder.size() - separator.size(), separator.size(), separator) != 0) {
      folder += separator;
    }
    // A file that is no archive is not one of the game's: it is left alone.
    PhysFS::mount(folder + name, "/", false);
  }
}

void chooseWriteDirByName(const std::string* game_name) {
  WriteDirChoice& choice = writeDirChoice();
  std::lock_guard<std::mutex> hold(choice.lock);
  choice.game_name = game_name;
  choice.pending = game_name != nullptr;
  choice.by_name = false;
  choice.chosen_for.clear();
  choice.rename_told = false;
}

void forgetGameName(const std::string* game_name) {
  WriteDirChoice& choice = writeDirChoice();
  std::lock_guard<std::mutex> hold(choice.lock);
  if (choice.game_name != game_name) {
    return;
  }
  choice.game_name = nullptr;
  choice.pending = false;
  choice.by_name = false;
  choice.chosen_for.clear();
  choice.rename_told = false;
}

void chooseWriteDir() {
  WriteDirChoice& choice = writeDirChoice();
  std::lock_guard<std::mutex> hold(choice.lock);
  chooseNow(choice);
}

void settleWriteDir() {
  WriteDirChoice& choice = writeDirChoice();
  std::lock_guard<std::mutex> hold(choice.lock);
  chooseNow(choice);
  if (!choice.by_name || choice.game_name == nullptr || choice.rename_told ||
      *choice.game_name == choice.chosen_for) {
    return;
  }
  choice.rename_told = true;
  DebugPrinter() << "KIVO FILEIO warning: run: the game was named \""
                 << printable(*choice.game_name)
                 << "\" after its write directory was chosen by the name \""
                 << printable(choice.chosen_for) << "\"; the directory stays" << std::endl;
}

void keepWriteDir() {
  WriteDirChoice& choice = writeDirChoice();
  std::lock_guard<std::mutex> hold(choice.lock);
  choice.pending = false;
  choice.by_name = false;
}

bool usableFolderName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") {
    return false;
  }
  for (const char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte == '/' || byte == '\\' || byte < 0x20 || byte == 0x7f) {
      return false;
    }
  }
  return true;
}

} // namespace KIVO
