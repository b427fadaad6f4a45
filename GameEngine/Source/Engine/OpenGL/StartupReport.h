#pragma once

namespace KIVO {

// Whether the informational start-up report is written: the uniform table of
// each shader program built and the size of each font atlas. Errors are
// always written. Each thread has its own switch; the report comes from the
// graphics thread.
bool startupReport();

// Sets the switch while it lives; the renderer wraps its own building work in
// one, so a quieted renderer leaves others (and tests) as they were.
class ScopedStartupReport {
public:
  explicit ScopedStartupReport(bool on);
  ~ScopedStartupReport();
  ScopedStartupReport(const ScopedStartupReport&) = delete;
  ScopedStartupReport& operator=(const ScopedStartupReport&) = delete;

private:
  bool previous;
};

} // namespace KIVO
