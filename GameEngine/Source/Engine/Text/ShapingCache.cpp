#include "Engine/Text/ShapingCache.h"

namespace KIVO::TEXT {

namespace {

// FNV-1a over the bytes, then the numbers.
uint64_t mix(uint64_t hash, const char* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Bytes an entry costs besides its shaped glyphs.
size_t keyBytes(const std::string& text, const std::string& language) {
  return sizeof(std::string) * 2 + text.capacity() + language.capacity() + 64;
}

} // namespace

ShapingCache::ShapingCache(size_t max_entries, size_t max_bytes)
    : entry_limit(max_entries), byte_limit(max_bytes) {
  index.reserve(max_entries + 1);
}

uint64_t ShapingCache::hashOf(const std::string& text, int font, int pixels,
                              const std::string& language) {
  uint64_t hash = mix(14695981039346656037ull, text.data(), text.size());
  hash = mix(hash, reinterpret_cast<const char*>(&font), sizeof(font));
  hash = mix(hash, reinterpret_cast<const char*>(&pixels), sizeof(pixels));
  return mix(hash, language.data(), language.size());
}

ShapedText* ShapingCache::find(const std::string& text, int font, int pixels,
                               const std::string& language) {
  const uint64_t hash = hashOf(text, font, pixels, language);
  const auto found = index.find(hash);
  if (found == index.end()) {
    ++miss_count;
    return nullptr;
  }
  Entry& entry = *found->second;
  if (entry.font != font || entry.pixels != pixels || entry.text != text ||
      entry.language != language) {
    ++miss_count; // another key of the same hash; store() replaces it
    return nullptr;
  }
  ++hit_count;
  entries.splice(entries.begin(), entries, found->second);
  return &entry.shaped;
}

ShapedText& ShapingCache::store(const std::string& text, int font, int pixels,
                                const std::string& language) {
  settle();
  if (text.size() > byte_limit / 2) {
    scratch.clear();
    return scratch;
  }
  const uint64_t hash = hashOf(text, font, pixels, language);
  const auto found = index.find(hash);
  if (found != index.end()) {
    drop(found->second);
  }
  entries.push_front(Entry{hash, text, font, pixels, language, ShapedText{}, 0});
  index[hash] = entries.begin();
  unsettled = &entries.front();
  return entries.front().shaped;
}

void ShapingCache::settle() {
  if (unsettled == nullptr) {
    return;
  }
  Entry& entry = *unsettled;
  unsettled = nullptr;
  held_bytes -= entry.bytes;
  entry.bytes = entry.shaped.bytes() + keyBytes(entry.text, entry.language);
  held_bytes += entry.bytes;
  // The newest entry stays, even alone past the bound, until the next store.
  while (entries.size() > 1 && (entries.size() > entry_limit || held_bytes > byte_limit)) {
    drop(std::prev(entries.end()));
  }
}

void ShapingCache::drop(std::list<Entry>::iterator entry) {
  if (&*entry == unsettled) {
    unsettled = nullptr;
  }
  held_bytes -= entry->bytes;
  index.erase(entry->hash);
  entries.erase(entry);
}

void ShapingCache::clear() {
  entries.clear();
  index.clear();
  held_bytes = 0;
  unsettled = nullptr;
  scratch.clear();
}

} // namespace KIVO::TEXT
