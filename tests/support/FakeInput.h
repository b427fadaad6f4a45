#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Input.h"
#include "Engine/InputEvents.h"
#include "Engine/Keys.h"
#include "Engine/Mouse.h"

namespace kivotest {
// An input object with no window: tests send key, mouse and gamepad input
// through it exactly as the window adapter would, and put the cursor and
// the pads where they want them. Callbacks run on the sending thread until
// a test sets use_threads.
class FakeInput : public KIVO::Input {
public:
  using KIVO::Input::PadButtons;

  FakeInput() { use_threads = false; }
  ~FakeInput() override {
    if (on_destroyed) {
      on_destroyed();
    }
  }

  bool init(KIVO::Renderer*) override { return true; }
  void update() override {}
  void getCursorPos(double& xpos, double& ypos) const override {
    xpos = cursor_x;
    ypos = cursor_y;
  }
  void setCursorMode(KIVO::MOUSE::CursorMode mode) override { cursor_mode = mode; }

  // The pad's arrays are handed out with exactly the sizes the test chose,
  // so a read past their end shows up under AddressSanitizer.
  const KIVO::GamePadData getGamePad(int idx) const override {
    if (idx != 0 || !pad_connected) {
      return KIVO::GamePadData(idx, "not connected", 0, nullptr, 0, nullptr);
    }
    KIVO::GamePadData pad(idx, "test pad", static_cast<int>(axis_count), axes.get(),
                          static_cast<int>(button_count), buttons.get());
    pad.is_connected = true;
    return pad;
  }

  // Pad 0 as getGamePad reports it: raw axes and buttons in the device's order.
  void connectPad(const std::vector<float>& axis_values,
                  const std::vector<unsigned char>& button_values) {
    pad_connected = true;
    axis_count = axis_values.size();
    button_count = button_values.size();
    axes = axis_count ? std::make_unique<float[]>(axis_count) : nullptr;
    buttons = button_count ? std::make_unique<unsigned char[]>(button_count) : nullptr;
    for (size_t i = 0; i < axis_count; ++i) {
      axes[i] = axis_values[i];
    }
    for (size_t i = 0; i < button_count; ++i) {
      buttons[i] = button_values[i];
    }
  }
  void disconnectPad() { pad_connected = false; }

  void key(int key, int action) {
    auto event = std::make_shared<KIVO::KeyEvent>();
    event->key = key;
    event->action = action;
    sendEvent(KIVO::E_KEY, event);
  }
  void press(int key) { this->key(key, KIVO::KEYS::KEY_PRESSED); }
  void release(int key) { this->key(key, KIVO::KEYS::KEY_RELEASED); }

  // Puts the cursor there without an event.
  void placeCursor(double x, double y) {
    cursor_x = x;
    cursor_y = y;
  }
  // Puts the cursor there and sends the move.
  void moveCursor(double x, double y) {
    placeCursor(x, y);
    auto event = std::make_shared<KIVO::MoveEvent>();
    event->xpos = x;
    event->ypos = y;
    sendEvent(KIVO::E_MOUSE_MOVE, event);
  }
  void button(int action) {
    auto event = std::make_shared<KIVO::ClickEvent>();
    event->button = KIVO::MOUSE::MOUSE_BTN1;
    event->action = action;
    event->xpos = cursor_x;
    event->ypos = cursor_y;
    sendEvent(KIVO::E_MOUSE_CLICK, event);
  }
  // Moves there, presses and releases the left button.
  void clickAt(double x, double y) {
    moveCursor(x, y);
    button(KIVO::MOUSE::BUTTON_PRESSED);
    button(KIVO::MOUSE::BUTTON_RELEASED);
  }

  // Where the bus keeps its callbacks, to see whether the table moved.
  const void* tableStorage() const { return callback_funcs.data(); }

  KIVO::MOUSE::CursorMode cursor_mode = KIVO::MOUSE::NORMAL;
  // Pad 0 in the gamepad layout, as advanceFrame polls it; apart from the
  // raw pad above, and absent while pad_buttons_present is false.
  PadButtons pad_buttons{};
  bool pad_buttons_present = false;
  // Called when the input is destroyed.
  std::function<void()> on_destroyed;

protected:
  bool readPadButtons(PadButtons& pad) const override {
    pad = pad_buttons;
    return pad_buttons_present;
  }

private:
  double cursor_x = 0.0;
  double cursor_y = 0.0;
  bool pad_connected = false;
  size_t axis_count = 0;
  size_t button_count = 0;
  std::unique_ptr<float[]> axes;
  std::unique_ptr<unsigned char[]> buttons;
};
} // namespace kivotest
