#include "GameDataMounts.h"

#include "Engine/DebugPrinter.h"
#include "PhysFS/PhysFS.h"

namespace KIVO {

namespace {
void mountOne(const std::string& path, bool required) {
  if (PhysFS::mount(path, "data", true)) {
    return;
  }
  const PHYSFS_ErrorCode code = PhysFS::getLastErrorCode();
  if (code == PHYSFS_ERR_NOT_FOUND && !required) {
    return;
  }
  DebugPrinter() << "FILEIO: cannot mount " << printable(path) << ": " << PhysFS::errorText(code)
                 << std::endl;
}
} // namespace

void mountGameData(const std::string& base) {
  mountOne(base + "data", true);
  mountOne(base + "data.pkg", false);
  mountOne(base + "game.dat", false);
}

} // namespace KIVO
