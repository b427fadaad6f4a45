#include "Engine/Input.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <thread>
#include <vector>

#include "support/FakeInput.h"

namespace {

// The bus with no window behind it.
using kivotest::FakeInput;

// Scancode and mods keep their default of -1, as the state tests depend on key and action alone.
KIVO::SharedEventData keyAction(int key, int action) {
  auto event = std::make_shared<KIVO::KeyEvent>();
  event->key = key;
  event->action = action;
  return event;
}

KIVO::SharedEventData clickAction(int button, int action) {
  auto event = std::make_shared<KIVO::ClickEvent>();
  event->button = button;
  event->action = action;
  return event;
}

// The action stays at its default of -1, neither a press nor a release: enough for tests that look
// only at dispatch.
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

  FakeInput input;
  std::vector<int> calls;
};

TEST_P(InputBusTest, CallsEveryCallbackOfTheTypeInRegistrationOrder) {
  // The two key callbacks have one of another type between them, so the expected {1, 3} checks
  // both the filter by type and the order.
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
  // The test keeps its own reference, so the addresses seen by the callbacks can still be compared
  // after the send.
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
  // Callback 1 is now first in the table. If ids were positions, this second removal of 0 would
  // take it out by mistake.
  input.unregisterCallback(0);
  input.unregisterCallback(7);
  // Becomes the largest unsigned value, which is what a caller passes when it kept -1 as "no id".
  input.unregisterCallback(static_cast<unsigned int>(-1));
  EXPECT_EQ(input.callbackCount(), 1u);
  input.sendEvent(KIVO::E_KEY, keyEvent(1));
  EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST_P(InputBusTest, FiftyFirstRegistrationSucceeds) {
  // Taken before the first registration. A vector that outgrows its capacity moves its elements,
  // so an unchanged address after 50 entries proves that none of them caused a move.
  const void* storage = input.tableStorage();
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(record(KIVO::E_KEY, i), i);
  }
  // Room for 50 entries was reserved up front.
  EXPECT_EQ(input.tableStorage(), storage);
  // Number 51 no longer fits the reserved room; the table has to grow without losing an entry or
  // breaking the run of ids.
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
  // Ids come from the same count as registerCallback, so the first one is 0. The handler is passed
  // by address, which is why last_key can be read from the local object below.
  EXPECT_EQ(input.addCallbackFnc(KIVO::E_KEY, &Handler::onKey, &handler), 0);
  input.sendEvent(KIVO::E_KEY, keyEvent(KIVO::KEYS::KEY_W));
  EXPECT_EQ(handler.last_key, 87);
}

TEST_P(InputBusTest, CallbackRemovingALaterOneStopsItInTheSameEvent) {
  // The first callback needs the id of one registered after it, so it captures this variable by
  // reference; the real id is filled in before the event is sent.
  int second = -1;
  input.registerCallback(KIVO::E_KEY, [&](KIVO::SharedEventData) {
    calls.push_back(0);
    // Both calls change the table while sendEvent is still going through it, in threaded mode from
    // another thread. They must not wait for the dispatch to end, because the dispatch is waiting
    // for this callback.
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
                           // Used as the suffix of the test names, so a failure shows which way of
                           // dispatch broke.
                           return info.param ? "Threaded" : "Synchronous";
                         });

// Down, pressed and released of one key, read after a frame advance.
struct KeyFrame {
  bool down, pressed, released;
  // EXPECT_EQ needs this to compare whole frames, and the stream operator below to print the three
  // flags on a mismatch.
  bool operator==(const KeyFrame& o) const {
    return down == o.down && pressed == o.pressed && released == o.released;
  }
};

std::ostream& operator<<(std::ostream& out, const KeyFrame& f) {
  return out << "{down " << f.down << ", pressed " << f.pressed << ", released " << f.released
             << "}";
}

class InputStateTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override { input.use_threads = GetParam(); }

  // Collects the three queries into one value, so that a single check covers held state and both
  // edges together.
  KeyFrame key(int code) const {
    return {input.keyDown(code), input.keyPressed(code), input.keyReleased(code)};
  }
  KeyFrame mouse(int code) const {
    return {input.mouseDown(code), input.mousePressed(code), input.mouseReleased(code)};
  }
  KeyFrame pad(int code) const {
    return {input.padButtonDown(code), input.padButtonPressed(code), input.padButtonReleased(code)};
  }

  FakeInput input;
};

TEST_P(InputStateTest, KeyEdgesLastExactlyOneFrame) {
  using namespace KIVO::KEYS;
  struct Step {
    std::vector<int> actions; // events of the frame, for KEY_SPACE
    KeyFrame after;           // what the next frame reads
  };
  // The rows form one sequence on one input, so their order matters: the third row reads down as
  // true only because the second one pressed the key. Repeats keep it down without a new pressed
  // edge.
  const Step steps[] = {
      {{}, {false, false, false}},
      {{KEY_PRESSED}, {true, true, false}},
      {{}, {true, false, false}},
      {{KEY_REPEATED, KEY_REPEATED}, {true, false, false}},
      {{KEY_RELEASED}, {false, false, true}},
      {{}, {false, false, false}},
      // Tapped inside one frame: both edges, not held.
      {{KEY_PRESSED, KEY_RELEASED}, {false, true, true}},
      {{}, {false, false, false}},
      // Released and pressed again inside one frame: held, both edges.
      {{KEY_PRESSED}, {true, true, false}},
      {{KEY_RELEASED, KEY_PRESSED}, {true, true, true}},
      {{KEY_RELEASED}, {false, false, true}},
  };
  int frame = 0;
  for (const Step& step : steps) {
    for (int action : step.actions) {
      input.sendEvent(KIVO::E_KEY, keyAction(KEY_SPACE, action));
    }
    // Edges gathered since the last advance become readable here, and those of the frame before
    // are dropped. The checks therefore have to follow this call, not the events.
    input.advanceFrame();
    EXPECT_EQ(key(KEY_SPACE), step.after) << "frame " << frame;
    // Other keys never move.
    EXPECT_EQ(key(KEY_ENTER), (KeyFrame{false, false, false})) << "frame " << frame;
    ++frame;
  }
}

TEST_P(InputStateTest, DownChangesAtOnceEdgesAtTheNextFrame) {
  input.sendEvent(KIVO::E_KEY, keyAction(KIVO::KEYS::KEY_F25, KIVO::KEYS::KEY_PRESSED));
  EXPECT_EQ(key(KIVO::KEYS::KEY_F25), (KeyFrame{true, false, false}));
  // Turns the waiting press into this frame's edge and leaves down as the event set it.
  input.advanceFrame();
  EXPECT_EQ(key(KIVO::KEYS::KEY_F25), (KeyFrame{true, true, false}));
}

TEST_P(InputStateTest, CallbacksSeeTheStateTheirEventLeft) {
  std::vector<bool> seen;
  // Reading the state from inside a callback works only if sendEvent updates it before it
  // dispatches, and if keyDown does not wait for the running dispatch. KEY_LAST also tests the
  // upper end of the accepted range.
  input.registerCallback(KIVO::E_KEY, [&](KIVO::SharedEventData) {
    seen.push_back(input.keyDown(KIVO::KEYS::KEY_LAST));
  });
  input.sendEvent(KIVO::E_KEY, keyAction(KIVO::KEYS::KEY_LAST, KIVO::KEYS::KEY_PRESSED));
  input.sendEvent(KIVO::E_KEY, keyAction(KIVO::KEYS::KEY_LAST, KIVO::KEYS::KEY_RELEASED));
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_P(InputStateTest, MouseButtonsFollowClicks) {
  using namespace KIVO::MOUSE;
  input.sendEvent(KIVO::E_MOUSE_CLICK, clickAction(MOUSE_BTN1, BUTTON_PRESSED));
  input.sendEvent(KIVO::E_MOUSE_CLICK, clickAction(MOUSE_BTN8, BUTTON_PRESSED));
  // Button 8 goes down and up before the advance, so it reads like a tapped key: both edges, not
  // held.
  input.sendEvent(KIVO::E_MOUSE_CLICK, clickAction(MOUSE_BTN8, BUTTON_RELEASED));
  input.advanceFrame();
  EXPECT_EQ(mouse(MOUSE_BTN1), (KeyFrame{true, true, false}));
  EXPECT_EQ(mouse(MOUSE_BTN2), (KeyFrame{false, false, false}));
  EXPECT_EQ(mouse(MOUSE_BTN8), (KeyFrame{false, true, true}));
  // Buttons and keys are kept apart: key 0 is not the left button.
  EXPECT_EQ(key(0), (KeyFrame{false, false, false}));
  input.sendEvent(KIVO::E_MOUSE_CLICK, clickAction(MOUSE_BTN1, BUTTON_RELEASED));
  // The press of the previous frame is gone by now, so the left button shows its release alone.
  input.advanceFrame();
  EXPECT_EQ(mouse(MOUSE_BTN1), (KeyFrame{false, false, true}));
}

TEST_P(InputStateTest, PadButtonsAreWhatChangedBetweenPolls) {
  using namespace KIVO::PAD;
  struct Step {
    bool present;
    std::vector<int> held;
    KeyFrame a, start;
  };
  const Step steps[] = {
      {true, {}, {false, false, false}, {false, false, false}},
      {true, {BUTTON_A}, {true, true, false}, {false, false, false}},
      {true, {BUTTON_A, BUTTON_START}, {true, false, false}, {true, true, false}},
      {true, {BUTTON_START}, {false, false, true}, {true, false, false}},
      // Unplugged while held: the button lets go.
      {false, {BUTTON_START}, {false, false, false}, {false, false, true}},
      {false, {}, {false, false, false}, {false, false, false}},
  };
  int frame = 0;
  for (const Step& step : steps) {
    input.pad_buttons = {};
    for (int button : step.held) {
      input.pad_buttons[static_cast<size_t>(button)] = 1;
    }
    input.pad_buttons_present = step.present;
    input.advanceFrame();
    EXPECT_EQ(pad(BUTTON_A), step.a) << "frame " << frame;
    EXPECT_EQ(pad(BUTTON_START), step.start) << "frame " << frame;
    ++frame;
  }
}

TEST_P(InputStateTest, UnknownCodesReadFalseAndChangeNothing) {
  // Keys, mouse buttons and pad buttons have ranges of their own, so a code just past the last
  // mouse button can still be a valid raw key. The conditions below use a code only where it is
  // out of range. The extremes of int would expose index arithmetic that overflows.
  const int codes[] = {-1,
                       -2,
                       INT_MIN,
                       INT_MAX,
                       KIVO::KEYS::KEY_LAST + 1,
                       KIVO::MOUSE::MOUSE_BTN_LAST + 1,
                       KIVO::PAD::BUTTON_LAST + 1,
                       100000};
  for (int code : codes) {
    // Raw key codes inside 0 ... KEY_LAST are kept even without a name.
    if (code < 0 || code > KIVO::KEYS::KEY_LAST) {
      input.sendEvent(KIVO::E_KEY, keyAction(code, KIVO::KEYS::KEY_PRESSED));
    }
    if (code < 0 || code > KIVO::MOUSE::MOUSE_BTN_LAST) {
      input.sendEvent(KIVO::E_MOUSE_CLICK, clickAction(code, KIVO::MOUSE::BUTTON_PRESSED));
    }
  }
  // Records that are not key or button changes leave the state alone too.
  input.sendEvent(KIVO::E_KEY, nullptr);
  // A valid key with an action the state does not know: it must count neither as a press nor as a
  // release.
  input.sendEvent(KIVO::E_KEY, keyAction(KIVO::KEYS::KEY_A, 7));
  input.sendEvent(KIVO::E_MOUSE_MOVE, std::make_shared<KIVO::MoveEvent>());
  input.advanceFrame();
  for (int code : codes) {
    if (code > KIVO::KEYS::KEY_LAST || code < 0) {
      EXPECT_EQ(key(code), (KeyFrame{false, false, false})) << code;
    }
    if (code > KIVO::MOUSE::MOUSE_BTN_LAST || code < 0) {
      EXPECT_EQ(mouse(code), (KeyFrame{false, false, false})) << code;
    }
    if (code > KIVO::PAD::BUTTON_LAST || code < 0) {
      EXPECT_EQ(pad(code), (KeyFrame{false, false, false})) << code;
    }
  }
  // Sweeps the full range to show that no refused code was wrapped or clamped onto a valid entry.
  for (int code = 0; code <= KIVO::KEYS::KEY_LAST; ++code) {
    ASSERT_EQ(key(code), (KeyFrame{false, false, false})) << code;
  }
  for (int code = 0; code <= KIVO::MOUSE::MOUSE_BTN_LAST; ++code) {
    ASSERT_EQ(mouse(code), (KeyFrame{false, false, false})) << code;
  }
}

INSTANTIATE_TEST_SUITE_P(Dispatch, InputStateTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Threaded" : "Synchronous";
                         });

TEST(InputState, ReadsFromAnotherThreadWhileEventsArrive) {
  // One thread sends, the main thread advances and reads. The last press
  // shows in some frame, and the key ends up released.
  FakeInput input;
  input.use_threads = false;
  constexpr int PRESSES = 2000;
  std::atomic<int> sent{0};
  std::thread sender([&] {
    for (int i = 0; i < PRESSES; ++i) {
      input.sendEvent(KIVO::E_KEY, keyAction(KIVO::KEYS::KEY_W, KIVO::KEYS::KEY_PRESSED));
      input.sendEvent(KIVO::E_KEY, keyAction(KIVO::KEYS::KEY_W, KIVO::KEYS::KEY_RELEASED));
      sent.store(i + 1, std::memory_order_release);
    }
  });
  int frames_with_press = 0;
  int last_sent = 0;
  while (last_sent < PRESSES) {
    last_sent = sent.load(std::memory_order_acquire);
    input.advanceFrame();
    if (input.keyPressed(KIVO::KEYS::KEY_W)) {
      ++frames_with_press;
    }
  }
  sender.join();
  input.advanceFrame();
  EXPECT_GT(frames_with_press, 0);
  EXPECT_FALSE(input.keyDown(KIVO::KEYS::KEY_W));
}

TEST(InputState, CursorPositionIsGetCursorPos) {
  FakeInput input;
  const double positions[][2] = {{0.0, 0.0}, {12.5, 300.25}, {-40.0, 999.0}};
  for (const auto& p : positions) {
    input.placeCursor(p[0], p[1]);
    const Point2D at = input.cursorPosition();
    EXPECT_FLOAT_EQ(at.x, static_cast<float>(p[0]));
    EXPECT_FLOAT_EQ(at.y, static_cast<float>(p[1]));
  }
}

TEST(InputBusThreads, ThreadedDispatchHasFinishedWhenSendEventReturns) {
  FakeInput input;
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
  FakeInput input;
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
    FakeInput input;
    input.registerCallback(KIVO::E_KEY, [&](KIVO::SharedEventData) { ++count; });
    input.use_threads = false;
    input.sendEvent(KIVO::E_KEY, keyEvent(1));
  }
  EXPECT_EQ(count, 1);
}

TEST(InputEvents, RecordDefaults) {
  // Codes default to -1 because 0 is a real value: MOUSE_BTN1 is 0, so a zeroed record would look
  // like a left click.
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

  KIVO::TextEvent text;
  EXPECT_EQ(text.codepoint, 0u);
  EXPECT_STREQ(text.utf8, "");
  // Pins the number of the event type, which would change if an enumerator were inserted before
  // it.
  EXPECT_EQ(KIVO::E_TEXT, 5);
}

TEST(InputEvents, CodesMatchTheWindowLibrary) {
  struct Code {
    int value;
    int expected;
  };
  // Checking both ends of a run also pins its length: KEY_0 to KEY_9 must be 48 to 57, and KEY_A
  // to KEY_Z 65 to 90.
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
