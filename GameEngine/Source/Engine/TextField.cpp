#include "Engine/TextField.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "Engine/DebugPrinter.h"
#include "Engine/Fonts.h"
#include "Engine/GraphemeClusters.h"
#include "Engine/InputEvents.h"

namespace KIVO {

namespace {

// The length of the UTF-8 sequence a lead byte starts (valid text only).
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if (lead < 0xE0) {
    return 2;
  }
  return lead < 0xF0 ? 3 : 4;
}

// C0 controls, DEL and C1 controls: a single line of typed text has no use
// for them, and a line feed would break it in two when drawn.
bool isControl(const std::string& text, std::size_t at, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (length == 1) {
    return lead < 0x20 || lead == 0x7F;
  }
  // U+0080 .. U+009F are C2 80 .. C2 9F.
  return length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
}

// `text` (valid UTF-8) without its control characters.
std::string withoutControls(const std::string& text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequenceLength(static_cast<unsigned char>(text[at]));
    if (!isControl(text, at, length)) {
      kept.append(text, at, length);
    }
    at += length;
  }
  return kept;
}

// Logs the one line a call refusing invalid UTF-8 writes.
void refuseInvalid(const char* call, std::size_t bad_offset, std::size_t size) {
  DebugPrinter() << "KIVO TEXT error: TextField::" << call
                 << ": refusing text that is not valid UTF-8 (byte " << bad_offset << " of " << size
                 << "); the field stays as it was" << std::endl;
}

} // namespace

TextField::TextField(std::size_t limit) : max_length(limit) {}

bool TextField::insert(const std::string& utf8) {
  std::size_t bad_offset = 0;
  if (!isValidUtf8(utf8, bad_offset)) {
    refuseInvalid("insert", bad_offset, utf8.size());
    return false;
  }
  std::string addition = withoutControls(utf8);
  addition.resize(fittingPrefix(addition));
  if (addition.empty()) {
    return false;
  }
  std::string candidate;
  candidate.reserve(content.size() + addition.size());
  candidate.append(content, 0, caret_offset).append(addition).append(content, caret_offset);
  adopt(std::move(candidate), caret_offset + addition.size(), true);
  return true;
}

bool TextField::insert(const TextEvent& event) {
  // The record's bytes come from outside: a character without its NUL is no
  // character.
  const std::size_t size = strnlen(event.utf8, sizeof(event.utf8));
  if (size == sizeof(event.utf8)) {
    refuseInvalid("insert", size, size);
    return false;
  }
  return insert(std::string(event.utf8, size));
}

bool TextField::text(const std::string& utf8) {
  std::size_t bad_offset = 0;
  if (!isValidUtf8(utf8, bad_offset)) {
    refuseInvalid("text", bad_offset, utf8.size());
    return false;
  }
  clear();
  std::string addition = withoutControls(utf8);
  addition.resize(fittingPrefix(addition));
  const std::size_t end = addition.size();
  adopt(std::move(addition), end, true);
  return true;
}

void TextField::clear() {
  content.clear();
  starts.clear();
  caret_offset = 0;
  cluster_count = 0;
}

void TextField::maxLength(std::size_t characters) {
  max_length = characters;
  if (max_length == 0 || cluster_count <= max_length) {
    return;
  }
  // The first max_length characters stay.
  std::size_t end = 0;
  for (std::size_t kept = 0; kept < max_length; ++kept) {
    end = nextClusterStart(starts, end);
  }
  std::string candidate = content.substr(0, end);
  adopt(std::move(candidate), caret_offset < end ? caret_offset : end, false);
}

bool TextField::moveLeft() {
  if (caret_offset == 0) {
    return false;
  }
  caret_offset = previousClusterStart(starts, caret_offset);
  return true;
}

bool TextField::moveRight() {
  if (caret_offset >= content.size()) {
    return false;
  }
  caret_offset = nextClusterStart(starts, caret_offset);
  return true;
}

bool TextField::moveHome() {
  if (caret_offset == 0) {
    return false;
  }
  caret_offset = 0;
  return true;
}

bool TextField::moveEnd() {
  if (caret_offset == content.size()) {
    return false;
  }
  caret_offset = content.size();
  return true;
}

bool TextField::backspace() {
  if (caret_offset == 0) {
    return false;
  }
  const std::size_t from = previousClusterStart(starts, caret_offset);
  std::string candidate = content;
  candidate.erase(from, caret_offset - from);
  adopt(std::move(candidate), from, false);
  return true;
}

bool TextField::deleteForward() {
  if (caret_offset >= content.size()) {
    return false;
  }
  const std::size_t to = nextClusterStart(starts, caret_offset);
  std::string candidate = content;
  candidate.erase(caret_offset, to - caret_offset);
  adopt(std::move(candidate), caret_offset, false);
  return true;
}

float TextField::caretX(const Fonts& fonts, const std::string& font, float scale) const {
  before_caret.assign(content, 0, caret_offset);
  return fonts.measureText(before_caret, scale, font).width;
}

float TextField::caretX(const Fonts& fonts, float scale) const {
  before_caret.assign(content, 0, caret_offset);
  return fonts.measureText(before_caret, scale).width;
}

void TextField::settleCaret(bool forward) {
  if (caret_offset > content.size()) {
    caret_offset = content.size();
  }
  // A change next to the caret can join it into one character with its
  // neighbour (an accent typed before a letter's mark, a second regional
  // indicator): the caret goes to that character's edge.
  if (!isClusterBoundary(starts, caret_offset)) {
    caret_offset = forward ? nextClusterStart(starts, caret_offset)
                           : previousClusterStart(starts, caret_offset);
  }
}

void TextField::adopt(std::string&& candidate, std::size_t caret_at, bool forward) {
  content = std::move(candidate);
  cluster_count = findClusterStarts(content, starts);
  caret_offset = caret_at;
  settleCaret(forward);
}

std::size_t TextField::fittingPrefix(const std::string& addition) const {
  if (max_length == 0 || addition.empty()) {
    return addition.size();
  }
  std::vector<char> scratch;
  // The length the text would have with the first `bytes` of the addition.
  const auto lengthWith = [&](std::size_t bytes) {
    std::string candidate;
    candidate.reserve(content.size() + bytes);
    candidate.append(content, 0, caret_offset)
        .append(addition, 0, bytes)
        .append(content, caret_offset);
    return findClusterStarts(candidate, scratch);
  };
  if (lengthWith(addition.size()) <= max_length) {
    return addition.size();
  }
  // Cut only between the addition's own characters. Joining with the text
  // around it can make the length grow unevenly, so the search keeps the
  // longest cut it saw fit rather than trusting the order.
  std::vector<char> own;
  findClusterStarts(addition, own);
  std::vector<std::size_t> cuts{0};
  for (std::size_t at = nextClusterStart(own, 0); at < addition.size();
       at = nextClusterStart(own, at)) {
    cuts.push_back(at);
  }
  std::size_t low = 0;
  std::size_t high = cuts.size() - 1;
  std::size_t best = 0;
  while (low <= high) {
    const std::size_t middle = low + (high - low) / 2;
    if (lengthWith(cuts[middle]) <= max_length) {
      best = cuts[middle] > best ? cuts[middle] : best;
      low = middle + 1;
    } else if (middle == 0) {
      break;
    } else {
      high = middle - 1;
    }
  }
  return best;
}

} // namespace KIVO
