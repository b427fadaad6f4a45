#pragma once

/// @file
/// The engine log.

#include <mutex>
#include <sstream>
#include <string>

namespace KIVO {
/// The engine log. A temporary collects one message and writes it to
/// standard output in one piece when it goes away, so messages from
/// several threads never interleave:
///
/// @code
///   KIVO::DebugPrinter() << "Loaded " << path << std::endl;
/// @endcode
class DebugPrinter : public std::ostringstream {
public:
  /// Starts an empty message.
  DebugPrinter();
  /// Writes the message to standard output in one piece, under one lock.
  ~DebugPrinter() override;

private:
  static std::mutex cout_mtx;
};

/// `text` with every control character written as an escape (`\n`, `\t`,
/// `\x1b`...), for log lines that show a file name or path: a name holding a
/// line break must not be able to print a line of its own.
std::string printable(const std::string& text);
} // namespace KIVO
