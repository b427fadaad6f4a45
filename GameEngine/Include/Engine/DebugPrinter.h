#pragma once
#include <mutex>
#include <sstream>

namespace KIVO {
// The engine log. A temporary collects one message and writes it to
// standard output in one piece when it goes away, so messages from
// several threads never interleave:
//   KIVO::DebugPrinter() << "Loaded " << path << std::endl;
class DebugPrinter : public std::ostringstream {
public:
  DebugPrinter();
  ~DebugPrinter() override;

private:
  static std::mutex cout_mtx;
};
} // namespace KIVO
