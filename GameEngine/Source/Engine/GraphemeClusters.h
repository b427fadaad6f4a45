#pragma once
// Where the user-perceived characters (extended grapheme clusters) of UTF-8
// text begin, by Unicode's rules as the system's libunistring implements them.
#include <cstddef>
#include <string>
#include <vector>

namespace KIVO {

// True when `text` is well-formed UTF-8 (no stray or overlong bytes, no
// surrogates, nothing past U+10FFFF); otherwise `bad_offset` is the byte
// where it goes wrong.
bool isValidUtf8(const std::string& text, std::size_t& bad_offset);

// Fills `starts` with one flag per byte of `text`, 1 where a cluster begins,
// and returns the number of clusters. `text` must be valid UTF-8. The
// vector's storage is reused, so a caller keeping it allocates only when the
// text grows.
std::size_t findClusterStarts(const std::string& text, std::vector<char>& starts);

// The offset of the next cluster start after `offset`, or starts.size().
std::size_t nextClusterStart(const std::vector<char>& starts, std::size_t offset);

// The offset of the cluster start before `offset`, or 0.
std::size_t previousClusterStart(const std::vector<char>& starts, std::size_t offset);

// Whether a cluster may begin at `offset`: the ends of the text, and every
// flagged byte.
bool isClusterBoundary(const std::vector<char>& starts, std::size_t offset);

} // namespace KIVO
