#pragma once
#include <physfs.h>

#include <string>
#include <vector>

// A thin C++ layer over the PhysFS C functions: strings instead of char
// pointers, bools instead of status ints where the engine only asks yes/no.
namespace PhysFS {

enum IOMode : int { READ = 0, APPEND = 1, WRITE = 2 };

bool init(const char* argv0);
bool deinit();
bool isInititalised();
int setSaneConfig(const std::string& org_name, const std::string& game_name,
                  const std::string& archive_ext, bool include_cdroms, bool archives_first);
// The program's folder, ending in the platform's folder separator.
std::string getBaseDir();
// The per-user folder of the application, created when missing; empty on
// failure. Ends in the platform's folder separator.
std::string getPrefDir(const std::string& org_name, const std::string& app_name);
// The mounted folder or archive that holds the virtual file; empty when none does.
std::string getRealDir(const std::string& filename);
std::string getDirSeparator();
// Empty when no write directory is set.
std::string getWriteDir();
bool setWriteDir(const std::string& new_dir);
bool mount(const std::string& dir, const std::string& mount_point, bool append_to_path);
int unmount(const std::string& old_dir);
int mkdir(const std::string& dir_name);
int deleteFile(const std::string& filename);
// In PhysFS's order; empty when PhysFS returns no list.
std::vector<std::string> enumerateFiles(const std::string& directory);
// Null on failure.
PHYSFS_File* open(const std::string& file_name, IOMode mode);
// True for a null file.
bool close(PHYSFS_File* file);
PHYSFS_sint64 readBytes(PHYSFS_File* handle, void* buffer, PHYSFS_uint64 length);
// 0 for a null handle.
PHYSFS_sint64 writeBytes(PHYSFS_File* handle, const void* buffer, PHYSFS_uint64 length);
// -1 when the length cannot be determined.
PHYSFS_sint64 length(PHYSFS_File* handle);
int seek(PHYSFS_File* handle, PHYSFS_uint64 pos);
// The text of the last error PhysFS reported on this thread.
std::string getLastError();
// The last error code PhysFS reported on this thread (clears it).
PHYSFS_ErrorCode getLastErrorCode();
std::string errorText(PHYSFS_ErrorCode code);

} // namespace PhysFS
