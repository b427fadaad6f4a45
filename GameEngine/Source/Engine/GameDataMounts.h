#pragma once
#include <string>

namespace KIVO {

// Mounts the asset folder "data" and the archives "data.pkg" and "game.dat"
// found in base (a folder path ending in a separator) at the virtual folder
// "data", in that order at the end of the search path. A missing data folder
// and an archive that exists but cannot be read are logged with their path;
// a missing archive is simply skipped.
void mountGameData(const std::string& base);

// Mounts every archive with the extension "dat" (any case) lying in a folder
// at the root of the search path, at the root and ahead of everything else.
// Ones already mounted stay where they are; ones that cannot be read are
// skipped.
void mountRootArchives();

// The write directory is the game's own per-user folder, named after it. A
// game names itself in its constructor or its init, after the engine base
// has started the file system, so the folder is chosen from *game_name (the
// game's field, read at that moment) on the first file call that could look
// into it, or when the loop starts, whichever comes first. It is then
// created, made the write directory and put first on the search path.
void chooseWriteDirByName(const std::string* game_name);
// The game that registered game_name is going away.
void forgetGameName(const std::string* game_name);
// Chooses the write directory now if it is still to be chosen.
void chooseWriteDir();
// The same, when the loop starts; says so (once) when the game was renamed
// after its directory was chosen.
void settleWriteDir();
// A write directory was set explicitly: the game's name chooses none.
void keepWriteDir();
// Whether `name` can be a folder's name on its own: not empty, "." or "..",
// and without slashes, backslashes or control characters.
bool usableFolderName(const std::string& name);

} // namespace KIVO
