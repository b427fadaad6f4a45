#include "Engine/Input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The bus alone: no window behind it.
class BusOnlyInput : public KIVO::Input {
public:
  bool init(KIVO::Renderer*) override { return true; }
  void update() override {}
  void getCursorPos(double& xpos, double& ypos) const override { xpos = ypos = 0.0; }
  void setCursorMode(KIVO::MOUSE::CursorMode) override {}
  const KIVO::GamePadData getGamePad(int idx) const override {
    return KIVO::GamePadData(idx, "not connected", 0, nullptr, 0, nullptr);
  }
  const void* tableStorage() const { return callback_funcs.data(); }
};

KIVO::SharedEventData keyEvent(int key) {
  auto event = std::make_shared<KIVO::KeyEvent>();
  event->key = key;
  return event;
}

class InputBusTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override { input.use_threads = GetParam(); }

  // Registers a callback that appends tag to calls for every event of type.
  int record(KIVO::EventType type, int tag) {
    return input.registerCallback(type,
                                  [this, tag](KIVO::SharedEventData) { calls.push_back(tag); });
  }

  BusOnlyInput input;
  std::vector<int> calls;
};

TEST_P(InputBusTest, CallsEveryCallbackOfTheTypeInRegistrationOrder) {
  record(KIVO::E_KEY, 1);
  record(KIVO::E_MOUSE_MOVE, 2);
  record(KIVO::E_KEY, 3);
  record(KIVO::E_MOUSE_CLICK, 4);

  input.sendEvent(KIVO::E_KEY, keyEvent(65));
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));

  calls.clear();
  input.sendEvent(KIVO::E_MOUSE_CLICK, std::make_shared<KIVO::ClickEvent>());
  EXPECT_EQ(calls, (std::vector<int>{4}));
}

TEST_P(InputBusTest, EventWithoutCallbacksChangesNothing) {
  record(KIVO::E_KEY, 1);
  input.sendEvent(KIVO::E_MOUSE_SCROLL, std::make_shared<KIVO::ScrollEvent>());
  input.sendEvent(KIVO::E_GAMEPAD_STATUS, std::make_shared<KIVO::GamePadEvent>());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(input.callbackCount(), 1u);
}

TEST_P(InputBusTest, EachCallbackReceivesTheSameRecord) {
  std::vector<const KIVO::EventData*> seen;
  std::vector<int> keys;
  for (int i = 0; i < 2; ++i) {
    input.registerCallback(KIVO::E_KEY, [&](KIVO::SharedEventData data) {
      seen.push_back(data.get());
      keys.push_back(static_cast<const KIVO::KeyEvent*>(data.get())->key);
    });
  }
  KIVO::SharedEventData event = keyEvent(KIVO::KEYS::KEY_ESCAPE);
  input.sendEvent(KIVO::E_KEY, event);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], event.get());
  EXPECT_EQ(seen[1], event.get());
  EXPECT_EQ(keys, (std::vector<int>{256, 256}));
}

TEST_P(InputBusTest, IdsCountFromZeroAndStayStableAfterRemovals) {
  EXPECT_EQ(record(KIVO::E_KEY, 0), 0);
  EXPECT_EQ(record(KIVO::E_KEY, 1), 1);
  EXPECT_EQ(record(KIVO::E_KEY, 2), 2);

  input.unregisterCallback(1);
  input.sendEvent(KIVO::E_KEY, keyEvent(1));
  EXPECT_EQ(calls, (std::vector<int>{0, 2}));

  // Id 2 still names the third callback although it moved up in the table.
  calls.clear();
  input.unregisterCallback(2);
  input.sendEvent(KIVO::E_KEY, keyEvent(1));
  EXPECT_EQ(calls, (std::vector<int>{0}));

  input.unregisterCallback(0);
  EXPECT_EQ(input.callbackCount(), 0u);
  calls.clear();
  input.sendEvent(KIVO::E_KEY, keyEvent(1));
  EXPECT_TRUE(calls.empty());

  // An id is never issued twice.
  EXPECT_EQ(record(KIVO::E_KEY, 3), 3);
}

TEST_P(InputBusTest, RemovingUnknownOrRemovedIdsDoesNothing) {
  record(KIVO::E_KEY, 0);
  record(KIVO::E_KEY, 1);
  input.unregisterCallback(0);
  input.unregisterCallback(0);
  input.unregisterCallback(7);
  input.unregisterCallback(static_cast<unsigned int>(-1));
  EXPECT_EQ(input.callbackCount(), 1u);
  input.sendEvent(KIVO::E_KEY, keyEvent(1));
  EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST_P(InputBusTest, FiftyFirstRegistrationSucceeds) {
  const void* storage = input.tableStorage();
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(record(KIVO::E_KEY, i), i);
  }
  // Room for 50 entries was reserved up front.
  EXPECT_EQ(input.tableStorage(), storage);
  EXPECT_EQ(record(KIVO::E_KEY, 50), 50);
  input.sendEvent(KIVO::E_KEY, keyEvent(1));
  ASSERT_EQ(calls.size(), 51u);
  EXPECT_EQ(calls.front(), 0);
  EXPECT_EQ(calls.back(), 50);
}

TEST_P(InputBusTest, MemberFunctionCallbacks) {
  struct Handler {
    void onKey(const KIVO::SharedEventData& data) {
      last_key = static_cast<const KIVO::KeyEvent*>(data.get())->key;
    }
    int last_key = 0;
  } handler;
  EXPECT_EQ(input.addCallbackFnc(KIVO::E_KEY, &Handler::onKey, &handler), 0);
  input.sendEvent(KIVO::E_KEY, keyEvent(KIVO::KEYS::KEY_W));
  EXPECT_EQ(handler.last_key, 87);
}

TEST_P(InputBusTest, CallbackRemovingALaterOneStopsItInTheSameEvent) {
  int second = -1;
  input.registerCallback(KIVO::E_KEY, [&](KIVO::SharedEventData) {
    calls.push_back(0);
    input.unregisterCallback(static_cast<unsigned int>(second));
    input.registerCallback(KIVO::E_KEY, [this](KIVO::SharedEventData) { calls.push_back(9); });
  });
  second = record(KIVO::E_KEY, 1);
  input.sendEvent(KIVO::E_KEY, keyEvent(1));
  // The removed one is not called, the new one first hears the next event.
  EXPECT_EQ(calls, (std::vector<int>{0}));
}

INSTANTIATE_TEST_SUITE_P(Dispatch, InputBusTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Threaded" : "Synchronous";
                         });

TEST(InputBusThreads, ThreadedDispatchHasFinishedWhenSendEventReturns) {
  BusOnlyInput input;
  input.use_threads = true;
  std::atomic<int> finished{0};
  std::thread::id callback_thread;
  for (int i = 0; i < 3; ++i) {
    input.registerCallback(KIVO::E_KEY, [&](KIVO::SharedEventData) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      callback_thread = std::this_thread::get_id();
      ++finished;
    });
  }
  input.sendEvent(KIVO::E_KEY, keyEvent(1));
  EXPECT_EQ(finished.load(), 3);
  EXPECT_NE(callback_thread, std::this_thread::get_id());
}

TEST(InputBusThreads, SynchronousDispatchRunsOnTheCallingThread) {
  BusOnlyInput input;
  input.use_threads = false;
  std::thread::id callback_thread;
  input.registerCallback(
      KIVO::E_KEY, [&](KIVO::SharedEventData) { callback_thread = std::this_thread::get_id(); });
  input.sendEvent(KIVO::E_KEY, keyEvent(1));
  EXPECT_EQ(callback_thread, std::this_thread::get_id());
}

TEST(InputBusThreads, NoCallbackRunsAfterTheInputIsDestroyed) {
  int count = 0;
  {
    BusOnlyInput input;
    input.registerCallback(KIVO::E_KEY, [&](KIVO::SharedEventData) { ++count; });
    input.use_threads = false;
    input.sendEvent(KIVO::E_KEY, keyEvent(1));
  }
  EXPECT_EQ(count, 1);
}

TEST(InputEvents, RecordDefaults) {
  KIVO::KeyEvent key;
  EXPECT_EQ(key.key, -1);
  EXPECT_EQ(key.scancode, -1);
  EXPECT_EQ(key.action, -1);
  EXPECT_EQ(key.mods, -1);

  KIVO::ClickEvent click;
  EXPECT_EQ(click.button, -1);
  EXPECT_EQ(click.action, -1);
  EXPECT_EQ(click.mods, -1);
  EXPECT_EQ(click.xpos, 0.0);
  EXPECT_EQ(click.ypos, 0.0);

  KIVO::GamePadEvent pad;
  EXPECT_EQ(pad.idx, 0);
  EXPECT_FALSE(pad.connected);
}

TEST(InputEvents, CodesMatchTheWindowLibrary) {
  struct Code {
    int value;
    int expected;
  };
  const Code codes[] = {{KIVO::KEYS::KEY_SPACE, 32},      {KIVO::KEYS::KEY_0, 48},
                        {KIVO::KEYS::KEY_9, 57},          {KIVO::KEYS::KEY_A, 65},
                        {KIVO::KEYS::KEY_Z, 90},          {KIVO::KEYS::KEY_GRAVE_ACCENT, 96},
                        {KIVO::KEYS::KEY_WORLD_2, 162},   {KIVO::KEYS::KEY_ESCAPE, 256},
                        {KIVO::KEYS::KEY_BACKSPACE, 259}, {KIVO::KEYS::KEY_DELETE, 261},
                        {KIVO::KEYS::KEY_UP, 265},        {KIVO::MOUSE::MOUSE_BTN1, 0},
                        {KIVO::MOUSE::MOUSE_BTN5, 4},     {KIVO::MOUSE::LOCKED, 2}};
  for (const Code& code : codes) {
    EXPECT_EQ(code.value, code.expected);
  }
}

} // namespace
