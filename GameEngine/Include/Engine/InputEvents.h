#pragma once
#include <memory>

namespace KIVO {
enum EventType : int {
  E_KEY = 0,           // KeyEvent
  E_MOUSE_CLICK = 1,   // ClickEvent
  E_MOUSE_SCROLL = 2,  // ScrollEvent
  E_MOUSE_MOVE = 3,    // MoveEvent
  E_GAMEPAD_STATUS = 4 // GamePadEvent
};

// Common base of the event records. It has no virtual destructor: records
// are created in shared ownership as their concrete type, so the shared
// owner destroys them correctly.
struct EventData {};

using SharedEventData = std::shared_ptr<const EventData>;

struct KeyEvent : public EventData {
  int key = -1;      // KIVO::KEYS code or another window-library code
  int scancode = -1; // platform-specific scan code
  int action = -1;   // KEY_RELEASED, KEY_PRESSED or KEY_REPEATED
  int mods = -1;     // modifier bits: shift 1, control 2, alt 4, super 8
};

struct ClickEvent : public EventData {
  int button = -1;   // MOUSE_BTN1 .. MOUSE_BTN5
  int action = -1;   // BUTTON_RELEASED or BUTTON_PRESSED
  int mods = -1;     // modifier bits as for keys
  double xpos = 0.0; // cursor position in game coordinates
  double ypos = 0.0;
};

struct ScrollEvent : public EventData {
  double xoffset = 0.0;
  double yoffset = 0.0;
};

struct MoveEvent : public EventData {
  double xpos = 0.0; // cursor position in game coordinates
  double ypos = 0.0;
};

struct GamePadEvent : public EventData {
  int idx = 0;
  bool connected = false;
};
} // namespace KIVO
