/*
 * Keeps the canvas as large as the browser window by measuring the page, resizing the canvas and
 * then telling one stored handler. The same steps run once at the start and again on each window
 * resize event, until following is stopped.
 */
#ifdef __EMSCRIPTEN__

#include "Engine/Web/BrowserPage.h"

#include <utility>

#include <emscripten.h>
#include <emscripten/html5.h>

namespace KIVO {

namespace {
std::function<void(int, int)> on_resize;

void fitCanvas() {
  int width = 0;
  int height = 0;
  pageSize(width, height);
  if (width <= 0 || height <= 0) {
    return; // a hidden page keeps the last size
  }
  emscripten_set_canvas_element_size("#canvas", width, height);
  // The window library keeps its own copy of the size it reports.
  EM_ASM(
      {
        if (typeof GLFW !== 'undefined' && GLFW.active) {
          GLFW.active.width = $0;
          GLFW.active.height = $1;
        }
      },
      width, height);
  if (on_resize) {
    on_resize(width, height);
  }
}

// EM_FALSE leaves the event unconsumed.
EM_BOOL pageResized(int, const EmscriptenUiEvent*, void*) {
  fitCanvas();
  return EM_FALSE;
}
} // namespace

void pageSize(int& width, int& height) {
  width = EM_ASM_INT({ return window.innerWidth; });
  height = EM_ASM_INT({ return window.innerHeight; });
}

void fillPage(std::function<void(int, int)> resized) {
  // Stored before fitCanvas runs, so unless the page has no size the handler is first called
  // before fillPage returns.
  on_resize = std::move(resized);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, pageResized);
  fitCanvas();
}

void stopFillingPage() {
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  on_resize = nullptr;
}

} // namespace KIVO

#endif
