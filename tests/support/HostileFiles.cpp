/*
 * Builds PNG and zip files in memory whose declared contents can be far larger than their bytes.
 * The large ones compress one row or one 1 MiB chunk of zeros, repeat that compressed block, and
 * close the stream with FINAL_BLOCK. Checksums of the repeated data are combined from the checksum
 * of a single block, so the full contents never exist in memory. Failures in compression or in zip
 * limits are thrown as runtime_error.
 */
#include "support/HostileFiles.h"

#include <sys/resource.h>
#include <zlib.h>

#include <stdexcept>
#include <vector>

#include "support/ZipWriter.h"

namespace kivotest {

namespace {
void put32be(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += static_cast<char>((value >> shift) & 0xff);
  }
}

// Raw deflate of `block`, ending in a full flush so that the output can be
// repeated back to back: each copy decodes to `block` again.
std::string flushedBlock(const std::string& block, int window_bits) {
  // Callers pass -15: the minus sign asks zlib for raw deflate without header or checksum, which
  // they add themselves or leave to the zip entry.
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, window_bits, 9, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // The spare 64 bytes leave room for the flush marker, so one deflate call can take the whole
  // block.
  std::string out(deflateBound(&stream, block.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
  stream.avail_in = static_cast<uInt>(block.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  // A full flush ends on a byte boundary and forgets earlier data, so no copy refers back to the
  // one before. The stream is left unfinished, hence the separate FINAL_BLOCK.
  deflate(&stream, Z_FULL_FLUSH);
  out.resize(out.size() - stream.avail_out);
  deflateEnd(&stream);
  return out;
}

// The empty final block that ends a raw deflate stream.
const std::string FINAL_BLOCK("\x03\x00", 2);

// The length counts the body alone, while the CRC covers type and body: an empty IEND has length 0
// but a CRC over four bytes. The type must have at least four characters.
void pngChunk(std::string& out, const char* type, const std::string& body) {
  put32be(out, static_cast<uint32_t>(body.size()));
  std::string typed = std::string(type, 4) + body;
  out += typed;
  put32be(out, static_cast<uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}
} // namespace

std::string blackPng(uint32_t width, uint32_t height) {
  const std::string row(width + 1, '\0'); // filter byte, then the pixels
  const std::string block = flushedBlock(row, -15);
  std::string stream("\x78\xda", 2); // zlib header: deflate, 32 KiB window
  // The last 6 bytes are the 2 of FINAL_BLOCK and the 4 of the Adler checksum.
  stream.reserve(2 + block.size() * height + 6);
  uLong adler = adler32(0, nullptr, 0);
  const uLong row_adler = adler32(adler, reinterpret_cast<const Bytef*>(row.data()), row.size());
  for (uint32_t y = 0; y < height; ++y) {
    stream += block;
    // Extends the checksum by one row without reading the row again; the length must include the
    // filter byte.
    adler = adler32_combine(adler, row_adler, static_cast<z_off_t>(row.size()));
  }
  stream += FINAL_BLOCK;
  put32be(stream, static_cast<uint32_t>(adler));

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  put32be(header, width);
  put32be(header, height);
  header += std::string("\x08\x00\x00\x00\x00", 5); // 8-bit grey, deflate, no interlace
  pngChunk(png, "IHDR", header);
  pngChunk(png, "IDAT", stream);
  pngChunk(png, "IEND", "");
  return png;
}

std::string zerosZip(const std::string& name, uint64_t bytes) {
  constexpr uint64_t MIB = 1 << 20;
  const std::string chunk(MIB, '\0');
  const std::string block = flushedBlock(chunk, -15);
  const uLong chunk_crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size());
  std::string data;
  uLong crc = crc32(0, nullptr, 0);
  // Whole chunks only: 3 MiB gives three blocks. The declared size matches the data only for a
  // multiple of 1 MiB; zero bytes gives just the final block.
  for (uint64_t done = 0; done < bytes; done += MIB) {
    data += block;
    crc = crc32_combine(crc, chunk_crc, static_cast<z_off_t>(MIB));
  }
  data += FINAL_BLOCK;
  // Both sizes must fit the 32-bit fields of a plain zip: 4095 MiB passes, 4096 MiB throws.
  if (bytes > 0xfffffffeULL || data.size() > 0xfffffffeULL) {
    throw std::runtime_error("zip64 is not written here");
  }

  kivotest::ZipWriter zip;
  zip.addDeflated(name, data, static_cast<uint32_t>(crc), static_cast<uint32_t>(bytes));
  return zip.bytes();
}

std::string nestedZip(const std::string& top, int depth) {
  std::string path = top;
  for (int level = 0; level < depth; ++level) {
    path += "/d";
  }
  path += "/end.txt";
  // A zip entry stores its name length in 16 bits. With a one-letter top the path takes 9 + 2 *
  // depth bytes, so depth 32763 is the deepest that fits.
  if (path.size() > 0xffff) {
    throw std::runtime_error("path too long for a zip entry");
  }
  kivotest::ZipWriter zip;
  zip.add(path, "");
  return zip.bytes();
}

uint64_t peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024; // reported in KiB
}

} // namespace kivotest
