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

} // namespace KIVO
