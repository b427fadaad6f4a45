#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "Engine/Gamepad.h"
#include "Engine/InputEvents.h"
#include "Engine/Keys.h"
#include "Engine/Mouse.h"

namespace KIVO {
class Renderer;

// The input event bus. Platform inputs turn window events into records and
// call sendEvent; every callback registered for the event's type receives
// it, in registration order.
class Input {
public:
  using InputFnc = std::function<void(SharedEventData)>;
  using InputFncs = std::vector<std::pair<EventType, InputFnc>>;

  Input();
  virtual ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Binds the input to the renderer's window; true on success.
  virtual bool init(Renderer* renderer) = 0;
  // Per-frame work of the platform input.
  virtual void update() = 0;
  // The current cursor position in game coordinates.
  virtual void getCursorPos(double& xpos, double& ypos) const = 0;
  virtual void setCursorMode(MOUSE::CursorMode mode) = 0;
  // A snapshot of gamepad idx; the "not connected" record when absent.
  virtual const GamePadData getGamePad(int idx) const = 0;

  // Appends a callback and returns its id: 0 for the first registration,
  // then 1, 2, ... An id names its callback until that one is removed.
  int registerCallback(EventType type, InputFnc fnc);
  // Removes the callback registered under id; unknown ids are ignored.
  void unregisterCallback(unsigned int id);

  // Registers a member function void (U::*)(const SharedEventData&) of obj.
  template <typename T, typename U> int addCallbackFnc(EventType type, T fncPtr, U* obj) {
    return registerCallback(type, [fncPtr, obj](SharedEventData data) { (obj->*fncPtr)(data); });
  }

  // Delivers one event to the callbacks of its type. With use_threads the
  // callbacks run on a worker task and this call waits until they are done.
  void sendEvent(EventType type, SharedEventData data);

  // Number of callbacks currently registered.
  size_t callbackCount() const;

  bool use_threads = true;

protected:
  InputFncs callback_funcs;

private:
  void dispatch(EventType type, const SharedEventData& data) const;

  // callback_ids[i] is the id of callback_funcs[i]; storing the id beside
  // each entry keeps ids stable when earlier entries are removed.
  std::vector<unsigned int> callback_ids;
  unsigned int next_id = 0;
};
} // namespace KIVO
