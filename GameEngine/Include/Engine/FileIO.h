#pragma once

/// @file
/// The virtual file system through which every asset is read.

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

struct PHYSFS_File;

namespace KIVO::FILEIO {
/// Owned bytes read from or written to the virtual file system. No
/// terminating zero is kept: always use length.
struct IOBuffer {
  /// An empty buffer.
  IOBuffer() = default;
  /// Frees the bytes.
  ~IOBuffer() = default;
  /// A copy of the bytes.
  IOBuffer(const IOBuffer& rhs);
  /// Replaces the bytes with a copy of rhs's.
  IOBuffer& operator=(const IOBuffer& rhs);
  /// Takes rhs's bytes, leaving it empty.
  IOBuffer(IOBuffer&& rhs) noexcept;
  /// Frees the bytes held and takes rhs's, leaving it empty.
  IOBuffer& operator=(IOBuffer&& rhs) noexcept;

  ///@{
  /// The bytes viewed as each type; null for an empty buffer.
  char* as_char();
  unsigned char* as_unsigned_char();
  void* as_void();
  ///@}

  /// Grows the buffer by bytes copied from additional_data. A null source,
  /// or a size past what memory holds, leaves the buffer as it was (logged).
  void append(const char* additional_data, size_t bytes);
  /// Appends the string's characters without a terminator.
  void append(std::string str);
  /// Appends the value's own bytes as they lie in memory.
  template <typename T>
  std::enable_if_t<std::is_same_v<T, bool> || std::is_same_v<T, char> ||
                   std::is_same_v<T, double> || std::is_same_v<T, float> ||
                   std::is_same_v<T, int> || std::is_same_v<T, long> ||
                   std::is_same_v<T, long long>>
  append(T value) {
    append(reinterpret_cast<const char*>(&value), sizeof(T));
  }

  /// Frees the bytes: the buffer is empty again.
  void clear();

  std::unique_ptr<char[]> data; ///< the bytes; null when empty
  size_t length = 0;            ///< bytes in data
};

/// A file of the virtual file system. Owns its handle and closes it.
struct File {
  /// How open() opens a file.
  enum IOMode : int {
    READ = 0,   ///< first match along the search path
    APPEND = 1, ///< write directory, at the end, created if needed
    WRITE = 2   ///< write directory, created or truncated
  };

  /// Largest file read() accepts unless told otherwise, in bytes. Files come
  /// from players' folders and archives, whose declared sizes may be anything.
  static constexpr size_t READ_LIMIT = size_t{256} << 20;

  /// A handle with no file open.
  File() = default;
  /// Closes the file if one is open.
  virtual ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  /// Closes any open file first; true when a file is now open. A file that
  /// cannot be opened is not logged here: the caller knows what it was for
  /// and says so (a missing optional file is no fault at all).
  bool open(const std::string& filename, IOMode mode);
  /// The bytes from the current position to the end; empty, logged, on
  /// failure (no file open, a read error, no memory for it). A file longer
  /// than `limit` bytes is refused (logged with its name) before any memory
  /// is taken or any byte read. An empty file, or a read at its end, is
  /// empty without a line.
  IOBuffer read(size_t limit = READ_LIMIT);
  /// Writes the buffer at the current position; the number of bytes written,
  /// fewer than the buffer holds (logged) on failure.
  size_t write(IOBuffer& buffer);
  /// Moves to the absolute offset bytes; false, logged, on failure.
  bool seek(size_t bytes);
  /// True on success and when no file was open; false, logged, when the file
  /// cannot be closed (its last bytes may not have reached the disk).
  bool close();

  PHYSFS_File* handle = nullptr; ///< the open file; null when none
  std::string path;              ///< as given to open, for log lines
};

/// @namespace KIVO::FILEIO
/// The virtual file system. Before the game object starts it, and after it
/// stops, every call here and in File fails (false, an empty buffer or list,
/// 0) with a log line naming the call; writeDir only answers empty, and
/// closing a File that holds nothing does nothing.

/// Makes the real folder dir the write directory. On failure the one in use
/// stays, on the search path as it was.
bool setWriteDir(std::string dir);
/// The real folder writes go to; empty when there is none or the file system
/// is not started (a question, never logged). A game's own folder is chosen
/// from its name on the first call that could look into it: this one, File::open,
/// createDir, deleteFile, enumerateFiles, printFiles, or at the latest run().
std::string writeDir();
/// Creates a folder (and its parents) in the write directory; false, logged,
/// on failure. Having no write directory was logged when it was lost or
/// refused, so createDir and deleteFile do not repeat it.
bool createDir(const std::string& dir);
///@{
/// Logs every path below dir, depth first, one per line. Data folders and
/// archives come from players, so the walk stops at PRINT_DEPTH_LIMIT levels
/// below dir and after PRINT_ENTRY_LIMIT lines, with a line saying so.
constexpr int PRINT_DEPTH_LIMIT = 16;
constexpr int PRINT_ENTRY_LIMIT = 1000;
///@}
/// Logs the tree below dir within the limits above.
void printFiles(const std::string& dir);
/// Entry names of a virtual folder over all mounts, each once, byte-wise sorted.
std::vector<std::string> enumerateFiles(const std::string& dir);
/// Appends a real folder or archive to the search path at "/data/" + mount_point.
bool mount(const std::string& dir, const std::string& mount_point);
/// The real file a virtual path is read from, when it lies in a mounted
/// folder; empty when it lies in an archive, is not found, or the file
/// system is not started (a question, never logged).
std::string realPath(const std::string& file);
/// Removes a file or empty folder of the write directory; false, logged, on
/// failure (a missing file too).
bool deleteFile(const std::string& file);
} // namespace KIVO::FILEIO
