#ifdef __EMSCRIPTEN__

#include "Engine/Web/BrowserLoop.h"

#include <utility>

#include <emscripten.h>

namespace KIVO {

namespace {
struct BrowserLoop {
  std::function<bool()> running;
  std::function<bool()> frame;
  std::function<void()> ended;
};

void browserFrame(void* arg) {
  auto* loop = static_cast<BrowserLoop*>(arg);
  if (!loop->running() || !loop->frame()) {
    emscripten_cancel_main_loop();
    if (loop->ended) {
      loop->ended();
    }
    EM_ASM({
      if (typeof Module.onGameEnded === 'function') Module.onGameEnded();
    });
  }
}
} // namespace

void runBrowserLoop(std::function<bool()> running, std::function<bool()> frame,
                    std::function<void()> ended) {
  // Lives as long as the page: the browser calls back into it every frame.
  static BrowserLoop loop;
  loop.running = std::move(running);
  loop.frame = std::move(frame);
  loop.ended = std::move(ended);
  // The page tells a start that failed before its first frame by this flag.
  EM_ASM({ Module.kivoLoopStarted = true; });
  // 0: the display's own rate (requestAnimationFrame); 1: unwind instead of returning.
  emscripten_set_main_loop_arg(browserFrame, &loop, 0, 1);
  __builtin_unreachable();
}

} // namespace KIVO

#endif
