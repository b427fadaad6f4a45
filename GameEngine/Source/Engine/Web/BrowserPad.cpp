#ifdef __EMSCRIPTEN__

#include "Engine/Web/BrowserPad.h"

#include <cstring>

#include <emscripten/html5.h>

#include "Engine/Gamepad.h"

namespace KIVO {

namespace {
// The browser's standard layout numbers the buttons its own way: the entry
// for each PAD::BUTTON_... is the browser's button. Its triggers (6 and 7)
// are axes on the desktop and have no button here.
constexpr int STANDARD_BUTTON[PAD::BUTTON_LAST + 1] = {
    0,  // A: bottom face
    1,  // B: right face
    2,  // X: left face
    3,  // Y: top face
    4,  // left bumper
    5,  // right bumper
    8,  // back (select)
    9,  // start
    16, // guide (the centre button)
    10, // left stick pressed
    11, // right stick pressed
    12, // d-pad up
    15, // d-pad right
    13, // d-pad down
    14, // d-pad left
};
} // namespace

bool readBrowserPadButtons(int index, unsigned char* buttons, int count) {
  if (buttons == nullptr || count < 0 || count > PAD::BUTTON_LAST + 1 ||
      emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS || index < 0 ||
      index >= emscripten_get_num_gamepads()) {
    return false;
  }
  EmscriptenGamepadEvent pad;
  if (emscripten_get_gamepad_status(index, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected ||
      std::strcmp(pad.mapping, "standard") != 0) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const int from = STANDARD_BUTTON[i];
    buttons[i] = from < pad.numButtons && pad.digitalButton[from] ? 1 : 0;
  }
  return true;
}

} // namespace KIVO

#endif
