#pragma once

/// @file
/// The records the input bus delivers.

#include <memory>

namespace KIVO {
/// Which kind of record an event carries.
enum EventType : int {
  E_KEY = 0,            ///< KeyEvent
  E_MOUSE_CLICK = 1,    ///< ClickEvent
  E_MOUSE_SCROLL = 2,   ///< ScrollEvent
  E_MOUSE_MOVE = 3,     ///< MoveEvent
  E_GAMEPAD_STATUS = 4, ///< GamePadEvent
  E_TEXT = 5            ///< TextEvent
};

/// Common base of the event records. It has no virtual destructor: records
/// are created in shared ownership as their concrete type, so the shared
/// owner destroys them correctly.
struct EventData {};

/// One event, shared by every callback it goes to.
using SharedEventData = std::shared_ptr<const EventData>;

/// A key went down, up or repeated (E_KEY).
struct KeyEvent : public EventData {
  int key = -1;      ///< KIVO::KEYS code or another window-library code
  int scancode = -1; ///< platform-specific scan code
  int action = -1;   ///< KEY_RELEASED, KEY_PRESSED or KEY_REPEATED
  int mods = -1;     ///< KEYS::MOD_SHIFT | MOD_CONTROL | MOD_ALT | MOD_SUPER
};

/// A mouse button went down or up (E_MOUSE_CLICK).
struct ClickEvent : public EventData {
  int button = -1;   ///< MOUSE_BTN1 .. MOUSE_BTN5
  int action = -1;   ///< BUTTON_RELEASED or BUTTON_PRESSED
  int mods = -1;     ///< modifier bits as for keys
  double xpos = 0.0; ///< cursor position in game coordinates
  double ypos = 0.0; ///< cursor position in game coordinates
};

/// The wheel or a touch pad scrolled (E_MOUSE_SCROLL).
struct ScrollEvent : public EventData {
  double xoffset = 0.0; ///< sideways scroll, in wheel steps
  double yoffset = 0.0; ///< scroll up (positive) or down, in wheel steps
};

/// The cursor moved (E_MOUSE_MOVE).
struct MoveEvent : public EventData {
  double xpos = 0.0; ///< cursor position in game coordinates
  double ypos = 0.0; ///< cursor position in game coordinates
};

/// A pad was connected or disconnected (E_GAMEPAD_STATUS).
struct GamePadEvent : public EventData {
  int idx = 0;            ///< the pad's number, from 0
  bool connected = false; ///< true when it came, false when it went
};

/// One character typed, after the keyboard layout, dead keys and input
/// methods had their say: for name entry or a console. Keys that type
/// nothing (arrows, F1) send none.
struct TextEvent : public EventData {
  unsigned int codepoint = 0; ///< Unicode code point
  char utf8[5] = {};          ///< the same character as NUL-terminated UTF-8
};
} // namespace KIVO
