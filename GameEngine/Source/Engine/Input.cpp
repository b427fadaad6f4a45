#include "Engine/Input.h"

#include <algorithm>
#include <future>

namespace KIVO {

namespace {
// Room reserved up front so that the game's registrations never reallocate.
constexpr size_t RESERVED_CALLBACKS = 50;
} // namespace

Input::Input() {
  callback_funcs.reserve(RESERVED_CALLBACKS);
  callback_ids.reserve(RESERVED_CALLBACKS);
}

Input::~Input() {
  callback_funcs.clear();
  callback_ids.clear();
}

int Input::registerCallback(EventType type, InputFnc fnc) {
  callback_funcs.emplace_back(type, std::move(fnc));
  callback_ids.push_back(next_id);
  return static_cast<int>(next_id++);
}

void Input::unregisterCallback(unsigned int id) {
  // Ids are issued in increasing order and entries are never reordered,
  // so the id list stays sorted.
  auto it = std::lower_bound(callback_ids.begin(), callback_ids.end(), id);
  if (it == callback_ids.end() || *it != id) {
    return;
  }
  const auto index = it - callback_ids.begin();
  callback_ids.erase(it);
  callback_funcs.erase(callback_funcs.begin() + index);
}

size_t Input::callbackCount() const {
  return callback_funcs.size();
}

void Input::sendEvent(EventType type, SharedEventData data) {
  if (!use_threads) {
    dispatch(type, data);
    return;
  }
  // Waiting on the future also runs the task here if the library chose
  // deferred execution (no thread available), so no event is dropped.
  auto task = std::async([this, type, data] { dispatch(type, data); });
  task.wait();
}

void Input::dispatch(EventType type, const SharedEventData& data) const {
  // Walk the table as it stood when the walk began. A callback may add or
  // remove callbacks: new ones first hear the next event, removed ones are
  // not called again, even later in this walk.
  const std::vector<unsigned int> ids = callback_ids;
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
    fnc(data);
  }
}

} // namespace KIVO
