// How the input bus refuses what it cannot do: the empty value and one line.
#include "Engine/Input.h"

#include <gtest/gtest.h>

#include "support/FakeInput.h"

#include <climits>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The unchecked removal stays one function taking unsigned, so an int, an
// unsigned, a literal or a size_t id still reaches it as before; the checked
// one has a name of its own. Taking an address fails for an overloaded name.
static_assert(std::is_same_v<decltype(&KIVO::Input::unregisterCallback),
                             void (KIVO::Input::*)(unsigned int)>);
static_assert(std::is_same_v<decltype(&KIVO::Input::removeCallback), bool (KIVO::Input::*)(int)>);
static_assert(std::is_same_v<decltype(std::declval<KIVO::Input&>().unregisterCallback(
                                 std::declval<std::size_t>())),
                             void>);
static_assert(std::is_same_v<
              decltype(std::declval<KIVO::Input&>().removeCallback(std::declval<long>())), bool>);

std::string logOf(const std::function<void()>& step) {
  testing::internal::CaptureStdout();
  step();
  return testing::internal::GetCapturedStdout();
}

KIVO::SharedEventData key() {
  return std::make_shared<KIVO::KeyEvent>();
}

struct Listener {
  void hear(const KIVO::SharedEventData&) { ++heard; }
  int heard = 0;
};

class InputFailureTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override { input.use_threads = GetParam(); }

  int record(int tag) {
    return input.registerCallback(KIVO::E_KEY,
                                  [this, tag](KIVO::SharedEventData) { calls.push_back(tag); });
  }

  kivotest::FakeInput input;
  std::vector<int> calls;
};

TEST_P(InputFailureTest, RemoveCallbackSaysWhenAnIdNamesNoCallback) {
  ASSERT_EQ(record(0), 0);
  ASSERT_EQ(record(1), 1);
  ASSERT_EQ(record(2), 2);
  struct Case {
    int id;
    bool removed;
    std::string line; // the whole log
  };
  const Case cases[] = {
      {1, true, ""},
      {1, false, "KIVO INPUT error: removeCallback: no callback has id 1\n"},
      {3, false, "KIVO INPUT error: removeCallback: no callback has id 3\n"},
      {-1, false, "KIVO INPUT error: removeCallback: no callback has id -1\n"},
      {INT_MIN, false, "KIVO INPUT error: removeCallback: no callback has id -2147483648\n"},
      {2, true, ""},
  };
  for (const Case& c : cases) {
    bool removed = !c.removed;
    EXPECT_EQ(logOf([&] { removed = input.removeCallback(c.id); }), c.line) << c.id;
    EXPECT_EQ(removed, c.removed) << c.id;
  }
  // Only the two named ones went; the unchecked removal still takes an int.
  input.sendEvent(KIVO::E_KEY, key());
  EXPECT_EQ(calls, std::vector<int>{0});
  EXPECT_EQ(logOf([&] { input.unregisterCallback(-1); }), "");
  EXPECT_EQ(input.callbackCount(), 1u);
  EXPECT_TRUE(input.removeCallback(0));
  EXPECT_EQ(input.callbackCount(), 0u);
}

TEST_P(InputFailureTest, RegistrationsThatCouldNeverBeCalledAreRefused) {
  Listener listener;
  void (Listener::*no_member)(const KIVO::SharedEventData&) = nullptr;
  struct Case {
    const char* label;
    std::function<int()> registers;
    std::string line;
  };
  const Case cases[] = {
      {"empty callback", [&] { return input.registerCallback(KIVO::E_KEY, nullptr); },
       "KIVO INPUT error: registerCallback: an empty callback for event type 0; nothing "
       "registered\n"},
      {"no object",
       [&] {
         return input.addCallbackFnc(KIVO::E_MOUSE_CLICK, &Listener::hear,
                                     static_cast<Listener*>(nullptr));
       },
       "KIVO INPUT error: addCallbackFnc: no object for event type 1; nothing registered\n"},
      {"no member function",
       [&] { return input.addCallbackFnc(KIVO::E_MOUSE_MOVE, no_member, &listener); },
       "KIVO INPUT error: addCallbackFnc: no member function for event type 3; nothing "
       "registered\n"},
  };
  for (const Case& c : cases) {
    int id = 0;
    EXPECT_EQ(logOf([&] { id = c.registers(); }), c.line) << c.label;
    EXPECT_EQ(id, -1) << c.label;
  }
  EXPECT_EQ(input.callbackCount(), 0u);
  // A refusal uses up no id, and its -1 names nothing.
  EXPECT_EQ(input.addCallbackFnc(KIVO::E_KEY, &Listener::hear, &listener), 0);
  EXPECT_FALSE(input.removeCallback(-1));
  for (KIVO::EventType type : {KIVO::E_KEY, KIVO::E_MOUSE_CLICK, KIVO::E_MOUSE_MOVE}) {
    input.sendEvent(type, std::make_shared<KIVO::MoveEvent>());
  }
  EXPECT_EQ(listener.heard, 1);
}

TEST_P(InputFailureTest, AThrowingCallbackTakesTheEventFromNoOther) {
  record(0);
  input.registerCallback(KIVO::E_KEY,
                         [](KIVO::SharedEventData) { throw std::runtime_error("no save\nslot"); });
  record(2);
  input.registerCallback(KIVO::E_KEY, [](KIVO::SharedEventData) { throw 7; });
  record(4);
  std::string log;
  EXPECT_NO_THROW(log = logOf([&] { input.sendEvent(KIVO::E_KEY, key()); }));
  EXPECT_EQ(calls, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(log, "KIVO INPUT error: sendEvent: callback 1 for event type 0 threw: no "
                 "save\\nslot (and 1 more)\n");

  // One that throws something other than a std::exception, alone.
  input.removeCallback(1);
  calls.clear();
  EXPECT_NO_THROW(log = logOf([&] { input.sendEvent(KIVO::E_KEY, key()); }));
  EXPECT_EQ(calls, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(log, "KIVO INPUT error: sendEvent: callback 3 for event type 0 threw: an exception "
                 "that is no std::exception\n");
}

TEST_P(InputFailureTest, AnEventWithoutARecordReachesNoCallback) {
  std::vector<bool> seen_null;
  input.registerCallback(KIVO::E_KEY,
                         [&](KIVO::SharedEventData data) { seen_null.push_back(data == nullptr); });
  EXPECT_EQ(logOf([&] { input.sendEvent(KIVO::E_KEY, nullptr); }),
            "KIVO INPUT error: sendEvent: no record for event type 0; nothing delivered\n");
  EXPECT_TRUE(seen_null.empty());
  input.sendEvent(KIVO::E_KEY, key());
  EXPECT_EQ(seen_null, std::vector<bool>{false});
}

INSTANTIATE_TEST_SUITE_P(Dispatch, InputFailureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Threaded" : "Synchronous";
                         });

} // namespace
