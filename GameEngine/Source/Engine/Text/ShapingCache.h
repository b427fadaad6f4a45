#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "Engine/Text/ShapedText.h"

namespace KIVO::TEXT {

// Shaped strings by (string, font, pixel size, language), the least recently
// used dropped first once there are more than `max_entries` or their bytes
// pass `max_bytes`. Finding a string allocates nothing.
class ShapingCache {
public:
  ShapingCache(size_t max_entries, size_t max_bytes);

  // The shaped text of that key, now the most recently used; null when not held.
  ShapedText* find(const std::string& text, int font, int pixels, const std::string& language);
  // An empty entry for the key (replacing one held), to be shaped into;
  // call settle() once it is filled. A string past the byte bound on its
  // own is shaped into scratch that the next store() reuses.
  ShapedText& store(const std::string& text, int font, int pixels, const std::string& language);
  // Counts the last stored entry's bytes and drops old entries to the bounds.
  void settle();
  void clear();

  size_t size() const { return entries.size(); }
  size_t bytes() const { return held_bytes; }
  unsigned long long hits() const { return hit_count; }
  unsigned long long misses() const { return miss_count; }

private:
  struct Entry {
    uint64_t hash;
    std::string text;
    int font;
    int pixels;
    std::string language;
    ShapedText shaped;
    size_t bytes = 0; // counted by settle()
  };

  static uint64_t hashOf(const std::string& text, int font, int pixels,
                         const std::string& language);
  void drop(std::list<Entry>::iterator entry);

  size_t entry_limit;
  size_t byte_limit;
  size_t held_bytes = 0;
  std::list<Entry> entries; // most recently used first
  std::unordered_map<uint64_t, std::list<Entry>::iterator> index;
  ShapedText scratch;         // a string too large to keep
  Entry* unsettled = nullptr; // stored, not yet counted
  unsigned long long hit_count = 0;
  unsigned long long miss_count = 0;
};

} // namespace KIVO::TEXT
