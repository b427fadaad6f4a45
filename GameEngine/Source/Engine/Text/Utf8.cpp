#include "Engine/Text/Utf8.h"

#include <cstring>

namespace KIVO::TEXT {

namespace {

bool continuation(unsigned char byte) {
  return (byte & 0xC0u) == 0x80u;
}

} // namespace

char32_t decodeUtf8(const char* text, size_t size, size_t& at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const unsigned char lead = bytes[at];
  if (lead < 0x80u) {
    ++at;
    return lead;
  }
  // The length the lead byte announces, and the range its second byte must
  // lie in for the sequence to be neither overlong, a surrogate nor past
  // U+10FFFF (the table of well-formed sequences).
  size_t length = 0;
  unsigned char low = 0x80u;
  unsigned char high = 0xBFu;
  char32_t code = 0;
  if (lead >= 0xC2u && lead <= 0xDFu) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0u && lead <= 0xEFu) {
    length = 3;
    code = lead & 0x0Fu;
    low = lead == 0xE0u ? 0xA0u : 0x80u;
    high = lead == 0xEDu ? 0x9Fu : 0xBFu;
  } else if (lead >= 0xF0u && lead <= 0xF4u) {
    length = 4;
    code = lead & 0x07u;
    low = lead == 0xF0u ? 0x90u : 0x80u;
    high = lead == 0xF4u ? 0x8Fu : 0xBFu;
  } else {
    ++at; // a stray continuation byte, or a lead no sequence may start with
    return REPLACEMENT_CHARACTER;
  }
  size_t next = at + 1;
  for (size_t i = 1; i < length; ++i, ++next) {
    if (next >= size) {
      at = next;
      return REPLACEMENT_CHARACTER;
    }
    const unsigned char byte = bytes[next];
    const bool fits = i == 1 ? byte >= low && byte <= high : continuation(byte);
    if (!fits) {
      // The bytes read so far are one bad sequence; this byte starts afresh.
      at = next;
      return REPLACEMENT_CHARACTER;
    }
    code = (code << 6) | (byte & 0x3Fu);
  }
  at = next;
  return code;
}

size_t codePointCount(const char* text, size_t size) {
  size_t count = 0;
  for (size_t at = 0; at < size; ++count) {
    decodeUtf8(text, size, at);
  }
  return count;
}

size_t encodeUtf8(char32_t code, char (&out)[4]) {
  if (code > 0x10FFFFu || (code >= 0xD800u && code <= 0xDFFFu)) {
    code = REPLACEMENT_CHARACTER;
  }
  const auto byte = [](char32_t value) {
    return static_cast<char>(static_cast<unsigned char>(value));
  };
  if (code < 0x80u) {
    out[0] = byte(code);
    return 1;
  }
  if (code < 0x800u) {
    out[0] = byte(0xC0u | (code >> 6));
    out[1] = byte(0x80u | (code & 0x3Fu));
    return 2;
  }
  if (code < 0x10000u) {
    out[0] = byte(0xE0u | (code >> 12));
    out[1] = byte(0x80u | ((code >> 6) & 0x3Fu));
    out[2] = byte(0x80u | (code & 0x3Fu));
    return 3;
  }
  out[0] = byte(0xF0u | (code >> 18));
  out[1] = byte(0x80u | ((code >> 12) & 0x3Fu));
  out[2] = byte(0x80u | ((code >> 6) & 0x3Fu));
  out[3] = byte(0x80u | (code & 0x3Fu));
  return 4;
}

bool encodeCharacter(char32_t code, char (&out)[5]) {
  std::memset(out, 0, sizeof out);
  if (code > 0x10FFFFu || (code >= 0xD800u && code <= 0xDFFFu)) {
    return false;
  }
  char bytes[4] = {};
  std::memcpy(out, bytes, encodeUtf8(code, bytes));
  return true;
}

} // namespace KIVO::TEXT
