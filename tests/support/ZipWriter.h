#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace kivotest {

// Builds a zip archive with stored (uncompressed) entries, enough for the
// file system to mount it, or with entries deflated beforehand.
class ZipWriter {
public:
  void add(const std::string& name, const std::string& bytes) {
    entries.push_back({name, STORED, bytes, crc32(bytes), static_cast<uint32_t>(bytes.size())});
  }

  // An entry whose raw deflate stream `deflated` decodes to `size` bytes
  // with checksum `crc`: how an archive can claim far more than it holds.
  void addDeflated(const std::string& name, const std::string& deflated, uint32_t crc,
                   uint32_t size) {
    entries.push_back({name, DEFLATED, deflated, crc, size});
  }

  std::string bytes() const {
    std::string out;
    std::string central;
    for (const Entry& entry : entries) {
      const uint32_t offset = static_cast<uint32_t>(out.size());
      const uint32_t packed = static_cast<uint32_t>(entry.data.size());
      put32(out, 0x04034b50);
      put16(out, 20); // version needed
      put16(out, 0);  // flags
      put16(out, entry.method);
      put16(out, 0);    // time
      put16(out, 0x21); // date: 1980-01-01
      put32(out, entry.crc);
      put32(out, packed);
      put32(out, entry.size);
      put16(out, static_cast<uint16_t>(entry.name.size()));
      put16(out, 0);
      out += entry.name;
      out += entry.data;

      put32(central, 0x02014b50);
      put16(central, 20); // made by
      put16(central, 20); // version needed
      put16(central, 0);  // flags
      put16(central, entry.method);
      put16(central, 0);    // time
      put16(central, 0x21); // date
      put32(central, entry.crc);
      put32(central, packed);
      put32(central, entry.size);
      put16(central, static_cast<uint16_t>(entry.name.size()));
      put16(central, 0); // extra
      put16(central, 0); // comment
      put16(central, 0); // disk
      put16(central, 0); // internal attributes
      put32(central, 0); // external attributes
      put32(central, offset);
      central += entry.name;
    }
    const uint32_t central_offset = static_cast<uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint16_t>(entries.size()));
    put16(out, static_cast<uint16_t>(entries.size()));
    put32(out, static_cast<uint32_t>(central.size()));
    put32(out, central_offset);
    put16(out, 0);
    return out;
  }

private:
  static constexpr uint16_t STORED = 0;
  static constexpr uint16_t DEFLATED = 8;

  struct Entry {
    std::string name;
    uint16_t method;
    std::string data;
    uint32_t crc;
    uint32_t size;
  };

  static void put16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8);
  }
  static void put32(std::string& out, uint32_t value) {
    put16(out, static_cast<uint16_t>(value & 0xffff));
    put16(out, static_cast<uint16_t>(value >> 16));
  }
  static uint32_t crc32(const std::string& data) {
    return static_cast<uint32_t>(::crc32(::crc32(0L, Z_NULL, 0),
                                         reinterpret_cast<const Bytef*>(data.data()),
                                         static_cast<uInt>(data.size())));
  }

  std::vector<Entry> entries;
};

} // namespace kivotest
