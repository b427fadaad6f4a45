/*
 * Turns a layer's text into a known number of 32-bit cells, either straight from comma-separated
 * digits or from base64 through bytes that may still be compressed. On the base64 path the text
 * becomes packed bytes, a decompressor fills a buffer sized from the cell count, and the bytes are
 * then joined four at a time into cells. The caller's count, not a size read from the data, fixes
 * how large the output may be. Each step reports failure by returning false with a sentence in
 * `why`, which its caller passes up unchanged.
 */
#include "Engine/TileMap/TileData.h"

#include <cctype>
#include <new>

#include <zlib.h>
#include <zstd.h>

#include "Engine/DebugPrinter.h"

namespace KIVO::TILEMAP {

namespace {

constexpr std::size_t CELL_BYTES = 4;

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

// Gathers 6 bits per character in `group` and writes three bytes for every four characters.
// Padding may be left out altogether, but no data character may follow it. On failure `bytes`
// keeps what was decoded so far.
bool unbase64(const std::string& text, std::vector<unsigned char>& bytes, std::string& why) {
  bytes.clear();
  bytes.reserve(text.size() / 4 * 3 + 3);
  unsigned int group = 0;
  int held = 0;
  std::size_t padding = 0;
  for (char c : text) {
    if (isSpace(c)) {
      continue;
    }
    if (c == '=') {
      ++padding;
      continue;
    }
    const int value = base64Value(c);
    if (value < 0 || padding > 0) {
      why = "the base64 data holds a character that is not base64";
      return false;
    }
    group = (group << 6) | static_cast<unsigned int>(value);
    if (++held == 4) {
      bytes.push_back(static_cast<unsigned char>(group >> 16));
      bytes.push_back(static_cast<unsigned char>(group >> 8));
      bytes.push_back(static_cast<unsigned char>(group));
      group = 0;
      held = 0;
    }
  }
  // One leftover character carries 6 bits, too few for a byte. Where padding is present, leftover
  // characters and `=` must total four: `TQ==` passes (2 + 2), `TQ=` does not (2 + 1).
  if (held == 1 || padding > 2 || (padding > 0 && held + padding != 4)) {
    why = "the base64 data is cut short";
    return false;
  }
  // Two characters give 12 bits, one byte and 4 spare bits; three give 18, two bytes and 2 spare.
  // In `TQ==`, T is 19 and Q is 16, so `group` is 19 * 64 + 16 = 1232, and 1232 >> 4 = 77, the
  // letter M.
  if (held == 2) {
    bytes.push_back(static_cast<unsigned char>(group >> 4));
  } else if (held == 3) {
    bytes.push_back(static_cast<unsigned char>(group >> 10));
    bytes.push_back(static_cast<unsigned char>(group >> 2));
  }
  return true;
}

// Inflates into exactly `out.size()` bytes; a stream that does not end
// there, either way, is refused.
bool inflateExactly(const std::vector<unsigned char>& in, bool gzip,
                    std::vector<unsigned char>& out, std::string& why) {
  z_stream stream{};
  // 15 window bits accept the largest window zlib defines; adding 16 makes it expect a gzip
  // wrapper instead of a zlib one.
  if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK) {
    why = "the inflater cannot start";
    return false;
  }
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = static_cast<uInt>(in.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // One call is enough because the whole input and the whole output buffer are supplied up front;
  // success is Z_STREAM_END.
  const int result = inflate(&stream, Z_FINISH);
  const uLong produced = stream.total_out;
  const char* message = stream.msg;
  std::string library = message != nullptr ? message : "";
  inflateEnd(&stream);
  const char* name = gzip ? "gzip" : "zlib";
  if (result == Z_STREAM_END && produced == out.size()) {
    return true;
  }
  // Neither finished nor corrupt: zlib ran out of room or of input. A full output buffer means the
  // stream had more to give; otherwise the input ended early.
  const bool stalled = result == Z_BUF_ERROR || result == Z_OK;
  if (stalled && stream.avail_out == 0) {
    why = std::string("the ") + name + " data expands past the " + std::to_string(out.size()) +
          " bytes the layer holds";
  } else if (result == Z_STREAM_END || stalled) {
    why = std::string("the ") + name + " data gives " + std::to_string(produced) +
          " bytes, not the " + std::to_string(out.size()) + " the layer holds";
  } else {
    why = std::string("the ") + name + " data is damaged" +
          (library.empty() ? std::string() : " (" + printable(library) + ")");
  }
  return false;
}

bool unzstdExactly(const std::vector<unsigned char>& in, std::vector<unsigned char>& out,
                   std::string& why) {
  // Decompressed as a stream into the buffer given, so that a frame claiming
  // any size never makes the decoder allocate one of its own.
  ZSTD_DCtx* context = ZSTD_createDCtx();
  if (context == nullptr) {
    why = "the zstd decoder cannot start";
    return false;
  }
  ZSTD_inBuffer input{in.data(), in.size(), 0};
  ZSTD_outBuffer output{out.data(), out.size(), 0};
  // Once the layer's bytes are all there, one more byte would be too many.
  unsigned char spill = 0;
  ZSTD_outBuffer probe{&spill, 1, 0};
  std::size_t left = 1;
  while (true) {
    // The buffer can be full before the frame has ended, for example with a checksum still unread.
    // The one-byte probe lets the decoder finish such a frame, and a byte landing in it proves the
    // data is too long.
    ZSTD_outBuffer& target = output.pos < output.size ? output : probe;
    const std::size_t in_before = input.pos;
    const std::size_t out_before = target.pos;
    left = ZSTD_decompressStream(context, &target, &input);
    if (ZSTD_isError(left)) {
      why = std::string("the zstd data is damaged (") + ZSTD_getErrorName(left) + ")";
      ZSTD_freeDCtx(context);
      return false;
    }
    // A zero `left` means the frame is complete and flushed. A call that neither reads nor writes
    // means the input is cut short; without that test the loop would never end.
    if (probe.pos > 0 || left == 0 || (input.pos == in_before && target.pos == out_before)) {
      break;
    }
  }
  ZSTD_freeDCtx(context);
  // Input remaining after a completed frame, such as a second frame, is refused as excess too.
  if (probe.pos > 0 || (left == 0 && input.pos < input.size)) {
    why = "the zstd data expands past the " + std::to_string(out.size()) + " bytes the layer holds";
    return false;
  }
  if (left != 0 || output.pos != out.size()) {
    why = "the zstd data gives " + std::to_string(output.pos) + " bytes, not the " +
          std::to_string(out.size()) + " the layer holds";
    return false;
  }
  return true;
}

} // namespace

bool decodeCsv(const std::string& text, std::size_t count, std::vector<std::uint32_t>& cells,
               std::string& why) {
  cells.clear();
  cells.reserve(count);
  std::size_t at = 0;
  const std::size_t size = text.size();
  auto skipSpace = [&] {
    while (at < size && isSpace(text[at])) {
      ++at;
    }
  };
  skipSpace();
  if (at == size) {
    why = "the CSV data holds no numbers, not the " + std::to_string(count) + " the layer needs";
    return false;
  }
  while (true) {
    skipSpace();
    // Also catches an empty entry: in `1,,2` the second comma stands where a digit must be.
    if (at == size || !std::isdigit(static_cast<unsigned char>(text[at]))) {
      why = "the CSV data holds something that is not a tile number";
      return false;
    }
    unsigned long long value = 0;
    while (at < size && std::isdigit(static_cast<unsigned char>(text[at]))) {
      value = value * 10 + static_cast<unsigned long long>(text[at] - '0');
      // Tested after each digit, so `value` is at most 0xFFFFFFFF before the next multiplication
      // and cannot overflow its 64 bits however long the number is.
      if (value > 0xFFFFFFFFull) {
        why = "the CSV data holds a tile number past 32 bits";
        return false;
      }
      ++at;
    }
    // Checked before storing, so `cells` never grows past `count` and an overlong text is given up
    // at its first extra number.
    if (cells.size() == count) {
      why = "the CSV data holds more than the " + std::to_string(count) + " numbers the layer has";
      return false;
    }
    cells.push_back(static_cast<std::uint32_t>(value));
    skipSpace();
    if (at == size) {
      break;
    }
    if (text[at] != ',') {
      why = "the CSV data holds something that is not a tile number";
      return false;
    }
    ++at;
    skipSpace();
    // The editor ends rows with a comma, and a last one may trail.
    if (at == size) {
      break;
    }
  }
  if (cells.size() != count) {
    why = "the CSV data holds " + std::to_string(cells.size()) + " numbers, not the " +
          std::to_string(count) + " the layer has";
    return false;
  }
  return true;
}

// `cells` is left untouched unless every decoding step succeeds, unlike decodeCsv, which clears it
// first and may leave a partial list. Allocation failures in here become an ordinary false.
bool decodeBase64(const std::string& text, const std::string& compression, std::size_t count,
                  std::vector<std::uint32_t>& cells, std::string& why) {
  try {
    std::vector<unsigned char> packed;
    if (!unbase64(text, packed, why)) {
      return false;
    }
    std::vector<unsigned char> bytes;
    if (compression.empty()) {
      bytes.swap(packed);
      // With no decompressor to enforce the length, this test is what keeps the joining loop below
      // inside `bytes`.
      if (bytes.size() != count * CELL_BYTES) {
        why = "the base64 data holds " + std::to_string(bytes.size()) + " bytes, not the " +
              std::to_string(count * CELL_BYTES) + " the layer has";
        return false;
      }
    } else {
      bytes.resize(count * CELL_BYTES);
      if (compression == "zlib" || compression == "gzip") {
        if (!inflateExactly(packed, compression == "gzip", bytes, why)) {
          return false;
        }
      } else if (compression == "zstd") {
        if (!unzstdExactly(packed, bytes, why)) {
          return false;
        }
      } else {
        why = "the compression \"" + printable(compression) + "\" is none of zlib, gzip, zstd";
        return false;
      }
    }
    cells.resize(count);
    // Joined with shifts, so the result does not depend on the machine's byte order: bytes 1, 2,
    // 0, 0 give 1 + 2 * 256 = 513.
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char* b = &bytes[i * CELL_BYTES];
      cells[i] = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                 (static_cast<std::uint32_t>(b[2]) << 16) |
                 (static_cast<std::uint32_t>(b[3]) << 24);
    }
    return true;
  } catch (const std::bad_alloc&) {
    why = "no memory for the layer's data";
    return false;
  }
}

} // namespace KIVO::TILEMAP
