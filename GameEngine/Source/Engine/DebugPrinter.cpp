#include "Engine/DebugPrinter.h"

#include <iostream>

namespace KIVO {

std::mutex DebugPrinter::cout_mtx;

DebugPrinter::DebugPrinter() : std::ostringstream(std::ios_base::out) {}

DebugPrinter::~DebugPrinter() {
  // One insertion under the lock, so concurrent messages stay whole.
  std::lock_guard<std::mutex> lock(cout_mtx);
  std::cout << str();
}

} // namespace KIVO
