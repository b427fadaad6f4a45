// The recording reader on arbitrary bytes. A recording it accepts is then
// replayed to its end into an input with no devices, asking for seeds, the
// pad and the cursor every frame as a game would.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Input.h"
#include "Engine/Recording.h"
#include "support/FakeInput.h"

namespace {
constexpr const char* GAME_NAME = "Fuzz"; // the name in the seeds' headers

// An input whose pad and cursor come from the session, as the window's do.
class ReplayInput : public kivotest::FakeInput {
public:
  void getCursorPos(double& xpos, double& ypos) const override {
    if (!sessionCursor(xpos, ypos)) {
      FakeInput::getCursorPos(xpos, ypos);
    }
  }
  const KIVO::GamePadData getGamePad(int idx) const override {
    return inSession() ? sessionPad(idx) : FakeInput::getGamePad(idx);
  }
};

// Reads every value the replay hands out, so that a bad one shows up under
// the sanitizers.
unsigned touch(const KIVO::GamePadData& pad) {
  unsigned sum = 0;
  for (int i = 0; i < pad.no_of_axis; ++i) {
    sum += static_cast<unsigned>(static_cast<int>(pad.axis[i] * 100.0f));
  }
  for (int i = 0; i < pad.no_of_buttons; ++i) {
    sum += pad.buttons[i];
  }
  for (const char* c = pad.name; *c != '\0'; ++c) {
    sum += static_cast<unsigned char>(*c);
  }
  return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KIVO::Recording replay;
  if (!replay.replayBytes(std::vector<unsigned char>(data, data + size), "fuzz", GAME_NAME)) {
    return 0;
  }
  ReplayInput input;
  unsigned sink = 0;
  input.registerCallback(KIVO::E_TEXT, [&sink](KIVO::SharedEventData event) {
    for (const char* c = static_cast<const KIVO::TextEvent*>(event.get())->utf8; *c != '\0'; ++c) {
      sink += static_cast<unsigned char>(*c);
    }
  });
  input.attachRecording(&replay);
  KIVO::GameTime time;
  sink += static_cast<unsigned>(replay.seed(1));
  while (replay.beginFrame(time, &input)) {
    input.advanceFrame();
    sink += touch(input.getGamePad(0)) +
            static_cast<unsigned>(static_cast<int>(input.cursorPosition().x));
    sink += input.padButtonDown(0) ? 1u : 0u;
    if (replay.frame() % 7 == 0) {
      sink += static_cast<unsigned>(replay.seed(replay.frame()));
    }
  }
  input.attachRecording(nullptr);
  return sink == 0xFFFFFFFFu ? 1 : 0;
}
