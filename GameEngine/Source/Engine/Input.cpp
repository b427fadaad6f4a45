#include "Engine/Input.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <future>
#include <string>

#include "Engine/DebugPrinter.h"

namespace KIVO {

namespace {
// Room reserved up front so that the game's registrations never reallocate.
constexpr size_t RESERVED_CALLBACKS = 50;

// Bits of one button's state byte.
constexpr unsigned char DOWN = 1;      // held now
constexpr unsigned char WENT_DOWN = 2; // since the last advanceFrame
constexpr unsigned char WENT_UP = 4;
constexpr unsigned char PRESSED = 8; // went down in the frame being reported
constexpr unsigned char RELEASED = 16;

using Slot = std::atomic<unsigned char>;

void press(Slot& slot) {
  slot.fetch_or(DOWN | WENT_DOWN, std::memory_order_relaxed);
}

void release(Slot& slot) {
  unsigned char old = slot.load(std::memory_order_relaxed);
  while (!slot.compare_exchange_weak(old, static_cast<unsigned char>((old & ~DOWN) | WENT_UP),
                                     std::memory_order_relaxed)) {
  }
}

// Moves the edges seen since the last advance into the reported frame.
void advance(Slot& slot) {
  unsigned char old = slot.load(std::memory_order_relaxed);
  if ((old & ~DOWN) == 0) {
    return; // no edge to report or to clear: most keys, most frames
  }
  unsigned char next = 0;
  do {
    next = static_cast<unsigned char>((old & DOWN) | ((old & WENT_DOWN) ? PRESSED : 0) |
                                      ((old & WENT_UP) ? RELEASED : 0));
  } while (!slot.compare_exchange_weak(old, next, std::memory_order_relaxed));
}
} // namespace

Input::Input() {
  callback_funcs.reserve(RESERVED_CALLBACKS);
  callback_ids.reserve(RESERVED_CALLBACKS);
  // Atomics in an array start undefined before C++20.
  for (Slot& slot : button_state) {
    slot.store(0, std::memory_order_relaxed);
  }
}

Input::~Input() {
  callback_funcs.clear();
  callback_ids.clear();
}

int Input::registerCallback(EventType type, InputFnc fnc) {
  // An empty one would sit in the table and never be called.
  if (!fnc) {
    DebugPrinter() << "KIVO INPUT error: registerCallback: an empty callback for event type "
                   << static_cast<int>(type) << "; nothing registered" << std::endl;
    return -1;
  }
  callback_funcs.emplace_back(type, std::move(fnc));
  callback_ids.push_back(next_id);
  return static_cast<int>(next_id++);
}

int Input::refuseMemberCallback(EventType type, bool no_object) {
  DebugPrinter() << "KIVO INPUT error: addCallbackFnc: "
                 << (no_object ? "no object" : "no member function") << " for event type "
                 << static_cast<int>(type) << "; nothing registered" << std::endl;
  return -1;
}

bool Input::eraseCallback(unsigned int id) {
  // Ids are issued in increasing order and entries are never reordered,
  // so the id list stays sorted.
  auto it = std::lower_bound(callback_ids.begin(), callback_ids.end(), id);
  if (it == callback_ids.end() || *it != id) {
    return false;
  }
  const auto index = it - callback_ids.begin();
  callback_ids.erase(it);
  callback_funcs.erase(callback_funcs.begin() + index);
  return true;
}

void Input::unregisterCallback(unsigned int id) {
  eraseCallback(id);
}

bool Input::removeCallback(int id) {
  if (id < 0 || !eraseCallback(static_cast<unsigned int>(id))) {
    DebugPrinter() << "KIVO INPUT error: removeCallback: no callback has id " << id << std::endl;
    return false;
  }
  return true;
}

size_t Input::callbackCount() const {
  return callback_funcs.size();
}

void Input::sendEvent(EventType type, SharedEventData data) {
  // Every callback reads the record it registered for.
  if (data == nullptr) {
    DebugPrinter() << "KIVO INPUT error: sendEvent: no record for event type "
                   << static_cast<int>(type) << "; nothing delivered" << std::endl;
    return;
  }
  // State first, on the sending thread: callbacks, wherever they run, and
  // the game's next update see the key as the event left it.
  track(type, data.get());
#ifdef __EMSCRIPTEN__
  // The browser build has no threads: every event is dispatched where it is sent.
  dispatch(type, data);
  return;
#endif
  if (!use_threads) {
    dispatch(type, data);
    return;
  }
  // Waiting on the future also runs the task here if the library chose
  // deferred execution (no thread available), so no event is dropped.
  auto task = std::async([this, type, data] { dispatch(type, data); });
  task.wait();
}

void Input::deviceEvent(EventType type, SharedEventData data) {
  if (data != nullptr && session != nullptr) {
    if (!session->deviceEvent(type, *data)) {
      return;
    }
    // The cursor a session reports: where the last cursor event put it. A
    // replay sets it from the same events (Recording::apply).
    if (type == E_MOUSE_MOVE) {
      const auto& move = static_cast<const MoveEvent&>(*data);
      placeSessionCursor(move.xpos, move.ypos);
    } else if (type == E_MOUSE_CLICK) {
      const auto& click = static_cast<const ClickEvent&>(*data);
      placeSessionCursor(click.xpos, click.ypos);
    }
  }
  sendEvent(type, std::move(data));
}

void Input::placeSessionCursor(double xpos, double ypos) {
  session_cursor[0] = xpos;
  session_cursor[1] = ypos;
}

void Input::attachRecording(Recording* recording) {
  session = recording;
  session_pad = RecordedPad{};
  if (session == nullptr) {
    return;
  }
  session_cursor[0] = session_cursor[1] = 0.0;
  session->attached(*this);
}

void Input::deviceCursorPos(double& xpos, double& ypos) const {
  getCursorPos(xpos, ypos);
}

const GamePadData Input::devicePad(int idx) const {
  return getGamePad(idx);
}

bool Input::deviceWindowSize(int&, int&, int&, int&) const {
  return false;
}

void Input::askWindowSize(int, int) {}

bool Input::sessionCursor(double& xpos, double& ypos) const {
  if (session == nullptr) {
    return false;
  }
  xpos = session_cursor[0];
  ypos = session_cursor[1];
  return true;
}

const GamePadData Input::sessionPad(int idx) const {
  if (idx != 0 || !session_pad.connected) {
    return GamePadData(idx, "not connected", 0, nullptr, 0, nullptr);
  }
  GamePadData pad(idx, session_pad.name, session_pad.axis_count,
                  session_pad.axis_count > 0 ? session_pad.axes : nullptr, session_pad.button_count,
                  session_pad.button_count > 0 ? session_pad.buttons : nullptr);
  pad.is_connected = true;
  return pad;
}

void Input::readDevicePad(RecordedPad& pad) const {
  pad = RecordedPad{};
  const GamePadData device = devicePad(0);
  if (device.is_connected) {
    pad.connected = true;
    pad.axis_count = std::min(std::max(device.no_of_axis, 0), RecordedPad::MAX_AXES);
    if (device.axis == nullptr) {
      pad.axis_count = 0;
    }
    for (int i = 0; i < pad.axis_count; ++i) {
      // Devices stay within -1..1; a stray value is kept inside, as a replay expects.
      const float axis = device.axis[i];
      pad.axes[i] = axis >= -1.0f && axis <= 1.0f ? axis : axis > 1.0f ? 1.0f : -1.0f;
    }
    pad.button_count = std::min(std::max(device.no_of_buttons, 0), RecordedPad::MAX_BUTTONS);
    if (device.buttons == nullptr) {
      pad.button_count = 0;
    }
    for (int i = 0; i < pad.button_count; ++i) {
      pad.buttons[i] = device.buttons[i] != 0 ? 1 : 0;
    }
    if (device.name != nullptr) {
      std::strncpy(pad.name, device.name, RecordedPad::MAX_NAME);
      pad.name[RecordedPad::MAX_NAME] = '\0';
    }
  }
  PadButtons layout{};
  pad.mapped = readPadButtons(layout);
  if (pad.mapped) {
    for (size_t i = 0; i < layout.size(); ++i) {
      pad.layout_buttons[i] = layout[i] != 0 ? 1 : 0;
    }
  }
}

void Input::dispatch(EventType type, const SharedEventData& data) const {
  // Walk the table as it stood when the walk began. A callback may add or
  // remove callbacks: new ones first hear the next event, removed ones are
  // not called again, even later in this walk.
  const std::vector<unsigned int> ids = callback_ids;
  // A throwing callback must not take the event from the others, nor leave
  // through the window library's C callbacks or vanish in a worker task.
  int failures = 0;
  unsigned int first_failure = 0;
  std::string first_reason;
  for (unsigned int id : ids) {
    auto it = std::lower_bound(callback_ids.begin(), callback_ids.end(), id);
    if (it == callback_ids.end() || *it != id) {
      continue;
    }
    const auto& entry = callback_funcs[it - callback_ids.begin()];
    if (entry.first != type || !entry.second) {
      continue;
    }
    // Call a copy: the callback may remove itself while it runs.
    InputFnc fnc = entry.second;
    std::string reason;
    try {
      fnc(data);
      continue;
    } catch (const std::exception& error) {
      reason = error.what();
    } catch (...) {
      reason = "an exception that is no std::exception";
    }
    if (failures++ == 0) {
      first_failure = id;
      first_reason = std::move(reason);
    }
  }
  if (failures == 0) {
    return;
  }
  DebugPrinter() << "KIVO INPUT error: sendEvent: callback " << first_failure << " for event type "
                 << static_cast<int>(type) << " threw: " << printable(first_reason)
                 << (failures > 1 ? " (and " + std::to_string(failures - 1) + " more)" : "")
                 << std::endl;
}

void Input::track(EventType type, const EventData* data) {
  if (data == nullptr) {
    return;
  }
  int slot = -1;
  int action = -1;
  if (type == E_KEY) {
    const auto* key = static_cast<const KeyEvent*>(data);
    if (key->key >= 0 && key->key < KEY_SLOTS) {
      slot = key->key;
      action = key->action;
    }
  } else if (type == E_MOUSE_CLICK) {
    const auto* click = static_cast<const ClickEvent*>(data);
    if (click->button >= 0 && click->button < MOUSE_SLOTS) {
      slot = KEY_SLOTS + click->button;
      action = click->action;
    }
  }
  if (slot < 0) {
    return;
  }
  Slot& state = button_state[static_cast<size_t>(slot)];
  if (action == KEYS::KEY_PRESSED) {
    press(state);
  } else if (action == KEYS::KEY_RELEASED) {
    release(state);
  } else if (action == KEYS::KEY_REPEATED) {
    // Held all along; a repeat is no new press.
    state.fetch_or(DOWN, std::memory_order_relaxed);
  }
}

void Input::advanceFrame() {
  PadButtons pad{};
  bool pad_present = false;
  if (session != nullptr) {
    // The state the session read (or replayed) for this frame.
    pad_present = session_pad.mapped;
    std::copy(std::begin(session_pad.layout_buttons), std::end(session_pad.layout_buttons),
              pad.begin());
  } else {
    pad_present = readPadButtons(pad);
  }
  for (int button = 0; button < PAD_SLOTS; ++button) {
    Slot& state = button_state[static_cast<size_t>(KEY_SLOTS + MOUSE_SLOTS + button)];
    const bool held = (state.load(std::memory_order_relaxed) & DOWN) != 0;
    const bool down = pad_present && pad[static_cast<size_t>(button)] != 0;
    if (down && !held) {
      press(state);
    } else if (!down && held) {
      release(state);
    }
  }
  for (Slot& state : button_state) {
    advance(state);
  }
}

bool Input::readPadButtons(PadButtons&) const {
  return false;
}

namespace {
bool bit(const Slot* slots, int count, int code, unsigned char flag) {
  if (code < 0 || code >= count) {
    return false;
  }
  return (slots[code].load(std::memory_order_relaxed) & flag) != 0;
}
} // namespace

bool Input::keyDown(int key) const {
  return bit(button_state.data(), KEY_SLOTS, key, DOWN);
}

bool Input::keyPressed(int key) const {
  return bit(button_state.data(), KEY_SLOTS, key, PRESSED);
}

bool Input::keyReleased(int key) const {
  return bit(button_state.data(), KEY_SLOTS, key, RELEASED);
}

bool Input::mouseDown(int button) const {
  return bit(button_state.data() + KEY_SLOTS, MOUSE_SLOTS, button, DOWN);
}

bool Input::mousePressed(int button) const {
  return bit(button_state.data() + KEY_SLOTS, MOUSE_SLOTS, button, PRESSED);
}

bool Input::mouseReleased(int button) const {
  return bit(button_state.data() + KEY_SLOTS, MOUSE_SLOTS, button, RELEASED);
}

bool Input::padButtonDown(int button) const {
  return bit(button_state.data() + KEY_SLOTS + MOUSE_SLOTS, PAD_SLOTS, button, DOWN);
}

bool Input::padButtonPressed(int button) const {
  return bit(button_state.data() + KEY_SLOTS + MOUSE_SLOTS, PAD_SLOTS, button, PRESSED);
}

bool Input::padButtonReleased(int button) const {
  return bit(button_state.data() + KEY_SLOTS + MOUSE_SLOTS, PAD_SLOTS, button, RELEASED);
}

Point2D Input::cursorPosition() const {
  double x = 0.0;
  double y = 0.0;
  if (!sessionCursor(x, y)) {
    getCursorPos(x, y);
  }
  return Point2D(static_cast<float>(x), static_cast<float>(y));
}

} // namespace KIVO
