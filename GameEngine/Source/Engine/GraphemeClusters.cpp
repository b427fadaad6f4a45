#include "Engine/GraphemeClusters.h"

#include <cstdint>

#include <unigbrk.h>
#include <unistr.h>

namespace KIVO {

bool isValidUtf8(const std::string& text, std::size_t& bad_offset) {
  const auto* begin = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* bad = u8_check(begin, text.size());
  if (bad == nullptr) {
    return true;
  }
  bad_offset = static_cast<std::size_t>(bad - begin);
  return false;
}

std::size_t findClusterStarts(const std::string& text, std::vector<char>& starts) {
  starts.resize(text.size());
  if (text.empty()) {
    return 0;
  }
  // u8_grapheme_breaks, unlike u8_grapheme_next, sees the whole run: flag
  // pairs and emoji joined by U+200D need more than the two neighbours.
  u8_grapheme_breaks(reinterpret_cast<const uint8_t*>(text.data()), text.size(), starts.data());
  std::size_t clusters = 0;
  for (const char start : starts) {
    clusters += start != 0 ? 1 : 0;
  }
  return clusters;
}

std::size_t nextClusterStart(const std::vector<char>& starts, std::size_t offset) {
  const std::size_t size = starts.size();
  if (offset >= size) {
    return size;
  }
  std::size_t at = offset + 1;
  while (at < size && starts[at] == 0) {
    ++at;
  }
  return at;
}

std::size_t previousClusterStart(const std::vector<char>& starts, std::size_t offset) {
  if (offset == 0) {
    return 0;
  }
  std::size_t at = offset > starts.size() ? starts.size() : offset;
  do {
    --at;
  } while (at > 0 && starts[at] == 0);
  return at;
}

bool isClusterBoundary(const std::vector<char>& starts, std::size_t offset) {
  return offset == 0 || offset == starts.size() || (offset < starts.size() && starts[offset] != 0);
}

} // namespace KIVO
