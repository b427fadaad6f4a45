#include "Engine/OpenGL/StartupReport.h"

namespace KIVO {

namespace {
// Per thread: a refused call from a worker thread never touches the
// graphics thread's setting.
thread_local bool report_on = true;
} // namespace

bool startupReport() {
  return report_on;
}

ScopedStartupReport::ScopedStartupReport(bool on) : previous(report_on) {
  report_on = on;
}

ScopedStartupReport::~ScopedStartupReport() {
  report_on = previous;
}

} // namespace KIVO
