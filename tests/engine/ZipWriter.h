/*
 * Collects named byte strings and lays them out as a zip archive in memory. One pass over the
 * entries writes each local header with its data, while building the matching central directory in
 * a second string. The directory and the end record then follow the data, since both hold offsets
 * or sizes known only by that point.
 */
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kivo_test {

// Builds a zip archive with stored (uncompressed) entries, enough for the
// file system to mount it.
class ZipWriter {
public:
  void add(const std::string& name, const std::string& bytes) { entries.emplace_back(name, bytes); }

  std::string bytes() const {
    std::string out;
    std::string central;
    for (const auto& [name, data] : entries) {
      // Taken before the header is appended, because the directory must point at the header's
      // start. A first entry named "a" with 3 bytes takes 30 + 1 + 3, so the second starts at 34.
      const uint32_t offset = static_cast<uint32_t>(out.size());
      const uint32_t crc = crc32(data);
      const uint32_t size = static_cast<uint32_t>(data.size());
      put32(out, 0x04034b50);
      put16(out, 20);   // version needed
      put16(out, 0);    // flags
      put16(out, 0);    // stored
      put16(out, 0);    // time
      put16(out, 0x21); // date: 1980-01-01
      put32(out, crc);
      // Compressed and uncompressed sizes are equal for stored data.
      put32(out, size);
      put32(out, size);
      put16(out, static_cast<uint16_t>(name.size()));
      put16(out, 0);
      out += name;
      out += data;

      put32(central, 0x02014b50);
      put16(central, 20);
      put16(central, 20);
      put16(central, 0);
      put16(central, 0);
      put16(central, 0);
      put16(central, 0x21);
      put32(central, crc);
      put32(central, size);
      put32(central, size);
      put16(central, static_cast<uint16_t>(name.size()));
      put16(central, 0); // extra
      put16(central, 0); // comment
      put16(central, 0); // disk
      put16(central, 0); // internal attributes
      put32(central, 0); // external attributes
      put32(central, offset);
      central += name;
    }
    // Must be read before the directory is appended.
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
  // Low byte first on any host, so 20 becomes 14 00 in hex.
  static void put16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8);
  }
  static void put32(std::string& out, uint32_t value) {
    put16(out, static_cast<uint16_t>(value & 0xffff));
    put16(out, static_cast<uint16_t>(value >> 16));
  }
  static uint32_t crc32(const std::string& data) {
    uint32_t crc = 0xffffffffu;
    // Unsigned bytes keep values above 127 from sign-extending into the upper bits of the
    // checksum.
    for (unsigned char byte : data) {
      crc ^= byte;
      for (int bit = 0; bit < 8; ++bit) {
        // The subtraction gives an all-ones mask when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
      }
    }
    return ~crc;
  }

  std::vector<std::pair<std::string, std::string>> entries;
};

} // namespace kivo_test
