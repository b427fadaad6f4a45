#pragma once

// A tile layer's numbers from the text a map file stores them in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KIVO::TILEMAP {

// Exactly `count` numbers separated by commas (white space around them is
// ignored) into `cells`; false with `why` for anything else.
bool decodeCsv(const std::string& text, std::size_t count, std::vector<std::uint32_t>& cells,
               std::string& why);

// base64 (white space ignored) of `count` little-endian 32-bit numbers,
// compressed as `compression` says: "" (none), "zlib", "gzip" or "zstd".
// A compressed stream is inflated into exactly the bytes the layer needs and
// no further: one that would give more or fewer is refused.
bool decodeBase64(const std::string& text, const std::string& compression, std::size_t count,
                  std::vector<std::uint32_t>& cells, std::string& why);

} // namespace KIVO::TILEMAP
