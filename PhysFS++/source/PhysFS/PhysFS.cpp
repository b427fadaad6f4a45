#include "PhysFS/PhysFS.h"

namespace PhysFS {

namespace {
std::string toString(const char* text) {
  return text ? std::string(text) : std::string();
}
} // namespace

bool init(const char* argv0) {
#ifdef __EMSCRIPTEN__
  // The browser has no program file to find the base folder by: the page's
  // data is preloaded below the root, so the program counts as lying there.
  if (argv0 == nullptr) {
    argv0 = "/program";
  }
#endif
  return PHYSFS_init(argv0) != 0;
}

bool deinit() {
  return PHYSFS_deinit() != 0;
}

bool isInititalised() {
  return PHYSFS_isInit() != 0;
}

int setSaneConfig(const std::string& org_name, const std::string& game_name,
                  const std::string& archive_ext, bool include_cdroms, bool archives_first) {
  return PHYSFS_setSaneConfig(org_name.c_str(), game_name.c_str(), archive_ext.c_str(),
                              include_cdroms ? 1 : 0, archives_first ? 1 : 0);
}

std::string getBaseDir() {
  return toString(PHYSFS_getBaseDir());
}

std::string getPrefDir(const std::string& org_name, const std::string& app_name) {
  return toString(PHYSFS_getPrefDir(org_name.c_str(), app_name.c_str()));
}

std::string getRealDir(const std::string& filename) {
  return toString(PHYSFS_getRealDir(filename.c_str()));
}

std::string getDirSeparator() {
  return toString(PHYSFS_getDirSeparator());
}

std::string getWriteDir() {
  return toString(PHYSFS_getWriteDir());
}

bool setWriteDir(const std::string& new_dir) {
  return PHYSFS_setWriteDir(new_dir.c_str()) != 0;
}

bool mount(const std::string& dir, const std::string& mount_point, bool append_to_path) {
  return PHYSFS_mount(dir.c_str(), mount_point.c_str(), append_to_path ? 1 : 0) != 0;
}

int unmount(const std::string& old_dir) {
  return PHYSFS_unmount(old_dir.c_str());
}

int mkdir(const std::string& dir_name) {
  return PHYSFS_mkdir(dir_name.c_str());
}

int deleteFile(const std::string& filename) {
  return PHYSFS_delete(filename.c_str());
}

std::vector<std::string> enumerateFiles(const std::string& directory) {
  std::vector<std::string> names;
  char** list = PHYSFS_enumerateFiles(directory.c_str());
  if (list == nullptr) {
    return names;
  }
  for (char** name = list; *name != nullptr; ++name) {
    names.emplace_back(*name);
  }
  PHYSFS_freeList(list);
  return names;
}

PHYSFS_File* open(const std::string& file_name, IOMode mode) {
  switch (mode) {
  case READ:
    return PHYSFS_openRead(file_name.c_str());
  case APPEND:
    return PHYSFS_openAppend(file_name.c_str());
  case WRITE:
    return PHYSFS_openWrite(file_name.c_str());
  }
  return nullptr;
}

bool close(PHYSFS_File* file) {
  return file == nullptr || PHYSFS_close(file) == 1;
}

PHYSFS_sint64 readBytes(PHYSFS_File* handle, void* buffer, PHYSFS_uint64 length) {
  return PHYSFS_readBytes(handle, buffer, length);
}

PHYSFS_sint64 writeBytes(PHYSFS_File* handle, const void* buffer, PHYSFS_uint64 length) {
  if (handle == nullptr) {
    return 0;
  }
  return PHYSFS_writeBytes(handle, buffer, length);
}

PHYSFS_sint64 length(PHYSFS_File* handle) {
  return PHYSFS_fileLength(handle);
}

int seek(PHYSFS_File* handle, PHYSFS_uint64 pos) {
  return PHYSFS_seek(handle, pos);
}

PHYSFS_ErrorCode getLastErrorCode() {
  return PHYSFS_getLastErrorCode();
}

std::string errorText(PHYSFS_ErrorCode code) {
  return toString(PHYSFS_getErrorByCode(code));
}

std::string getLastError() {
  return errorText(getLastErrorCode());
}

} // namespace PhysFS
