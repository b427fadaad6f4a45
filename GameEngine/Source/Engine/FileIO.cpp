#include "Engine/FileIO.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <utility>

#include "Engine/DebugPrinter.h"
#include "GameDataMounts.h"
#include "PhysFS/PhysFS.h"

namespace KIVO::FILEIO {

namespace {
// False, with the line, when the file system is not running.
bool started(const char* call, const std::string& what) {
  if (PhysFS::isInititalised()) {
    return true;
  }
  DebugPrinter() << "KIVO FILEIO error: " << call << (what.empty() ? "" : ": ") << printable(what)
                 << ": the file system is not started" << std::endl;
  return false;
}

// PhysFS's last error for a log line, left set: the caller may name it in a
// line of its own (the screenshot writer does).
std::string lastError() {
  const PHYSFS_ErrorCode code = PhysFS::getLastErrorCode();
  PHYSFS_setErrorCode(code);
  return code == PHYSFS_ERR_OK ? std::string("unknown error") : PhysFS::errorText(code);
}

// False, with the line, when `file` holds no open file.
bool isOpen(const File& file, const char* call) {
  if (file.handle != nullptr) {
    return true;
  }
  DebugPrinter() << "KIVO FILEIO error: " << call << ": no file is open" << std::endl;
  return false;
}

// A write-directory call that failed. Having no write directory at all was
// said once, when it was lost or refused; saying it at every call would
// bury that line.
void writeDirCallFailed(const char* call, const char* verb, const std::string& path) {
  const PHYSFS_ErrorCode code = PhysFS::getLastErrorCode();
  PHYSFS_setErrorCode(code);
  if (code == PHYSFS_ERR_NO_WRITE_DIR) {
    return;
  }
  DebugPrinter() << "KIVO FILEIO error: " << call << ": cannot " << verb << " " << printable(path)
                 << ": " << (code == PHYSFS_ERR_OK ? "unknown error" : PhysFS::errorText(code))
                 << std::endl;
}

// The same for a file: PhysFS frees every handle when it stops, so one kept
// past that is forgotten, never used.
bool started(File& file, const char* call, const std::string& what) {
  if (started(call, what)) {
    return true;
  }
  file.handle = nullptr;
  return false;
}
} // namespace

IOBuffer::IOBuffer(const IOBuffer& rhs) : length(rhs.length) {
  if (rhs.data && rhs.length > 0) {
    data = std::make_unique<char[]>(rhs.length);
    std::memcpy(data.get(), rhs.data.get(), rhs.length);
  } else {
    length = 0;
  }
}

IOBuffer& IOBuffer::operator=(const IOBuffer& rhs) {
  if (this != &rhs) {
    IOBuffer copy(rhs);
    *this = std::move(copy);
  }
  return *this;
}

IOBuffer::IOBuffer(IOBuffer&& rhs) noexcept
    : data(std::move(rhs.data)), length(std::exchange(rhs.length, 0)) {}

IOBuffer& IOBuffer::operator=(IOBuffer&& rhs) noexcept {
  if (this != &rhs) {
    data = std::move(rhs.data);
    length = std::exchange(rhs.length, 0);
  }
  return *this;
}

char* IOBuffer::as_char() {
  return data.get();
}

unsigned char* IOBuffer::as_unsigned_char() {
  return reinterpret_cast<unsigned char*>(data.get());
}

void* IOBuffer::as_void() {
  return data.get();
}

void IOBuffer::append(const char* additional_data, size_t bytes) {
  if (bytes == 0) {
    return;
  }
  if (additional_data == nullptr) {
    DebugPrinter() << "KIVO FILEIO error: IOBuffer::append: " << bytes
                   << " bytes asked from a null pointer; the buffer stays as it was" << std::endl;
    return;
  }
  if (bytes > SIZE_MAX - length) {
    DebugPrinter() << "KIVO FILEIO error: IOBuffer::append: " << bytes << " bytes more than the "
                   << length << " held exceed any size; the buffer stays as it was" << std::endl;
    return;
  }
  std::unique_ptr<char[]> grown(new (std::nothrow) char[length + bytes]);
  if (!grown) {
    DebugPrinter() << "KIVO FILEIO error: IOBuffer::append: no memory for " << length + bytes
                   << " bytes; the buffer stays as it was" << std::endl;
    return;
  }
  if (length > 0) {
    std::memcpy(grown.get(), data.get(), length);
  }
  std::memcpy(grown.get() + length, additional_data, bytes);
  data = std::move(grown);
  length += bytes;
}

void IOBuffer::append(std::string str) {
  append(str.data(), str.size());
}

void IOBuffer::clear() {
  data.reset();
  length = 0;
}

File::~File() {
  close();
}

bool File::open(const std::string& filename, IOMode mode) {
  if (!started(*this, "File::open", filename)) {
    return false;
  }
  if (!close()) {
    return false;
  }
  PhysFS::IOMode physfs_mode = PhysFS::READ;
  switch (mode) {
  case READ:
    physfs_mode = PhysFS::READ;
    break;
  case APPEND:
    physfs_mode = PhysFS::APPEND;
    break;
  case WRITE:
    physfs_mode = PhysFS::WRITE;
    break;
  default:
    DebugPrinter() << "KIVO FILEIO error: File::open: " << printable(filename) << ": unknown mode "
                   << static_cast<int>(mode) << std::endl;
    return false;
  }
  chooseWriteDir();
  handle = PhysFS::open(filename, physfs_mode);
  path = handle != nullptr ? filename : std::string();
  return handle != nullptr;
}

IOBuffer File::read(size_t limit) {
  IOBuffer buffer;
  if (!started(*this, "File::read", path) || !isOpen(*this, "File::read")) {
    return buffer;
  }
  const PHYSFS_sint64 size = PhysFS::length(handle);
  if (size < 0) {
    DebugPrinter() << "KIVO FILEIO error: File::read: cannot tell the length of " << printable(path)
                   << ": " << lastError() << std::endl;
    return buffer;
  }
  if (size == 0) {
    return buffer;
  }
  if (static_cast<PHYSFS_uint64>(size) > limit) {
    DebugPrinter() << "KIVO FILEIO error: File::read: refusing " << printable(path) << ": " << size
                   << " bytes, more than the " << limit << " allowed" << std::endl;
    return buffer;
  }
  // The size is the file's word, up to the limit: memory may run out first.
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<size_t>(size)]);
  if (!bytes) {
    DebugPrinter() << "KIVO FILEIO error: File::read: cannot read " << printable(path)
                   << ": no memory for " << size << " bytes" << std::endl;
    return buffer;
  }
  const PHYSFS_sint64 count =
      PhysFS::readBytes(handle, bytes.get(), static_cast<PHYSFS_uint64>(size));
  if (count < 0) {
    DebugPrinter() << "KIVO FILEIO error: File::read: cannot read " << printable(path) << ": "
                   << lastError() << std::endl;
    return buffer;
  }
  if (count == 0) {
    return buffer; // at the end already: the rest is empty
  }
  buffer.data = std::move(bytes);
  buffer.length = static_cast<size_t>(count);
  return buffer;
}

size_t File::write(IOBuffer& buffer) {
  if (!started(*this, "File::write", path) || !isOpen(*this, "File::write") || buffer.length == 0) {
    return 0;
  }
  if (!buffer.data) {
    DebugPrinter() << "KIVO FILEIO error: File::write: cannot write " << printable(path)
                   << ": the buffer claims " << buffer.length << " bytes and holds none"
                   << std::endl;
    return 0;
  }
  const PHYSFS_sint64 count = PhysFS::writeBytes(handle, buffer.as_void(), buffer.length);
  // An outright failure (-1) wrote nothing.
  const size_t written = count > 0 ? static_cast<size_t>(count) : 0;
  if (written < buffer.length) {
    DebugPrinter() << "KIVO FILEIO error: File::write: cannot write " << printable(path)
                   << ": wrote " << written << " of " << buffer.length << " bytes: " << lastError()
                   << std::endl;
  }
  return written;
}

bool File::seek(size_t bytes) {
  if (!started(*this, "File::seek", path) || !isOpen(*this, "File::seek")) {
    return false;
  }
  if (PhysFS::seek(handle, bytes) == 0) {
    DebugPrinter() << "KIVO FILEIO error: File::seek: cannot move to byte " << bytes << " of "
                   << printable(path) << ": " << lastError() << std::endl;
    return false;
  }
  return true;
}

bool File::close() {
  if (handle == nullptr) {
    return true;
  }
  // The file system closed it when it stopped; whether its last bytes reached
  // the disk is not known.
  if (!started(*this, "File::close", path)) {
    return false;
  }
  if (!PhysFS::close(handle)) {
    DebugPrinter() << "KIVO FILEIO error: File::close: cannot close " << printable(path) << ": "
                   << lastError() << std::endl;
    return false;
  }
  handle = nullptr;
  return true;
}

bool setWriteDir(std::string dir) {
  if (!started("setWriteDir", dir)) {
    return false;
  }
  const std::string current = PhysFS::getWriteDir();
  if (!PhysFS::setWriteDir(dir)) {
    const std::string reason = PhysFS::getLastError();
    // PhysFS lets go of the old directory before it tries the new one.
    const bool lost =
        !current.empty() && PhysFS::getWriteDir().empty() && !PhysFS::setWriteDir(current);
    DebugPrinter() << "KIVO FILEIO error: setWriteDir: cannot use " << printable(dir)
                   << " as write directory: " << reason
                   << (lost ? "; and " + printable(current) + " cannot be used again" : "")
                   << std::endl;
    return false;
  }
  if (!current.empty()) {
    PhysFS::unmount(current);
  }
  keepWriteDir();
  return true;
}

std::string writeDir() {
  if (!PhysFS::isInititalised()) {
    return {};
  }
  chooseWriteDir();
  return PhysFS::getWriteDir();
}

bool createDir(const std::string& dir) {
  if (!started("createDir", dir)) {
    return false;
  }
  chooseWriteDir();
  if (PhysFS::mkdir(dir) == 0) {
    writeDirCallFailed("createDir", "create", dir);
    return false;
  }
  return true;
}

namespace {
struct FileListing {
  int printed = 0;
  bool stopped = false;   // the entry limit was reached
  bool depth_cut = false; // some folder lay deeper than the depth limit
};

void printBelow(const std::string& dir, int depth, FileListing& listing) {
  for (const std::string& name : enumerateFiles(dir)) {
    if (listing.printed >= PRINT_ENTRY_LIMIT) {
      listing.stopped = true;
      return;
    }
    const std::string path = dir + "/" + name;
    DebugPrinter() << printable(path) << std::endl;
    ++listing.printed;
    if (depth + 1 >= PRINT_DEPTH_LIMIT) {
      // Listing it is the cheap way to learn whether it is a folder.
      listing.depth_cut = listing.depth_cut || !enumerateFiles(path).empty();
      continue;
    }
    printBelow(path, depth + 1, listing);
    if (listing.stopped) {
      return;
    }
  }
}
} // namespace

void printFiles(const std::string& dir) {
  if (!started("printFiles", dir)) {
    return;
  }
  FileListing listing;
  printBelow(dir, 0, listing);
  if (listing.stopped) {
    DebugPrinter() << "KIVO FILEIO warning: printFiles: listing of " << printable(dir)
                   << " stopped after " << PRINT_ENTRY_LIMIT << " entries" << std::endl;
  }
  if (listing.depth_cut) {
    DebugPrinter() << "KIVO FILEIO warning: printFiles: listing of " << printable(dir)
                   << " stopped at folders " << PRINT_DEPTH_LIMIT << " levels deep" << std::endl;
  }
}

std::vector<std::string> enumerateFiles(const std::string& dir) {
  if (!started("enumerateFiles", dir)) {
    return {};
  }
  chooseWriteDir();
  std::vector<std::string> names = PhysFS::enumerateFiles(dir);
  // std::string compares as unsigned bytes, so this is byte-wise order.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

bool mount(const std::string& dir, const std::string& mount_point) {
  if (!started("mount", dir)) {
    return false;
  }
  if (!PhysFS::mount(dir, "/data/" + mount_point, true)) {
    DebugPrinter() << "KIVO FILEIO error: mount: cannot mount " << printable(dir) << ": "
                   << PhysFS::getLastError() << std::endl;
    return false;
  }
  return true;
}

bool deleteFile(const std::string& file) {
  if (!started("deleteFile", file)) {
    return false;
  }
  chooseWriteDir();
  if (PhysFS::deleteFile(file) == 0) {
    writeDirCallFailed("deleteFile", "delete", file);
    return false;
  }
  return true;
}

std::string realPath(const std::string& file) {
  if (!PhysFS::isInititalised() || file.empty()) {
    return {};
  }
  const char* found_in = PHYSFS_getRealDir(file.c_str());
  if (found_in == nullptr) {
    return {};
  }
  std::error_code error;
  // An archive is a file: what it holds has no real path of its own.
  const std::filesystem::path folder(found_in);
  if (!std::filesystem::is_directory(folder, error)) {
    return {};
  }
  // The virtual path below the folder's mount point is the path below the folder.
  const char* mounted_at = PHYSFS_getMountPoint(found_in);
  const size_t start = std::min(file.find_first_not_of('/'), file.size());
  const std::filesystem::path virtual_path =
      std::filesystem::path("/" + file.substr(start)).lexically_normal();
  std::string point_text = std::string("/") + (mounted_at != nullptr ? mounted_at : "");
  while (point_text.size() > 1 && point_text.back() == '/') {
    point_text.pop_back();
  }
  const std::filesystem::path point = std::filesystem::path(point_text).lexically_normal();
  const std::filesystem::path below = virtual_path.lexically_relative(point);
  if (below.empty() || *below.begin() == "..") {
    return {};
  }
  const std::filesystem::path real = (folder / below).lexically_normal();
  if (!std::filesystem::is_regular_file(real, error)) {
    return {};
  }
  return real.string();
}

} // namespace KIVO::FILEIO
