#pragma once

/// @file
/// The input event bus and the key, button and cursor state beside it.

#include <array>
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include "Engine/Gamepad.h"
#include "Engine/InputEvents.h"
#include "Engine/Keys.h"
#include "Engine/Mouse.h"
#include "Engine/Point2D.h"
#include "Engine/Recording.h"

namespace KIVO {
class Renderer;

/// The input event bus. Platform inputs turn window events into records and
/// call sendEvent; every callback registered for the event's type receives
/// it, in registration order.
///
/// Beside the callbacks the bus keeps the state of every key, mouse button
/// and button of pad 0, for games that ask each frame instead. Down means
/// held now; pressed and released mean it went down or up during the
/// previous frame (a press and a release inside one frame read as both).
/// The frame loop starts each frame with advanceFrame, so a game's update
/// sees the events polled at the end of the frame before it.
class Input {
public:
  /// A callback: receives each event of its type.
  using InputFnc = std::function<void(SharedEventData)>;
  /// Callbacks with the type each listens to.
  using InputFncs = std::vector<std::pair<EventType, InputFnc>>;

  /// A bus with no callbacks and every key up.
  Input();
  /// Drops every callback.
  virtual ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  /// Binds the input to the renderer's window; true on success.
  virtual bool init(Renderer* renderer) = 0;
  /// Per-frame work of the platform input.
  virtual void update() = 0;
  /// The current cursor position in game coordinates.
  virtual void getCursorPos(double& xpos, double& ypos) const = 0;
  /// Shows, hides or locks the cursor over the window (see MOUSE::CursorMode).
  virtual void setCursorMode(MOUSE::CursorMode mode) = 0;
  /// A snapshot of gamepad idx; the "not connected" record when absent.
  virtual const GamePadData getGamePad(int idx) const = 0;

  /// Appends a callback and returns its id: 0 for the first registration,
  /// then 1, 2, ... An id names its callback until that one is removed. An
  /// empty callback is refused: -1, logged, no id used up.
  int registerCallback(EventType type, InputFnc fnc);
  /// Removes the callback registered under id; unknown ids are ignored
  /// without a word (see removeCallback for the checked form).
  void unregisterCallback(unsigned int id);
  /// Removes the callback registered under id, the int that registerCallback
  /// and addCallbackFnc return. False, logged, for an id that names no
  /// callback (never issued, already removed, or a refused registration's -1).
  /// A name of its own rather than an int overload of unregisterCallback, so
  /// that no existing call changes meaning or becomes ambiguous.
  bool removeCallback(int id);

  /// Registers a member function void (U::*)(const SharedEventData&) of obj.
  /// A null object or member function is refused: -1, logged.
  template <typename T, typename U> int addCallbackFnc(EventType type, T fncPtr, U* obj) {
    if (obj == nullptr || fncPtr == nullptr) {
      return refuseMemberCallback(type, obj == nullptr);
    }
    return registerCallback(type, [fncPtr, obj](SharedEventData data) { (obj->*fncPtr)(data); });
  }

  /// Delivers one event to the callbacks of its type. With use_threads the
  /// callbacks run on a worker task and this call waits until they are done.
  /// An exception thrown by a callback stops there: the other callbacks
  /// still hear the event and one line is logged. A null record is refused
  /// (logged) and reaches no callback.
  void sendEvent(EventType type, SharedEventData data);

  /// An event a device reported: what a platform input calls instead of
  /// sendEvent. With no session attached it is sendEvent; a recording writes
  /// it down first; a replay drops it (the replay sends the recorded events
  /// itself). A null record is refused as by sendEvent.
  void deviceEvent(EventType type, SharedEventData data);
  /// Routes device events through `session` (null: straight to the bus).
  /// While one is attached, the cursor (getCursorPos, cursorPosition) is
  /// where the last move or click from a device (or from the replay) put
  /// it, and pad 0 is read once a
  /// frame (by the session's beginFrame), so that a recording and its replay
  /// see the same. The frame loop attaches its session; the session must
  /// outlive the attachment.
  void attachRecording(Recording* session);
  /// The session attached, or null.
  Recording* attachedRecording() const { return session; }

  /// Number of callbacks currently registered.
  size_t callbackCount() const;

  ///@{
  /// Key, mouse-button and pad-button state. Codes are KEYS::KEY_...,
  /// MOUSE::MOUSE_BTN1... and PAD::BUTTON_...; unknown codes read false.
  /// Safe to read from any thread.
  bool keyDown(int key) const;
  bool keyPressed(int key) const;
  bool keyReleased(int key) const;
  bool mouseDown(int button) const;
  bool mousePressed(int button) const;
  bool mouseReleased(int button) const;
  bool padButtonDown(int button) const;
  bool padButtonPressed(int button) const;
  bool padButtonReleased(int button) const;
  ///@}
  /// The cursor in game coordinates, as getCursorPos gives it.
  Point2D cursorPosition() const;

  /// Ends one frame's edges and starts the next: what went down or up since
  /// the previous call is what the ...Pressed and ...Released calls report
  /// until the next one. Polls pad 0's buttons. The engine's frame loop calls
  /// it before each update; a game running its own loop calls it likewise.
  void advanceFrame();

  bool use_threads = true; ///< run callbacks on a worker task (sendEvent waits for them)

protected:
  /// Pad 0's buttons for advanceFrame, one byte per PAD::BUTTON_... (1 down,
  /// 0 up). Pads report no events, so their edges are what changed between
  /// two polls.
  using PadButtons = std::array<unsigned char, PAD::BUTTON_LAST + 1>;
  /// Fills `buttons` from pad 0; false when there is no such pad (the base
  /// class has none).
  virtual bool readPadButtons(PadButtons& buttons) const;

  ///@{
  /// What the devices report, whatever a session feeds; a recording reads
  /// them. By default the cursor is getCursorPos, the pad getGamePad and
  /// there is no window (false).
  virtual void deviceCursorPos(double& xpos, double& ypos) const;
  virtual const GamePadData devicePad(int idx) const;
  virtual bool deviceWindowSize(int& window_w, int& window_h, int& framebuffer_w,
                                int& framebuffer_h) const;
  ///@}
  /// A replay asks for the window size it recorded; by default nothing.
  virtual void askWindowSize(int window_w, int window_h);
  /// True, with the cursor where the session's last move or click put it,
  /// while a session is attached; false without one.
  bool sessionCursor(double& xpos, double& ypos) const;
  /// True while a session is attached: pads then come from sessionPad.
  bool inSession() const { return session != nullptr; }
  /// Pad idx as the session holds it this frame (pad 0 only; any other is
  /// "not connected"). The pointers in it stay valid until the next frame.
  const GamePadData sessionPad(int idx) const;

  InputFncs callback_funcs; ///< in registration order

private:
  friend class Recording;
  /// Pad 0 from the device, copied (as much as RecordedPad holds).
  void readDevicePad(RecordedPad& pad) const;
  /// Where the session's cursor is from now on.
  void placeSessionCursor(double xpos, double ypos);

  /// addCallbackFnc's refusal: the log line, and -1.
  static int refuseMemberCallback(EventType type, bool no_object);
  /// Removes the entry of id; false when there is none.
  bool eraseCallback(unsigned int id);
  void dispatch(EventType type, const SharedEventData& data) const;
  /// Applies a key or mouse-button event to the state; constant time.
  void track(EventType type, const EventData* data);

  /// One byte per key, then per mouse button, then per pad button: bit flags
  /// updated atomically, so events and frame advances on different threads
  /// never tear a key's state.
  static constexpr int KEY_SLOTS = KEYS::KEY_LAST + 1;
  static constexpr int MOUSE_SLOTS = MOUSE::MOUSE_BTN_LAST + 1;
  static constexpr int PAD_SLOTS = PAD::BUTTON_LAST + 1;
  std::array<std::atomic<unsigned char>, KEY_SLOTS + MOUSE_SLOTS + PAD_SLOTS> button_state;

  /// callback_ids[i] is the id of callback_funcs[i]; storing the id beside
  /// each entry keeps ids stable when earlier entries are removed.
  std::vector<unsigned int> callback_ids;
  unsigned int next_id = 0;

  Recording* session = nullptr;
  RecordedPad session_pad;               ///< pad 0 for this frame, while a session is attached
  double session_cursor[2] = {0.0, 0.0}; ///< the last cursor event's position
};
} // namespace KIVO
