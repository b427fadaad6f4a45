#pragma once
// Mounts bytes held in memory as an archive. PhysFS's own memory mount
// leaks its stream on unmount (3.0.2), which would drown the leak checker in
// one report per input; this stream is the harnesses' own, freed on every
// path, and reads the caller's bytes in place.
#include <physfs.h>

#include <algorithm>
#include <cstring>

namespace kivotest {

struct MemoryStream {
  const unsigned char* bytes;
  PHYSFS_uint64 length;
  PHYSFS_uint64 position;
};

inline MemoryStream& streamOf(PHYSFS_Io* io) {
  return *static_cast<MemoryStream*>(io->opaque);
}

PHYSFS_Io* newMemoryIo(const unsigned char* bytes, PHYSFS_uint64 length);

inline PHYSFS_sint64 memoryRead(PHYSFS_Io* io, void* buffer, PHYSFS_uint64 len) {
  MemoryStream& s = streamOf(io);
  const PHYSFS_uint64 count = std::min(len, s.length - s.position);
  std::memcpy(buffer, s.bytes + s.position, count);
  s.position += count;
  return static_cast<PHYSFS_sint64>(count);
}

inline PHYSFS_sint64 memoryWrite(PHYSFS_Io*, const void*, PHYSFS_uint64) {
  PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
  return -1;
}

inline int memorySeek(PHYSFS_Io* io, PHYSFS_uint64 offset) {
  MemoryStream& s = streamOf(io);
  if (offset > s.length) {
    PHYSFS_setErrorCode(PHYSFS_ERR_PAST_EOF);
    return 0;
  }
  s.position = offset;
  return 1;
}

inline PHYSFS_sint64 memoryTell(PHYSFS_Io* io) {
  return static_cast<PHYSFS_sint64>(streamOf(io).position);
}

inline PHYSFS_sint64 memoryLength(PHYSFS_Io* io) {
  return static_cast<PHYSFS_sint64>(streamOf(io).length);
}

inline PHYSFS_Io* memoryDuplicate(PHYSFS_Io* io) {
  return newMemoryIo(streamOf(io).bytes, streamOf(io).length);
}

inline int memoryFlush(PHYSFS_Io*) {
  return 1;
}

inline void memoryDestroy(PHYSFS_Io* io) {
  delete static_cast<MemoryStream*>(io->opaque);
  delete io;
}

inline PHYSFS_Io* newMemoryIo(const unsigned char* bytes, PHYSFS_uint64 length) {
  auto* io = new PHYSFS_Io{0,
                           new MemoryStream{bytes, length, 0},
                           memoryRead,
                           memoryWrite,
                           memorySeek,
                           memoryTell,
                           memoryLength,
                           memoryDuplicate,
                           memoryFlush,
                           memoryDestroy};
  return io;
}

// Mounts the bytes (which must outlive the mount) under `name`; false when
// no archiver takes them. The stream is freed either way.
inline bool mountMemory(const void* bytes, size_t length, const char* name,
                        const char* mount_point) {
  PHYSFS_Io* io = newMemoryIo(static_cast<const unsigned char*>(bytes), length);
  if (PHYSFS_mountIo(io, name, mount_point, 1) == 0) {
    io->destroy(io);
    return false;
  }
  return true;
}

} // namespace kivotest
