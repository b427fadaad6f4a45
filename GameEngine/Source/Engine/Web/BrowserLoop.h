#pragma once

#include <functional>

namespace KIVO {

// Hands the frame loop to the browser: `frame` runs once per animation frame
// while `running` says so and `frame` itself returns true; then `ended` runs
// once, the loop stops and the page is told the game has ended. Never
// returns: the browser owns the thread from here, and the caller's locals
// stay alive for the frames that use them.
[[noreturn]] void runBrowserLoop(std::function<bool()> running, std::function<bool()> frame,
                                 std::function<void()> ended);

} // namespace KIVO
