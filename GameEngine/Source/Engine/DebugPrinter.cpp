#include "Engine/DebugPrinter.h"

#include <iostream>

namespace KIVO {

std::mutex DebugPrinter::cout_mtx;

DebugPrinter::DebugPrinter() : std::ostringstream(std::ios_base::out) {}

DebugPrinter::~DebugPrinter() {
  // One insertion under the lock, so concurrent messages stay whole.
  // Flushed at once so the log survives a crash or a kill signal.
  std::lock_guard<std::mutex> lock(cout_mtx);
  std::cout << str() << std::flush;
}

std::string printable(const std::string& text) {
  static const char HEX[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out += HEX[byte >> 4];
      out += HEX[byte & 0xf];
    }
  }
  return out;
}

} // namespace KIVO
