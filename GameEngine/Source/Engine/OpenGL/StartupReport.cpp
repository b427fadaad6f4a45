#include "Engine/OpenGL/StartupReport.h"

namespace KIVO {

namespace {
bool report_on = true;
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
