// Built into the test programs that draw headless (KIVO_HEADLESS=1, no
// display): where no headless context opens on this machine (no EGL, no
// surfaceless platform, no OpenGL 4.1), each of their tests is skipped with
// the one line the renderer would log, instead of failing for what the
// machine lacks. Every test of such a program draws, so all of them need it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Engine/OpenGL/GLHeadless.h"

namespace kivotest {
namespace {

bool headlessAsked() {
  const char* value = std::getenv("KIVO_HEADLESS");
  return value != nullptr && std::string(value) == "1";
}

// A skip reported as a test starts stops it before its fixture is made.
class SkipWithoutHeadless : public testing::EmptyTestEventListener {
public:
  void OnTestStart(const testing::TestInfo&) override {
    if (!probed) {
      probed = true;
      available = KIVO::GLHeadless::available(reason);
    }
    if (!available) {
      GTEST_SKIP() << reason;
    }
  }

private:
  bool probed = false;
  bool available = false;
  std::string reason;
};

// Appended before main runs the tests; the listener list owns it.
struct Install {
  Install() {
    if (headlessAsked()) {
      testing::UnitTest::GetInstance()->listeners().Append(new SkipWithoutHeadless);
    }
  }
} install;

} // namespace
} // namespace kivotest
